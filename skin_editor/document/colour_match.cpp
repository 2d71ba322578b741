#include "document/colour_match.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "document/palette_table.h"

namespace tessaly {

namespace {

constexpr std::int64_t kStartDistance = 780;

struct Target {
  double r, g, b;
};

// The target components exactly as the matching derives them (also for values outside
// 0..0xFFFFFF): red = value mod 256 (sign kept), green and blue by masking and dividing, rounded.
Target TargetOf(RgbColor c) {
  const std::int64_t v = c;
  const std::int64_t masked_g = static_cast<std::int32_t>(static_cast<std::uint32_t>(c) & 0xFF00FF00u);
  const std::int64_t masked_b = v & 0xFF0000;
  return {static_cast<double>(v % 256), RoundHalfEven(masked_g / 256.0), RoundHalfEven(masked_b / 65536.0)};
}

// The scan for the target: the entry chosen and the entry the best colour ends on (NearestMatch).
NearestMatch Scan(const PaletteTable& palette, const Target& t) {
  double best = kStartDistance;
  int chosen = -1;
  for (int n = 0; n < 256; ++n) {
    const PaletteEntry& e = palette[static_cast<std::size_t>(n)];
    double d = std::fabs(e.R - t.r) + std::fabs(e.G - t.g) + std::fabs(e.B - t.b);
    if (d == 0) return {n, chosen};
    if (d < best) {
      best = d;
      chosen = n;
    }
  }
  return {chosen, chosen};
}

}  // namespace

RgbColor EntryColour(std::int32_t r, std::int32_t g, std::int32_t b) {
  return MakeRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

NearestMatch ScanNearestMatch(const PaletteTable& palette, RgbColor colour) {
  if (colour < 0 || colour > 0xFFFFFF) {
    return Scan(palette, TargetOf(colour));
  }
  // Whole components: the same rule in integer arithmetic.
  const std::int64_t r = colour & 255, g = (colour >> 8) & 255, b = (colour >> 16) & 255;
  std::int64_t best = kStartDistance;
  int chosen = -1;
  for (int n = 0; n < 256; ++n) {
    const PaletteEntry& e = palette[static_cast<std::size_t>(n)];
    const std::int64_t d = std::llabs(e.R - r) + std::llabs(e.G - g) + std::llabs(e.B - b);
    if (d == 0) return {n, chosen};
    if (d < best) {
      best = d;
      chosen = n;
    }
  }
  return {chosen, chosen};
}

namespace {
constexpr std::size_t kFirstSlots = 4096;
std::size_t SlotOf(std::uint32_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B1u) >> 7) & mask;
}
}  // namespace

ColourMatchCache::ColourMatchCache(std::size_t max_slots)
    : max_slots_(std::bit_floor(std::max(max_slots, std::size_t{16}))) {}

void ColourMatchCache::Reset(std::size_t slots) {
  slots_.assign(slots, Slot{});
  used_ = 0;
}

void ColourMatchCache::Invalidate() {
  slots_.clear();
  used_ = 0;
  generation_ = ~std::uint64_t{0};
}

void ColourMatchCache::Sync(const PaletteTable& palette) {
  if (palette.Generation() == generation_ && !slots_.empty()) return;
  generation_ = palette.Generation();
  std::array<Fingerprint, 256> now{};
  for (std::size_t n = 0; n < 256; ++n) {
    const PaletteEntry& e = palette[n];
    now[n] = {e.R, e.G, e.B, e.Index};
  }
  if (now != seen_ || slots_.empty()) {
    seen_ = now;
    for (std::size_t n = 0; n < 256; ++n) {
      red_[n] = std::clamp(now[n].r, -1000, 1255);
      green_[n] = std::clamp(now[n].g, -1000, 1255);
      blue_[n] = std::clamp(now[n].b, -1000, 1255);
    }
    Reset(std::min(kFirstSlots, max_slots_));
  }
}

void ColourMatchCache::Insert(const Slot& slot) {
  if ((used_ + 1) * 2 > slots_.size()) {
    if (slots_.size() * 2 > max_slots_) {
      Reset(slots_.size());  // full: start afresh rather than grow without bound
    } else {
      std::vector<Slot> old = std::move(slots_);
      Reset(old.size() * 2);
      for (const Slot& s : old)
        if (s.key != 0) Insert(s);
    }
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = SlotOf(slot.key, mask);
  while (slots_[i].key != 0) i = (i + 1) & mask;
  slots_[i] = slot;
  ++used_;
}

NearestMatch ColourMatchCache::Scan(RgbColor colour) const {
  const std::int32_t r = colour & 255, g = (colour >> 8) & 255, b = (colour >> 16) & 255;
  auto key = [&](std::int32_t n) {
    const auto i = static_cast<std::size_t>(n);
    return ((std::abs(red_[i] - r) + std::abs(green_[i] - g) + std::abs(blue_[i] - b)) << 8) | n;
  };
  // Each entry's distance and number in one key (distance * 256 + n): the smallest key is the first
  // entry at the smallest distance, which is also where the scan stops on an exact match.
  std::int32_t first = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t n = 0; n < 256; ++n) first = std::min(first, key(n));
  if ((first >> 8) >= kStartDistance) return {};
  const int entry = first & 255;
  if ((first >> 8) > 0) return {entry, entry};
  // An exact match: the best colour rests on the nearest of the entries before it.
  std::int32_t before = std::numeric_limits<std::int32_t>::max();
  for (std::int32_t n = 0; n < entry; ++n) before = std::min(before, key(n));
  if ((before >> 8) >= kStartDistance) return {entry, -1};  // also when the match is entry 0
  return {entry, before & 255};
}

NearestMatch ColourMatchCache::LookupMatch(const PaletteTable& palette, RgbColor colour) {
  Sync(palette);
  const std::uint32_t key = (static_cast<std::uint32_t>(colour) & 0xFFFFFFu) + 1;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.key == key) return {s.entry, s.best};
    if (s.key == 0) break;
  }
  const NearestMatch m = Scan(static_cast<RgbColor>(key - 1));
  Insert(Slot{key, static_cast<std::int16_t>(m.Entry), static_cast<std::int16_t>(m.Best)});
  return m;
}

}  // namespace tessaly
