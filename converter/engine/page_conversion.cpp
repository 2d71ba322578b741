/*
 * Turns the bytes of an open file into their converted form and puts them into a FileSink.
 * WritePage picks one converter by the plan and by what the table can do, then reads the file
 * block by block. Blocks go to the converter directly or, for an HTML page that is not merely
 * copied, through a DeclarationRewriter whose output is the converter's input. LineConverter and
 * IconvConverter carry a cut line or character over to the next block, so Put must get the bytes
 * in file order and Finish must come last. The first failure ends the work; what reached the sink
 * before it stays there.
 */
#include "engine/page_conversion.h"

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/byte_lookup.h"
#include "engine/declarations.h"
#include "engine/page_examination.h"
#include "engine/text_output.h"

namespace verbena {

namespace {

// One mebibyte, handed to ReadBlockFor, whose answer is the block size really used.
constexpr std::size_t kBlock = 1 << 20;


// The characters of a file on their way into the sink.
class CharacterConverter {
 public:
  // WritePage destroys the converters through a pointer to this base, so the destructor has to be
  // virtual.
  virtual ~CharacterConverter() = default;
  // The next bytes of the file, in order; a failure stops the file.
  virtual std::optional<FileError> Put(std::string_view bytes) = 0;
  // Deals with what Put held back for a next block that never came; to be called once, after the
  // last Put.
  virtual std::optional<FileError> Finish() = 0;
};

// A table whose pairs turn one byte into one byte.
class MapConverter : public CharacterConverter {
 public:
  MapConverter(const std::array<unsigned char, 256>& map, FileSink& sink) : lookup_(map), sink_(sink) {}
  std::optional<FileError> Put(std::string_view bytes) override {
    // Writing to the sink takes two steps: Extend gives room for up to that many bytes, and
    // Extended tells how many were really filled.
    char* out = sink_.Extend(bytes.size());
    lookup_.Apply(reinterpret_cast<const unsigned char*>(bytes.data()), reinterpret_cast<unsigned char*>(out),
                  bytes.size());
    sink_.Extended(bytes.size());
    return std::nullopt;
  }
  std::optional<FileError> Finish() override { return std::nullopt; }
  // Bytes read straight into the sink's buffer (at `data`, from Extend) converted where they lie.
  void ConvertInPlace(char* data, std::size_t size) const {
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    // Source and destination may be the same because one byte becomes exactly one byte. The caller
    // still has to report the bytes with Extended.
    lookup_.Apply(bytes, bytes, size);
  }

 private:
  ByteLookup lookup_;
  FileSink& sink_;
};

// A table whose pairs each search for one byte: every byte becomes its text, in pieces of the
// block small enough that their texts fit a bounded room.
class ImageConverter : public CharacterConverter {
 public:
  ImageConverter(const std::array<std::string, 256>& images, FileSink& sink) : texts_(images), sink_(sink) {}
  std::optional<FileError> Put(std::string_view bytes) override {
    for (std::size_t at = 0; at < bytes.size(); at += texts_.Piece()) {
      const std::string_view piece = bytes.substr(at, texts_.Piece());
      // Room is asked for the piece at hand, which may be shorter than Piece() at the end of the
      // block; Convert's result, the length really written, is what Extended gets.
      sink_.Extended(texts_.Convert(piece, false, sink_.Extend(texts_.Room(piece.size()))));
    }
    return std::nullopt;
  }
  std::optional<FileError> Finish() override { return std::nullopt; }

 private:
  ByteTexts texts_;
  FileSink& sink_;
};

// Any other table: each line (up to its line feed, a CR before that belonging to the line end)
// by ConvertLine; the line ends stay as they are.
class LineConverter : public CharacterConverter {
 public:
  LineConverter(const T_KArr& table, FileSink& sink) : table_(table), sink_(sink) {}
  std::optional<FileError> Put(std::string_view bytes) override {
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t lf = bytes.find('\n', start);
      if (lf == std::string_view::npos) {
        // The line goes on in the next block, so its beginning waits in line_.
        line_.append(bytes.substr(start));
        return std::nullopt;
      }
      line_.append(bytes.substr(start, lf - start));
      // The test looks at line_, not at the block, so a CR LF cut in two still pairs up: "ab\r"
      // and then "\ncd" converts "ab", puts "\r\n" and keeps "cd". The CR is taken off so that the
      // table never sees it as part of the line.
      const bool cr = !line_.empty() && line_.back() == '\r';
      if (cr) line_.pop_back();
      if (auto error = Line()) return error;
      sink_.Put(cr ? "\r\n" : "\n");
      line_.clear();
      start = lf + 1;
    }
    return std::nullopt;
  }
  std::optional<FileError> Finish() override {
    // The last line has no line feed and gets none. Text ending in a line feed leaves line_ empty,
    // so nothing is added.
    if (line_.empty()) return std::nullopt;
    return Line();
  }

 private:
  std::optional<FileError> Line() {
    try {
      table_.ConvertLineInPlace(line_);
    } catch (const std::length_error& e) {
      // The table's exception becomes an ordinary error here, before anything of this line reaches
      // the sink.
      return FileError{FileError::Kind::Endless, e.what()};
    }
    sink_.Put(line_);
    return std::nullopt;
  }
  const T_KArr& table_;
  FileSink& sink_;
  std::string line_;
};

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// glibc's iconv from one code page to another.
class IconvConverter : public CharacterConverter {
 public:
  IconvConverter(CodePage from, CodePage to, const std::string& path, FileSink& sink)
      : from_(from), to_(to), path_(path), sink_(sink), cd_(iconv_open(IconvName(to), IconvName(from))) {}
  ~IconvConverter() override {
    // The value -1 marks a failed iconv_open; it is no descriptor and must not be closed.
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<FileError> Put(std::string_view bytes) override {
    std::string joined;
    // `bytes` may point into this string for the rest of the call, so it has to live outside the
    // if block. It puts the character cut at the last block's end back in front of its remaining
    // bytes.
    if (!pending_.empty()) {
      joined = pending_ + std::string(bytes);
      bytes = joined;
      pending_.clear();
    }
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
      const std::size_t piece = std::min<std::size_t>(inLeft, 1 << 16);
      std::size_t pieceLeft = piece;
      // Four bytes of room for each input byte, and 16 over: a full piece of 65,536 bytes gets
      // 262,160. Should that still run out, E2BIG just starts another round from where `in`
      // stands.
      const std::size_t room = piece * 4 + 16;
      char* out = sink_.Extend(room);
      char* outp = out;
      std::size_t outLeft = room;
      char* const pieceStart = in;
      const std::size_t rc = iconv(cd_, &in, &pieceLeft, &outp, &outLeft);
      // Saved at once, as the sink calls below may change errno.
      const int error = errno;
      sink_.Extended(room - outLeft);
      // iconv has moved `in` past what it converted, so only those bytes are searched for line
      // feeds and line_ stays right for an error message.
      Count(std::string_view(pieceStart, static_cast<std::size_t>(in - pieceStart)));
      inLeft -= piece - pieceLeft;
      if (rc != static_cast<std::size_t>(-1)) continue;
      if (error == E2BIG) continue;
      if (error == EINVAL) {
        // A character cut by the end of the block: the next block finishes it.
        if (pieceLeft == inLeft) {
          // What is left of the piece is also all that is left of the block, so no further byte
          // can complete the character here.
          pending_.assign(in, inLeft);
          return std::nullopt;
        }
        continue;  // cut by the end of the piece only
      }
      return Refused(std::string_view(in, inLeft));
    }
    return std::nullopt;
  }
  std::optional<FileError> Finish() override {
    // The file ended in the middle of a character.
    if (!pending_.empty()) return Refused(pending_);
    char* outp = sink_.Extend(16);
    std::size_t outLeft = 16;
    // Called without input, iconv writes out whatever it still holds and returns to its initial
    // state.
    iconv(cd_, nullptr, nullptr, &outp, &outLeft);
    sink_.Extended(16 - outLeft);
    return std::nullopt;
  }

 private:
  void Count(std::string_view converted) {
    line_ += static_cast<std::size_t>(std::count(converted.begin(), converted.end(), '\n'));
  }

  // What stopped iconv at the start of `rest`.
  std::optional<FileError> Refused(std::string_view rest) {
    std::string what;
    const auto first = static_cast<unsigned char>(rest.empty() ? 0 : rest[0]);
    if (from_ == CodePage::Utf8) {
      // The first byte tells how long the UTF-8 sequence claims to be: 0xC4 gives 2, 0xE2 gives 3.
      // A stray continuation byte such as 0x85 gives 1 and then fails the decoding below.
      const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
      const std::string character(rest.substr(0, std::min(length, rest.size())));
      char32_t code = 0;
      bool valid = false;
      // Decoding the character alone tells two cases apart: valid UTF-8 that the target lacks, and
      // bytes that are no UTF-8. UTF-32LE is named with its byte order so that no byte order mark
      // is written and one character fills exactly four bytes.
      if (iconv_t d = iconv_open("UTF-32LE", "UTF-8"); d != reinterpret_cast<iconv_t>(-1)) {
        char* in = const_cast<char*>(character.data());
        std::size_t inLeft = character.size();
        unsigned char out[4];
        char* outp = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        valid = iconv(d, &in, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0 && outLeft == 0;
        code = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24));
        iconv_close(d);
      }
      if (valid) {
        char u[16];
        std::snprintf(u, sizeof u, "U+%04X", static_cast<unsigned>(code));
        what =
            "the character \"" + character + "\" (" + u + "), which " + std::string(CodePageName(to_)) + " can't hold";
      } else {
        what = "the byte " + Hex(first) + ", which is no UTF-8";
      }
    } else {
      what = "the byte " + Hex(first) + ", which is no character of " + std::string(CodePageName(from_));
    }
    return FileError{FileError::Kind::CantHold,
                     path_ + ": line " + std::to_string(line_ + 1) + " holds " + what + "; the file is left as it was"};
  }

  CodePage from_, to_;
  std::string path_;
  FileSink& sink_;
  iconv_t cd_;
  std::string pending_;
  std::size_t line_ = 0;  // line feeds converted so far
};

}  // namespace

// Tries the choices in a fixed order: a plain copy, which ignores the table, then iconv for a
// built-in table, then one byte to one byte, then one byte to a text, and line by line for the
// rest. Returns nothing on success.
std::optional<FileError> WritePage(int fd, const std::string& path, const T_KArr& table, const PagePlan& plan,
                                   FileSink& sink) {
  std::unique_ptr<CharacterConverter> converter;
  if (plan.CopyOnly) {
    // A copy is a conversion in which each byte maps to itself, so it can use the in-place path
    // below.
    std::array<unsigned char, 256> same;
    for (std::size_t b = 0; b < same.size(); ++b) same[b] = static_cast<unsigned char>(b);
    converter = std::make_unique<MapConverter>(same, sink);
  } else if (table.Builtin != BuiltinTable::None) {
    auto iconv = std::make_unique<IconvConverter>(plan.Source, plan.Target, path, sink);
    // Checked before the first read, so a pair of code pages iconv doesn't know fails with nothing
    // written.
    if (!iconv->ok()) {
      return FileError{FileError::Kind::Write, std::string("iconv can't convert from ") + IconvName(plan.Source) +
                                                   " to " + IconvName(plan.Target)};
    }
    converter = std::move(iconv);
  } else if (const std::optional<std::array<unsigned char, 256>> map = table.ByteMap()) {
    converter = std::make_unique<MapConverter>(*map, sink);
  } else if (std::optional<std::array<std::string, 256>> images = table.ByteImages();
             images && (*images)['\r'] == "\r" && (*images)['\n'] == "\n") {
    // Line by line, a line's CR and LF stay as they are: so they must for the texts too.
    converter = std::make_unique<ImageConverter>(*images, sink);
  } else {
    // Also reached by a table with one text per byte that would change CR or LF, as this converter
    // keeps line ends out of the table.
    converter = std::make_unique<LineConverter>(table, sink);
  }

  std::optional<FileError> failure;
  auto put = [&](std::string_view bytes) {
    // The rewriter's callback can't return an error, so the first one is kept in `failure` and
    // later bytes are dropped. Empty pieces, which the rewriter may hand out around an insertion,
    // are skipped.
    if (!failure && !bytes.empty()) failure = converter->Put(bytes);
  };
  std::unique_ptr<DeclarationRewriter> rewriter;
  if (plan.Html && !plan.CopyOnly) {
    PageMarkup markup = plan.Markup;
    // Setting this in the copy stops the insertion only; declarations already in the page are
    // still renamed.
    if (!plan.InsertDeclaration) markup.Declares = true;  // nothing is added
    rewriter = std::make_unique<DeclarationRewriter>(plan.Source, plan.Target, markup, put);
  }
  // In place needs output as long as the input, which a rewriter that changes or adds tags can't
  // promise.
  auto* const inPlace = rewriter ? nullptr : dynamic_cast<MapConverter*>(converter.get());
  const std::size_t blockSize = ReadBlockFor(fd, kBlock);
  if (inPlace) {
    // Each block read into the sink's own buffer, converted there and written from there.
    for (off_t offset = 0;;) {
      char* room = sink.Extend(blockSize);
      // pread takes its own offset, so the descriptor's file position is neither used nor moved. A
      // short read is no problem, as the offset advances by what was really read.
      const ssize_t got = ::pread(fd, room, blockSize, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return FileError{FileError::Kind::Read, "reading failed: " + ErrorText(errno)};
      if (got == 0) break;
      offset += got;
      inPlace->ConvertInPlace(room, static_cast<std::size_t>(got));
      sink.Extended(static_cast<std::size_t>(got));
    }
    return converter->Finish();
  }
  std::string block(blockSize, '\0');
  for (off_t offset = 0; !failure;) {
    const ssize_t got = ::pread(fd, block.data(), block.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FileError{FileError::Kind::Read, "reading failed: " + ErrorText(errno)};
    if (got == 0) break;
    offset += got;
    const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
    if (rewriter) {
      rewriter->Feed(bytes);
    } else {
      put(bytes);
    }
  }
  if (failure) return failure;
  // The rewriter must finish before the converter: it may still pass on an open tag or a
  // declaration, and those bytes have to go through Put before the converter closes its last line
  // or character. They can fail too, hence the second test.
  if (rewriter) rewriter->Finish();
  if (failure) return failure;
  return converter->Finish();
}

}  // namespace verbena
