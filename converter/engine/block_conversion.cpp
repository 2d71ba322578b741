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
  // An HTML file's lines are counted until the meta tag's place, and those that may become the
  // marker line are looked at whole.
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
    const std::string_view all(bytes);
    std::size_t p = from;
    // Until the meta tag is placed, line by line, counting them.
    while (p < to && metaTag && lines <= *metaTag) {
      const std::size_t end = LineEndAt(p, to);
      if (!(p == from && continued)) LineBegins(out);
      PutLine(all.substr(p, end - p), !(p == from && continued), map, out);
      ++lines;
      p = end;
    }
    if (!out.Html() || p >= to) {
      if (p < to) out.PutMapped(all.substr(p, to - p), map);
      return;
    }
    // Then only a line whose first byte's text begins the marker line is looked at whole.
    if (!startsKnown) {
      const std::string_view marker = MarkerLine();
      for (std::size_t b = 0; b < 256; ++b) {
        const std::string_view text = map.Text(static_cast<unsigned char>(b));
        starts[b] = !text.empty() && marker.starts_with(text);
        if (starts[b]) {
          ++startCount;
          start = static_cast<char>(b);
        }
      }
      startsKnown = true;
    }
    std::size_t q = p;  // candidates are searched from here
    for (;;) {
      std::size_t hit = to;
      if (startCount == 1) {
        if (const void* found = std::memchr(all.data() + q, start, to - q)) {
          hit = static_cast<std::size_t>(static_cast<const char*>(found) - all.data());
        }
      } else if (startCount > 1) {
        for (hit = q; hit < to && !starts[static_cast<unsigned char>(all[hit])]; ++hit) {
        }
      }
      if (hit >= to) break;
      const bool lineStart =
          hit == from ? !continued
          : ends == LineEnd::CrLf
              ? all[hit - 1] == '\r' || (all[hit - 1] == '\n' && hit - 1 > from && all[hit - 2] == '\r')
              : all[hit - 1] == '\n';
      if (!lineStart) {
        q = hit + 1;
        continue;
      }
      if (hit > p) out.PutMapped(all.substr(p, hit - p), map);
      const std::size_t end = LineEndAt(hit, to);
      PutLine(all.substr(hit, end - hit), true, map, out);
      p = q = end;
    }
    if (p < to) out.PutMapped(all.substr(p, to - p), map);
  }

  // Just behind the line end of the line at `p` (whole lines end before `to`).
  std::size_t LineEndAt(std::size_t p, std::size_t to) const {
    std::size_t end = static_cast<std::size_t>(
                          static_cast<const char*>(std::memchr(bytes.data() + p, endChar, to - p)) - bytes.data()) +
                      1;
    if (ends == LineEnd::CrLf && end < to && bytes[end] == '\n') ++end;
    return end;
  }

  // One line with its line end; `whole`: it begins here, and may become the marker line.
  static void PutLine(std::string_view line, bool whole, const ByteTexts& map, TextOutput& out) {
    if (whole && line.size() <= MarkerLine().size() + 2) {
      out.PutMappedLine(line, map);
    } else {
      out.PutMapped(line, map);
    }
  }

  // The bytes whose text begins the marker line: a line that becomes it begins with one.
  bool startsKnown = false;
  std::array<bool, 256> starts{};
  std::size_t startCount = 0;
  char start = 0;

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
  Held held{input, input.Held(), input.Ends(), input.Ends() == LineEnd::CrLf ? '\r' : '\n', false, std::nullopt, 0, false, {}, 0, 0};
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
