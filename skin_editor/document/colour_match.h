// Nearest-colour matching against the palette, the current colour's components and the measuring
// of picture1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/rgb_color.h"

namespace tessaly {

class EditorState;
class Host;
class PaletteTable;

// Matches WorkColor to palette entries 0..255: the sum of absolute component differences, the first
// exact match wins, ties go to the lowest entry. Sets WorkColor to the entry's colour and
// CurrentIndex to the entry's Index field.
void Temp_Color_Check(EditorState& state);

// CurrentRed, CurrentGreen, CurrentBlue := the components of CurrentColor, shown in Text1..Text3.
void RGB_Color(EditorState& state, Host& host);

// Measures picture1 into PixelWidth and PixelHeight by probing row 1 and column 1 (adding to the
// values they held, which every load sets to 0 first).
void Calc_Pixels(EditorState& state);

// The colour a palette entry stands for: each component limited to 0..255 (text palettes may store
// larger values).
RgbColor EntryColour(std::int32_t r, std::int32_t g, std::int32_t b);

// Exact cache of the matching for colours 0..0xFFFFFF: gives the same entry the scan gives (first
// exact match and ties included). Pages of 4096 colours are allocated when first used. The cache
// remembers the palette it was filled against (entries 0..255: R, G, B, Index) and empties itself
// when the palette's change counter moved and the contents really differ.
class ColourMatchCache {
 public:
  // Entry number 0..255 for a colour 0..0xFFFFFF.
  int Lookup(const PaletteTable& palette, RgbColor colour);
  void Invalidate();

 private:
  struct Fingerprint {
    std::int32_t r, g, b;
    std::int16_t index;
    bool operator==(const Fingerprint&) const = default;
  };
  using Page = std::array<std::uint16_t, 4096>;  // 0 = not known yet, else entry + 1
  void Sync(const PaletteTable& palette);

  std::uint64_t generation_ = ~std::uint64_t{0};
  std::array<Fingerprint, 256> seen_{};
  std::vector<std::unique_ptr<Page>> pages_;
};

// The plain scan (what the cache must agree with): the entry chosen for any colour value, also
// outside 0..0xFFFFFF; -1 when no entry lies within distance 779.
int ScanNearestEntry(const PaletteTable& palette, RgbColor colour);

}  // namespace tessaly
