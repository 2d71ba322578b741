// The drag part of the editor state: the anchor and far corner of a rectangle drag, the rubber
// band shown for it, and the rectangle tool's fill options.
#pragma once

#include <cstdint>

namespace tessaly {

struct RectangleDrag {
  std::int64_t AreaX1 = 0, AreaY1 = 0;        // the anchor of a drag, in skin coordinates
  std::int64_t AreaX2 = 0, AreaY2 = 0;        // skin point last computed from the pointer
  double DragStartX = 0, DragStartY = 0;      // canvas position of the press that started the drag
  bool DragStarted = false;                   // a press of the rectangle tool has set the anchor of the next drag
  bool BandActive = false;                    // from the first move of a drag until its release is handled
  std::int64_t BandEndX = -1, BandEndY = -1;  // far corner of the band shown; -1: none
  bool BoxFilled = false;
  bool EllipseFilled = false;  // the ellipse tool ("Circle") fills its ellipse
  bool BoxGradient = false;
  bool GradientDark = false;
};

}  // namespace tessaly
