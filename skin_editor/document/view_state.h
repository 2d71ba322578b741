// The view part of the editor state: the zoom, the pan step and start, and where the canvas was
// last centred.
#pragma once

#include <limits>

namespace tessaly {

struct ViewState {
  double PanStep = 500;  // twips
  double ZoomX = 1, ZoomY = 1;
  double ZoomFactor = 1;
  double PanStartX = 0, PanStartY = 0;  // canvas position of the last Shift + left press
  // Where frmCenter last put the canvas (twips); the canvas counts as centred while it stays there.
  double CentredLeft = std::numeric_limits<double>::quiet_NaN();
  double CentredTop = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace tessaly
