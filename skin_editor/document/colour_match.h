// Nearest-colour matching against the palette: the plain scan, its exact cache and the colour an
// entry stands for. Works on a palette table alone; the editor's use of it is document/current_colour.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/rgb_color.h"

namespace tessaly {

class PaletteTable;

// The colour a palette entry stands for: each component limited to 0..255 (text palettes may store
// larger values).
RgbColor EntryColour(std::int32_t r, std::int32_t g, std::int32_t b);

// What one scan leaves behind: Entry is the entry chosen (-1: none within distance 779); Best is the
// entry whose colour the matching's best colour holds at the end of the scan (-1: the scan did not
// replace it). The two differ only when an exact match ends the scan early: the best colour is then
// the nearest of the entries before it, or untouched when none of them was close enough.
struct NearestMatch {
  int Entry = -1;
  int Best = -1;
  bool operator==(const NearestMatch&) const = default;
};

// Exact cache of the matching for colours 0..0xFFFFFF: gives the same entry the scan gives (first
// exact match and ties included), because it stores each colour's full value with its answer.
// An open-addressing hash table (linear probing, at most half full) that grows with the number of
// distinct colours seen, up to max_slots slots of 8 bytes; when that is reached it starts afresh.
// The cache remembers the palette it was filled against (entries 0..255: R, G, B, Index) and
// empties itself when the palette's change counter moved and the contents really differ.
class ColourMatchCache {
 public:
  explicit ColourMatchCache(std::size_t max_slots = std::size_t{1} << 22);
  // Entry number 0..255 for a colour 0..0xFFFFFF, -1 when no entry is close enough.
  int Lookup(const PaletteTable& palette, RgbColor colour) { return LookupMatch(palette, colour).Entry; }
  // Both results of the scan for a colour 0..0xFFFFFF.
  NearestMatch LookupMatch(const PaletteTable& palette, RgbColor colour);
  void Invalidate();
  std::size_t Colours() const { return used_; }

 private:
  struct Fingerprint {
    std::int32_t r, g, b;
    std::int16_t index;
    bool operator==(const Fingerprint&) const = default;
  };
  struct Slot {
    std::uint32_t key = 0;  // colour + 1; 0 = empty
    std::int16_t entry = 0;
    std::int16_t best = 0;
  };
  void Sync(const PaletteTable& palette);
  // The scan over the remembered palette (same answers as ScanNearestMatch for colours
  // 0..0xFFFFFF), written so that the compiler can compute the 256 distances side by side.
  NearestMatch Scan(RgbColor colour) const;
  void Reset(std::size_t slots);
  void Insert(const Slot& slot);

  std::uint64_t generation_ = ~std::uint64_t{0};
  std::array<Fingerprint, 256> seen_{};
  // Components of entries 0..255, limited to -1000..1255: every distance below 780 stays exact and
  // every other one stays at 780 or more, and no sum can overflow.
  std::array<std::int32_t, 256> red_{}, green_{}, blue_{};
  std::size_t max_slots_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// The plain scan (what the cache must agree with) for any colour value, also outside 0..0xFFFFFF.
NearestMatch ScanNearestMatch(const PaletteTable& palette, RgbColor colour);
// The entry chosen by the scan; -1 when no entry lies within distance 779.
inline int ScanNearestEntry(const PaletteTable& palette, RgbColor colour) {
  return ScanNearestMatch(palette, colour).Entry;
}

}  // namespace tessaly
