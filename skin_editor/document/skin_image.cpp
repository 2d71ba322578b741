#include "document/skin_image.h"

namespace tessaly {

bool SkinImage::SkinSizeHoldable(std::int64_t width, std::int64_t height) {
  // The rows a PCX load adds below the image do not count against the pixel limit.
  return width > 0 && height > 0 && width <= kMaxSkinSide && height <= kMaxSkinSide &&
         width * height <= kMaxSkinPixels + kRowsBelowImage * width;
}

bool SkinImage::RedimSkin(std::int64_t width, std::int64_t height) {
  if (!SkinSizeHoldable(width, height)) return false;
  SkinWidth = static_cast<std::int32_t>(width);
  SkinHeight = static_cast<std::int32_t>(height);
  const std::size_t n = static_cast<std::size_t>(width * height) + kSkinSpare + 1;
  // The old skin's buffer goes before the new one is made, so that two skins are never held.
  std::vector<std::int16_t>().swap(SkinIndex);
  SkinIndex.assign(n, 0);
  return true;
}

std::int16_t* SkinImage::IndexAt(std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= SkinWidth || y >= SkinHeight) return nullptr;
  const std::size_t i = static_cast<std::size_t>(y * SkinWidth + x);
  return i < SkinIndex.size() ? &SkinIndex[i] : nullptr;
}

}  // namespace tessaly
