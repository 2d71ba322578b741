// The palette table (SkinPalette) and the layout of its cells on the palette display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "document/rgb_color.h"

namespace tessaly {

struct PaletteEntry {
  std::int32_t R = 0;
  std::int32_t G = 0;
  std::int32_t B = 0;
  std::int16_t Index = 0;  // the entry's own number once loaded; 0 for an entry never loaded
  std::int16_t CellX = 0;  // left edge of its square on the palette display
  std::int16_t CellY = 0;  // top edge
};

// SkinPalette: entries 0..900; 0..255 are the palette, loaders may also fill 256 and 257.
// Every write access (non-const operator[] or at()) moves a change counter, which lets the colour
// matching cache notice palette changes without the loaders having to tell it. Code that only reads
// the palette in a loop should read through a const reference (const PaletteTable&), so that the
// cache does not have to re-check the palette at its next lookup.
class PaletteTable {
 public:
  static constexpr std::size_t kSize = 901;

  PaletteEntry& operator[](std::size_t n) {
    ++generation_;
    return entries_[n];
  }
  const PaletteEntry& operator[](std::size_t n) const { return entries_[n]; }
  PaletteEntry& at(std::size_t n) {
    if (n >= kSize) throw std::out_of_range("palette entry");
    return (*this)[n];
  }
  const PaletteEntry& at(std::size_t n) const {
    if (n >= kSize) throw std::out_of_range("palette entry");
    return entries_[n];
  }
  static constexpr std::size_t size() { return kSize; }
  std::uint64_t Generation() const { return generation_; }

 private:
  std::array<PaletteEntry, kSize> entries_{};
  std::uint64_t generation_ = 0;
};

// Layout of the palette display: squares of 11 x 11 pixels (from (x, y) to (x + 10, y + 10)), the
// first at (0, 0); after each entry x grows by 11 and when it exceeds 170 it goes back to 0 and y
// grows by 11 (16 squares per row).
struct PaletteCellCursor {
  int X = 0;
  int Y = 0;
  void Advance() {
    X += 11;
    if (X > 170) {
      X = 0;
      Y += 11;
    }
  }
};

}  // namespace tessaly
