/*
 * Turns palette data already in memory into a list of colours, keeping no state between calls. For
 * text, ReadTextPalette cuts out the lines, ParseTextLine splits each into three fields and
 * FieldValue converts them. Malformed input raises no error: a bad field becomes 0 and a short
 * file gives fewer colours.
 */
#include "formats/palette_codec.h"

#include <charconv>

namespace tessaly::palette_format {

std::vector<Triple> ReadRawTriples(std::span<const std::uint8_t> file, bool from_tail) {
  std::vector<Triple> out;
  std::size_t pos = 0;
  if (from_tail) {
    if (file.size() < 768) return out;
    pos = file.size() - 768;
  }
  // An incomplete triple at the end is dropped: 770 bytes give 256 colours and leave 2 bytes
  // unread.
  while (pos + 3 <= file.size() && out.size() < kMaxColours) {
    out.push_back({file[pos], file[pos + 1], file[pos + 2]});
    pos += 3;
  }
  return out;
}

std::int32_t FieldValue(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // std::from_chars accepts a minus sign but not a plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Without the end check "12a" would give 12 instead of 0.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

Triple ParseTextLine(std::string_view line) {
  line = line.substr(0, 50);
  std::string_view fields[3];
  std::size_t start = 0;
  for (int f = 0; f < 3 && start <= line.size(); ++f) {
    std::size_t space = line.find(' ', start);
    if (space == std::string_view::npos) {
      fields[f] = line.substr(start);
      break;
    }
    fields[f] = line.substr(start, space - start);
    start = space + 1;
  }
  // Fields the loop never reached are still empty, so "40 50" gives 40, 50, 0.
  return {FieldValue(fields[0]), FieldValue(fields[1]), FieldValue(fields[2])};
}

std::vector<Triple> ReadTextPalette(std::string_view text) {
  std::vector<Triple> out;
  std::size_t pos = 0;
  int line_number = 0;
  while (pos < text.size() && out.size() < kMaxColours) {
    std::size_t end = text.find_first_of("\r\n", pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) {
      pos = text.size();
    } else {
      pos = end + 1;
      // CR LF must count as one terminator, or each LF would add an empty line, read as black.
      if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    if (++line_number > 3) out.push_back(ParseTextLine(line));
  }
  return out;
}

}  // namespace tessaly::palette_format
