// The palette file formats at byte level: raw RGB triples (the default palette, colour tables and
// the tail of a PCX skin) and the text palette (three header lines, then one "R G B" line per
// colour). The loaders in app/palette_commands.h put what these return into the palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tessaly::palette_format {

struct Triple {
  std::int32_t R = 0, G = 0, B = 0;
  bool operator==(const Triple&) const = default;
};

// A loader draws one square more than it stores: entries 0..257 are stored, the 259th colour is
// drawn and then loading stops. Readers return at most this many colours.
inline constexpr std::size_t kMaxColours = 259;

// Whole triples of a raw palette, read from the first byte, or, with from_tail, from the last 768
// bytes of the file. A file shorter than 768 bytes has no tail and gives nothing then.
std::vector<Triple> ReadRawTriples(std::span<const std::uint8_t> file, bool from_tail);

// One colour line of a text palette. Only the first 50 characters count. Red is every character
// before the first space, green runs from after it to the next space, blue from after that to the
// next space or the end; exactly one space separates fields, so a second space ends the next field
// at once, leaving it empty. A field that is empty or not a whole decimal number gives 0.
Triple ParseTextLine(std::string_view line);

// The decimal value of one field (leading and trailing blanks allowed, an optional sign); 0 when the
// text is empty, not a number, or outside the 32-bit range.
std::int32_t FieldValue(std::string_view text);

// The colours of a text palette: every line after the first three (none of which is checked), an
// empty line included. Lines end in LF, CR LF or CR; a terminator at the very end adds no line.
std::vector<Triple> ReadTextPalette(std::string_view text);

}  // namespace tessaly::palette_format
