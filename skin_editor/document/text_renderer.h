// The one seam through which the editor renders text: a string in a font, drawn in one colour into
// an edit surface. The window implements it with the platform's text rendering; tests use a fake
// with known pixels.
#pragma once

#include <string>
#include <string_view>

#include "document/rgb_color.h"

namespace tessaly {

class EditSurface;

// A font as the font dialog and the text tool hold it. The text tool starts with DejaVu Sans at
// 8.25 points.
struct FontChoice {
  std::string Name;
  double Size = 8.25;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
};

class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  // Draws text with its top-left corner at pixel (x, y) of target, in colour, without
  // antialiasing (every pixel it sets has exactly that colour). Pixels outside target are skipped.
  virtual void Render(EditSurface& target, int x, int y, std::string_view text, const FontChoice& font,
                      RgbColor colour) = 0;
};

}  // namespace tessaly
