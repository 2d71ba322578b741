#include "engine/block_conversion.h"

#include <cstring>
#include <string>

#include "tables/t_konv.h"

namespace verbena {

namespace {

// A line that goes on longer than this without a line end is written part by part.
constexpr std::size_t kLongLine = 1 << 20;

// The bytes held by the reader, with the line end of its file.
struct Held {
  TextInput& input;
  std::string& bytes;
  LineEnd ends;
  char endChar;
  // An HTML file's lines are written one by one, each looked at for the marker line and counted
  // for the meta tag.
  bool byLine = false;
  std::optional<std::size_t> metaTag;
  std::size_t lines = 0;  // the lines as ForEachLine gives them, written so far

  // Before a line begins: the meta tag, when it goes there.
  void LineBegins(TextOutput& out) {
    if (metaTag == lines) out.Put(kMetaTag);
  }

  // Whole lines [from, to), each with its line end; with `continued`, the first one's start was
  // written already.
  void PutLines(std::size_t from, std::size_t to, bool continued, const ByteTexts& map, TextOutput& out) {
    if (!byLine) {
      out.PutMapped(std::string_view(bytes).substr(from, to - from), map);
      return;
    }
    const std::size_t shortest = MarkerLine().size() + 2;
    for (std::size_t p = from; p < to;) {
      std::size_t end = static_cast<std::size_t>(
                            static_cast<const char*>(std::memchr(bytes.data() + p, endChar, to - p)) - bytes.data()) +
                        1;
      if (ends == LineEnd::CrLf && end < to && bytes[end] == '\n') ++end;
      const std::string_view line = std::string_view(bytes).substr(p, end - p);
      if (p == from && continued) {
        out.PutMapped(line, map);
      } else {
        LineBegins(out);
        if (line.size() <= shortest) {
          out.PutMappedLine(line, map);
        } else {
          out.PutMapped(line, map);
        }
      }
      ++lines;
      p = end;
    }
  }

  // Where the whole lines from `from` on end: just behind the last line end held (a CR as the very
  // last byte does not count before the end of the file, its LF may follow); npos when there is
  // none.
  std::size_t LastLineEnd(std::size_t from, bool atEnd) const {
    std::size_t size = bytes.size();
    if (ends == LineEnd::CrLf && !atEnd && size > from && bytes[size - 1] == '\r') --size;
    const void* hit = size > from ? ::memrchr(bytes.data() + from, endChar, size - from) : nullptr;
    if (!hit) return std::string::npos;
    std::size_t end = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data()) + 1;
    if (ends == LineEnd::CrLf && end < bytes.size() && bytes[end] == '\n') ++end;
    return end;
  }

  // Writes the whole lines [from, to); false when a declaration turned up in the first line while
  // its start was written already.
  bool WriteLines(std::size_t from, std::size_t to, bool startWritten, const ByteTexts& map,
                  TextOutput& out, const std::function<void(std::string_view)>& take) {
    // A line given to `take` counts when it is given on (a line that was only the declaration
    // is not).
    auto counted = [&](std::string_view line) {
      LineBegins(out);
      ++lines;
      take(line);
    };
    const std::string_view all(bytes);
    std::size_t p = from;
    while (p < to) {
      const std::size_t found = FindDeclarationEnd(all.data() + p, to - p);
      if (found == std::string_view::npos) break;
      const std::size_t at = p + found;
      // The line that holds it.
      std::size_t lineStart = p;
      if (const void* before = ::memrchr(all.data() + p, endChar, at - p)) {
        lineStart = static_cast<std::size_t>(static_cast<const char*>(before) - all.data()) + 1;
        if (ends == LineEnd::CrLf && all[lineStart] == '\n') ++lineStart;
      } else if (p == from && startWritten) {
        return false;
      }
      PutLines(p, lineStart, p == from && startWritten, map, out);
      const std::size_t lineEnd = static_cast<std::size_t>(
          static_cast<const char*>(std::memchr(all.data() + at, endChar, to - at)) - all.data());
      p = lineEnd + 1;
      if (ends == LineEnd::CrLf && p < to && all[p] == '\n') ++p;
      input.TakeLine(all.substr(lineStart, lineEnd - lineStart), byLine ? counted : take);
    }
    PutLines(p, to, p == from && startWritten, map, out);
    return true;
  }
};

}  // namespace

BlockRun ConvertBlocks(TextInput& input, const ByteTexts& map, TextOutput& out,
                       const std::function<void(std::string_view)>& take, std::optional<std::size_t> metaTag) {
  if (!input.ok()) return BlockRun::Failed;
  input.StartBlocks();
  Held held{input, input.Held(), input.Ends(), input.Ends() == LineEnd::CrLf ? '\r' : '\n', false, std::nullopt, 0};
  held.byLine = out.Html() || metaTag;
  held.metaTag = metaTag;
  std::string& buffer = held.bytes;
  bool end = false;
  std::size_t pos = 0;        // what is not written yet begins here
  bool startWritten = false;  // the line at pos began before it
  for (;;) {
    if (!input.ReadNextBlock(end)) return BlockRun::Failed;
    // The last line of the file ends with the file: given its line end, it is a whole line too.
    if (end && pos < buffer.size()) {
      const std::size_t size = buffer.size();
      const bool ended = buffer[size - 1] == held.endChar || (held.ends == LineEnd::CrLf && buffer[size - 1] == '\n' &&
                                                              size - pos >= 2 && buffer[size - 2] == '\r');
      if (!ended) buffer.push_back(held.endChar);
    }
    if (const std::size_t whole = held.LastLineEnd(pos, end); whole != std::string::npos) {
      if (!held.WriteLines(pos, whole, startWritten, map, out, take)) return BlockRun::NeedsLines;
      pos = whole;
      startWritten = false;
    }
    if (end) return BlockRun::Done;
    // A line that goes on: held, unless it grows long and holds no declaration so far; then its
    // start is written, all but the few bytes where a declaration could begin.
    if (buffer.size() - pos > kLongLine &&
        FindDeclarationEnd(buffer.data() + pos, buffer.size() - pos) == std::string_view::npos) {
      const std::size_t upTo = buffer.size() - (kDeclarationEnd.size() - 1);
      if (held.byLine && !startWritten) held.LineBegins(out);
      out.PutMappedPart(std::string_view(buffer).substr(pos, upTo - pos), map);
      pos = upTo;
      startWritten = true;
    }
    buffer.erase(0, pos);
    pos = 0;
  }
}

}  // namespace verbena
