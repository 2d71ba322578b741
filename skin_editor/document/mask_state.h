// The colour-mask part of the editor state: the protected colour and the colour-replace mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/rgb_color.h"

namespace tessaly {

// One pixel of a colour-replace mask: where it is. Every pixel of one mask had the same colour
// (MaskPixelColor), so the colour is kept once, not per pixel; a side is at most kMaxSkinSide.
struct MaskPixel {
  std::uint16_t X = 0, Y = 0;
};

struct MaskState {
  // The protected colour: empty (the value 0.1, equal to no colour) while off; comparing a colour
  // with it is false while it is empty.
  std::optional<RgbColor> MaskColor;
  bool MaskOn = false;
  std::vector<MaskPixel> MaskPixels;  // the colour-replace mask, in scan order
  std::size_t MaskCount = 0;
  std::size_t MaskCursor = 0;
  RgbColor MaskPixelColor = 0;  // the colour the mask's pixels had when it was made
};

}  // namespace tessaly
