// The surfaces of the editor: picture1, the skin at actual size that every edit draws into, the
// edit canvas over it, and the small surfaces of the palette display, the swatch and the previews.
#pragma once

#include "document/edit_surface.h"
#include "document/zoom_canvas.h"

namespace tessaly {

// The designed start: picture1 256 x 256 black; the palette display 16 squares of 11 pixels across
// and 17 rows (two spare entries), on black.
inline constexpr int kStartCanvasSide = 256;
inline constexpr int kPaletteDisplayWidth = 16 * 11;
inline constexpr int kPaletteDisplayHeight = 17 * 11;

struct Surfaces {
  Surfaces();
  Surfaces(const Surfaces&) = delete;  // Picture7 shows this object's own picture1
  Surfaces& operator=(const Surfaces&) = delete;

  EditSurface picture1;            // the skin at actual size, the master picture
  ZoomCanvas Picture7{&picture1};  // the edit canvas (virtual, see document/zoom_canvas.h)
  EditSurface Picture4;            // scratch surface of the PCX decoder
  EditSurface Picture2;            // the palette display
  EditSurface Picture3;            // swatch of the current colour; its background seeds CurrentColor
  EditSurface Picture25;           // the text tool's preview, where the text is rendered
  EditSurface Picture16;           // the source of the preview's mirrored copy
  EditSurface Picture26;           // the colour mask's preview
};

}  // namespace tessaly
