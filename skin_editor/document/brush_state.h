// The brush part of the editor state: the brushes' size and shade, the tint, and the centre of the
// last blur-brush dab.
#pragma once

#include <cstdint>

namespace tessaly {

struct BrushState {
  int BrushSide = 3;
  int BrushSizeCode = 2;
  bool BrushShaded = false;  // the paint brush draws "Dark"/"Light" shades
  int TintValue = 5;
  std::int64_t BrushX = 0, BrushY = 0;  // centre of a blur-brush dab
};

}  // namespace tessaly
