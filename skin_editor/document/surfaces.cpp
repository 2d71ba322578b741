#include "document/surfaces.h"

namespace tessaly {

Surfaces::Surfaces() {
  picture1.Resize(kStartCanvasSide, kStartCanvasSide, 0);
  Picture2.BackColor = 0;
  Picture2.Resize(kPaletteDisplayWidth, kPaletteDisplayHeight, Picture2.BackColor);
  Picture3.BackColor = 0;
  Picture3.Resize(16, 16, 0);
  // The text tool's preview and its mirror source, black, at their full 233 x 99 pixels.
  Picture25.Resize(233, 99, 0);
  Picture16.Resize(233, 99, 0);
}

}  // namespace tessaly
