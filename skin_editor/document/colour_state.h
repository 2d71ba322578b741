// The colour part of the editor state: the current colour and its components, the colour a press
// paints with and its palette index, and what the nearest-colour matching keeps between calls.
#pragma once

#include <cstdint>

#include "document/colour_match.h"
#include "document/rgb_color.h"

namespace tessaly {

struct ColourState {
  RgbColor CurrentColor = 0;
  double CurrentRed = 0, CurrentGreen = 0, CurrentBlue = 0;
  RgbColor WorkColor = 0;
  RgbColor PaintColor = 0;
  std::int32_t PaintIndex = 0;  // the palette index of PaintColor, set with it
  std::int32_t CurrentIndex = 0;
  ColourMatchCache MatchCache;  // exact cache of Temp_Color_Check
  RgbColor MatchBestColor = 0;  // the matching's best colour, kept between calls
};

}  // namespace tessaly
