/*
 * Finds what changed in a skin by comparing each new set of indices with the one seen before.
 * Update compares against raw_, which keeps the 16-bit values, and writes the clamped bytes to
 * copy_. Both arrays have the same layout, so one offset serves both. Rows then cuts a rectangle
 * out of copy_, so it describes the skin as of the last Update.
 */
#include "model/skin_texture_copy.h"

#include <algorithm>
#include <cstring>

namespace tessaly {

namespace {
std::uint8_t IndexByte(std::int16_t v) { return static_cast<std::uint8_t>(std::clamp<int>(v, 0, 255)); }
}  // namespace

TexelRect SkinTextureCopy::Update(std::span<const std::int16_t> indices, int width, int height) {
  width = std::max(width, 0), height = std::max(height, 0);
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Too few indices also count as a new size, even at equal dimensions: the comparison below reads
  // full rows and would run past the end of the span.
  size_changed_ = width != width_ || height != height_ || indices.size() < n;
  if (size_changed_) {
    width_ = width, height_ = height;
    copy_.resize(n);
    raw_.assign(n, 0);
    const std::size_t have = std::min(n, indices.size());
    std::copy_n(indices.begin(), have, raw_.begin());
    for (std::size_t i = 0; i < n; ++i) copy_[i] = IndexByte(raw_[i]);
    return {0, 0, width, height};
  }
  // Rows that did not change are passed over at memcmp's speed; in a changed row the first and
  // last changed pixels are looked for from both ends.
  int x1 = width, y1 = height, x2 = -1, y2 = -1;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(std::int16_t);
  for (int y = 0; y < height; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * width;
    const std::int16_t* src = indices.data() + at;
    std::int16_t* seen = raw_.data() + at;
    if (std::memcmp(src, seen, row_bytes) == 0) continue;
    // memcmp found a difference in this row, so both searches stop inside it without a bounds
    // check.
    int first = 0, last = width - 1;
    while (src[first] == seen[first]) ++first;
    while (src[last] == seen[last]) --last;
    for (int x = first; x <= last; ++x) {
      seen[x] = src[x];
      copy_[at + static_cast<std::size_t>(x)] = IndexByte(src[x]);
    }
    x1 = std::min(x1, first), x2 = std::max(x2, last);
    // y only grows, so the latest changed row is the lowest. Changes at (5, 1) and (2, 3) give x
    // 2..5 and y 1..3, returned as {2, 1, 4, 3}.
    y1 = std::min(y1, y), y2 = y;
  }
  if (x2 < 0) return {};
  return {x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

std::vector<std::uint8_t> SkinTextureCopy::Rows(const TexelRect& r) const {
  std::vector<std::uint8_t> out;
  if (r.Empty() || r.X < 0 || r.Y < 0 || r.X + r.W > width_ || r.Y + r.H > height_) return out;
  out.resize(static_cast<std::size_t>(r.W) * static_cast<std::size_t>(r.H));
  for (int y = 0; y < r.H; ++y)
    std::memcpy(out.data() + static_cast<std::size_t>(y) * r.W,
                copy_.data() + static_cast<std::size_t>(r.Y + y) * width_ + r.X, static_cast<std::size_t>(r.W));
  return out;
}

bool SkinTextureCopy::UpdatePalette(const std::array<std::uint8_t, 768>& rgb) {
  if (have_palette_ && rgb == palette_) return false;
  palette_ = rgb;
  have_palette_ = true;
  return true;
}

void SkinTextureCopy::Forget() {
  // Update clamps sizes to 0 or more, so -1 matches none and forces a full copy, even for an empty
  // skin.
  width_ = height_ = -1;
  copy_.clear();
  raw_.clear();
  have_palette_ = false;
}

}  // namespace tessaly
