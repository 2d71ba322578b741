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
  size_changed_ = width != width_ || height != height_ || indices.size() < n;
  if (size_changed_) {
    width_ = width, height_ = height;
    copy_.resize(n);
    const std::size_t have = std::min(n, indices.size());
    for (std::size_t i = 0; i < have; ++i) copy_[i] = IndexByte(indices[i]);
    std::fill(copy_.begin() + static_cast<std::ptrdiff_t>(have), copy_.end(), std::uint8_t{0});
    return {0, 0, width, height};
  }
  int x1 = width, y1 = height, x2 = -1, y2 = -1;
  for (int y = 0; y < height; ++y) {
    const std::int16_t* src = indices.data() + static_cast<std::size_t>(y) * width;
    std::uint8_t* dst = copy_.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t b = IndexByte(src[x]);
      if (b == dst[x]) continue;
      dst[x] = b;
      x1 = std::min(x1, x), x2 = std::max(x2, x);
      y1 = std::min(y1, y), y2 = y;
    }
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
  width_ = height_ = -1;
  copy_.clear();
  have_palette_ = false;
}

}  // namespace tessaly
