/*
 * Source text enters as finished lines or raw bytes and leaves through a FileSink with the target
 * file's line ends, while ByteTexts supplies the replacement for each source byte. The PutMapped
 * methods convert straight into room that the sink's Extend hands out, then report the bytes used
 * through Extended. SaveTextFile hands ReplaceFile a writer that builds a TextOutput on the sink,
 * so the marker line goes out before the first line.
 */
#include "engine/text_output.h"

#include <cstdint>
#include <cstring>

#include "engine/file_names.h"

namespace verbena {

namespace {

// Never change: older marker lines are recognised by exact comparison.
constexpr std::string_view kCredit = "(Koralin, http://koralin.example/)";

}  // namespace

const std::string& MarkerLine() {
  static const std::string line = "<!-- Converted by Verbena " + std::string(kCredit) + " -->";
  return line;
}

TextOutput::TextOutput(FileSink& sink, bool hasHtmlLine, LineEnd ends)
    : sink_(sink), html_(hasHtmlLine), end_(ends == LineEnd::CrLf ? "\r\n" : "\n") {
  if (html_) {
    sink_.Put(MarkerLine());
    sink_.Put(end_);
  }
}

bool TextOutput::Restart() {
  if (!sink_.Restart()) return false;
  if (html_) {
    sink_.Put(MarkerLine());
    sink_.Put(end_);
  }
  return true;
}

void TextOutput::Put(std::string_view line) {
  if (html_ && line == MarkerLine()) return;
  sink_.Put(line);
  sink_.Put(end_);
}


ByteTexts::ByteTexts(const std::array<unsigned char, 256>& map) : map_(map) {
  single_.fill(true);
  // The expander takes texts, so the map is spelled out as 256 one-byte strings; images_ stays
  // empty, since single_ sends each lookup to map_.
  std::array<std::string, 256> texts;
  for (std::size_t b = 0; b < 256; ++b) texts[b] = std::string(1, static_cast<char>(map[b]));
  expander_.emplace(texts);
}

ByteTexts::ByteTexts(const std::array<std::string, 256>& images) : images_(images) {
  for (std::size_t b = 0; b < 256; ++b) {
    single_[b] = images_[b].size() == 1;
    map_[b] = single_[b] ? static_cast<unsigned char>(images_[b][0]) : 0;
    // A longest_ of 1 doesn't prove one byte each: an empty text among one-byte texts leaves it at
    // 1, and allSingle_ then makes Single() false.
    allSingle_ = allSingle_ && single_[b];
    shrinks_ = shrinks_ || images_[b].empty();
    longest_ = std::max(longest_, images_[b].size());
  }
  // Texts too long for a slot leave expander_ unset, and Convert falls back to its byte loop.
  if (longest_ <= ByteExpander::kSlot) expander_.emplace(images_);
}

std::size_t ByteTexts::Convert(std::string_view in, bool crlf, char* out) const {
  std::size_t o = 0;
  const std::size_t n = in.size();
  if (expander_) return expander_->Convert(reinterpret_cast<const unsigned char*>(in.data()), n, crlf, out);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (single_[c]) {
      out[o++] = static_cast<char>(map_[c]);
      // Looks at the source byte behind the CR, not at the output: "a\rb" becomes "a\r\nb", while
      // "a\r\n" gets nothing added. This extra LF is why Room counts at least two bytes for each
      // source byte.
      if (crlf && c == '\r' && (i + 1 == n || in[i + 1] != '\n')) out[o++] = '\n';
    } else {
      const std::string& image = images_[c];
      std::memcpy(out + o, image.data(), image.size());
      o += image.size();
    }
  }
  return o;
}

namespace {

// Where the piece of `in` from `from` ends: a CR and the LF behind it stay in one piece.
std::size_t PieceEnd(std::string_view in, std::size_t from, std::size_t piece) {
  // Convert takes a CR at the end of its input as bare, so a cut between CR and LF would yield CR
  // LF LF. With "a\r\nb" and a piece of 2, the end moves from 2 to 3. The piece must be at least
  // 1, as Piece() ensures, for in[end - 1] to lie inside it.
  std::size_t end = std::min(in.size(), from + piece);
  while (end < in.size() && in[end - 1] == '\r') ++end;
  return end;
}

}  // namespace

void TextOutput::PutMapped(std::string_view lines, const ByteTexts& texts) {
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = PieceEnd(lines, at, texts.Piece());
    const std::string_view piece = lines.substr(at, end - at);
    sink_.Extended(texts.Convert(piece, end_ == "\r\n", sink_.Extend(texts.Room(piece.size()))));
    at = end;
  }
}

void TextOutput::PutMappedLine(std::string_view line, const ByteTexts& texts) {
  char* const room = sink_.Extend(texts.Room(line.size()));
  const std::size_t written = texts.Convert(line, end_ == "\r\n", room);
  const std::string_view converted(room, written);
  // The converted line already stands in the sink's room; returning before Extended leaves its
  // bytes unreported, which is how the line is dropped.
  if (html_ && converted.size() == MarkerLine().size() + end_.size() && converted.starts_with(MarkerLine())) return;
  sink_.Extended(written);
}

void TextOutput::PutMappedPart(std::string_view part, const ByteTexts& texts) {
  for (std::size_t at = 0; at < part.size(); at += texts.Piece()) {
    const std::string_view piece = part.substr(at, texts.Piece());
    sink_.Extended(texts.Convert(piece, false, sink_.Extend(texts.Room(piece.size()))));
  }
}

ReplaceOptions TextFileOptions(const std::string& backupOf) {
  ReplaceOptions options;
  if (!backupOf.empty()) {
    options.BackupOf = backupOf;
    // Captures its own copy of the name, because the returned options can outlive the string
    // behind the reference parameter.
    options.BackupNames = [backupOf](int attempt) { return BackupNameInSequence(backupOf, attempt); };
  }
  return options;
}

ContentWriter TextFileWriter(bool hasHtmlLine, LineEnd ends,
                             std::function<std::optional<FileError>(TextOutput&)> write) {
  return [hasHtmlLine, ends, write = std::move(write)](FileSink& sink) {
    TextOutput out(sink, hasHtmlLine, ends);
    return write(out);
  };
}

std::string SaveTextFile(const std::vector<std::string>& lines, const std::string& target, bool hasHtmlLine,
                         const std::string& backupOf, LineEnd ends) {
  const std::optional<FileError> error = ReplaceFile(target,
                                                     TextFileWriter(hasHtmlLine, ends,
                                                                    [&](TextOutput& out) -> std::optional<FileError> {
                                                                      for (const std::string& line : lines)
                                                                        out.Put(line);
                                                                      return std::nullopt;
                                                                    }),
                                                     TextFileOptions(backupOf));
  return error ? error->Detail : std::string();
}

}  // namespace verbena
