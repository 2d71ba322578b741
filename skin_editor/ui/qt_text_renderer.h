#pragma once
// The window's text renderer: Qt's text drawing straight onto an edit surface's pixels, at a fixed
// 96 dots per inch and without antialiasing, so that every pixel it sets has exactly the pen's
// colour and a text in a font always gives the same pixels, whatever the screen.

#include "document/text_renderer.h"

class QFont;

class QtTextRenderer : public tessaly::TextRenderer {
public:
  void Render(tessaly::EditSurface &target, int x, int y, std::string_view text, const tessaly::FontChoice &font,
              tessaly::RgbColor colour) override;

  // The Qt font of a font choice as the renderer draws it (no smoothing of any kind).
  static QFont fontOf(const tessaly::FontChoice &font);
};
