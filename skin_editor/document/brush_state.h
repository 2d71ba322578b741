// The brush part of the editor state: the brushes' size and shade, the tint, and the centre of the
// last blur-brush dab.
#pragma once

#include <algorithm>
#include <cstdint>

#include "canvas/shapes/shapes.h"

namespace tessaly {

struct BrushState {
  int BrushSide = 3;
  int BrushSizeCode = 2;
  bool BrushShaded = false;  // the paint brush draws "Dark"/"Light" shades
  int TintValue = 5;
  std::int64_t BrushX = 0, BrushY = 0;  // centre of a blur-brush dab
  // Strokes of the pencil and the paint, tint and blur brushes are joined: a move paints the line
  // from the last pointer position, each pixel once per stroke. View > "One Dab Per Event" turns
  // this off: one dab where each event is, as the editor always painted.
  bool OneDabPerEvent = false;
  bool StrokeJoining = false;            // a joined stroke is in progress (press to release)
  std::int64_t StrokeX = 0, StrokeY = 0;  // its last skin point
  shapes::StrokeMarks StrokeMarks;        // the pixels it has painted
};

// How far a blur step reaches from its centre (the blur brush's dab, the airbrush's mixing): one
// pixel, or two with the larger brush size code.
inline std::int64_t BlurDabReach(const BrushState& brush) { return std::clamp(brush.BrushSizeCode, 1, 2); }

}  // namespace tessaly
