// The text-tool part of the editor state: where the text goes, the pixels it covers, its font and
// the renderer the window lends.
#pragma once

#include <cstdint>
#include <vector>

#include "document/text_renderer.h"

namespace tessaly {

// One pixel the rendered text covers, relative to the preview's top-left corner.
struct TextPixel {
  std::int32_t X = 0, Y = 0;
};

struct TextToolState {
  std::int64_t TextX = 0, TextY = 0;
  std::vector<TextPixel> TextPixels;
  FontChoice TextFont{"DejaVu Sans", 8.25};
  TextRenderer* Text = nullptr;  // set by the window
};

}  // namespace tessaly
