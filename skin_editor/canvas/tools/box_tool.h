// The rectangle tool ("Box"): the rubber band of a drag, its release (the area effect named by
// AreaAction, or the outline, filled or gradient rectangle), and the rectangle, circle and gradient
// commands of the Tools and Options menus and the tool palette.
#pragma once

#include <cstdint>
#include <vector>

#include "document/command_row.h"
#include "document/rgb_color.h"
#include "document/tools.h"

namespace tessaly {

class EditorState;
class Host;

ToolDefinition RectangleDefinition();

ToolHandlers RectangleTool();

// The colours of a filled rectangle's column bands, from the left: the painting colour, then, for a
// gradient, every colour the column loop steps to (one per step columns, step =
// floor((AreaX2 - AreaX1) / 16 + 0.5), at least 1), each one 10 per channel darker or lighter than
// the band before, matched to the palette, a channel leaving 0..255 going back to the painting
// colour's. Column x has band (x - AreaX1) / step. The matching runs in the same order and as often
// as the column loop would run it, so WorkColor and CurrentIndex end as after that loop.
struct GradientBand {
  RgbColor Colour = 0;
  std::int32_t Index = 0;
};
std::vector<GradientBand> Gradient_Bands(EditorState& state, std::int64_t step);

// The release of a drag with a band (AreaX1..AreaY2 ordered): the outline or the filled rectangle
// in the painting colour, clipped to the skin, then "Refresh Image".
void Commit_Rectangle(EditorState& state, Host& host);

// Tools menu "&Rectangle": outlines. "Re&ctangle Fill" (Ctrl+R): filled, the gradient kept as it
// was. "&Gradient Rectangle Fill" (Ctrl+G) and the "Smudge" button (SSCommand17): gradients,
// caption "Gradient Fill".
void mRect_Click(EditorState& state, Host& host);
void mFrect_Click(EditorState& state, Host& host);
void Grf_Click(EditorState& state, Host& host);
void SSCommand17_Click(EditorState& state, Host& host);
// Tool palette "Rectangle" (SSCommand28, caption "Rectangle") and "Filled Rectangle" (SSCommand29,
// caption "Rectangle Fill", no gradient). The line and the ellipse buttons: canvas/tools/shape_tools.h.
void SSCommand28_Click(EditorState& state, Host& host);
void SSCommand29_Click(EditorState& state, Host& host);
// Options menu "&Gradient Fill": "&Dark" and "&Light" both swap the gradient's direction.
void gd_Click(EditorState& state, Host& host);
void gl_Click(EditorState& state, Host& host);

}  // namespace tessaly
