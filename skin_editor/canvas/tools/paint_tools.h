// The pixel and brush tools: pencil, paint brush (solid and shaded), tint brush, blur brush,
// airbrush and eye-dropper, the brush-size commands, and the commands of the Tools and Brushes
// menus and the pop-up menu that choose them. Each tool lives in its own file; the dabs of the tint,
// blur and air brushes come through the registry's hooks (document/tools.h).
#pragma once

#include <cstdint>

#include "document/command_row.h"
#include "document/rgb_color.h"
#include "document/tools.h"

namespace tessaly {

class EditorState;
class Host;

void RegisterPaintTools(ToolRegistry& registry);
CommandList PaintToolCommands();

// The tools' handlers: press and move with the left button held.
ToolHandlers PencilTool();      // "Draw"
ToolHandlers PaintBrushTool();  // "dPaint" and "lPaint"
ToolHandlers TintBrushTool();   // "dTtint"
ToolHandlers BlurBrushTool();   // "Blur"
ToolHandlers AirbrushTool();    // "Air"
ToolHandlers EyeDropperTool();  // "Extract"

// Whether a colour read from the canvas or picture1 is the protected colour of the colour mask
// (never while the mask is off).
bool ShowsMaskColour(const EditorState& state, RgbColor colour);

// The eye-dropper pick at canvas position (x, y): the colour the canvas shows there, matched to the
// palette, becomes the current colour; the colour fields, the palette marker and the swatch follow.
// A position off the canvas (no colour) changes nothing.
void Pick_Colour(EditorState& state, Host& host, double x, double y);

// The two shade colours of the shaded paint brush and their palette indices: the first and the
// second palette cell after ("dPaint") or before ("lPaint") the painting colour's cell whose colours
// differ from the painting colour and from each other, among entries 0..255. A missing first shade
// is the painting colour, a missing second shade the first one.
struct BrushShades {
  RgbColor Edge = 0;
  std::int32_t EdgeIndex = 0;
  RgbColor Corner = 0;
  std::int32_t CornerIndex = 0;
};
BrushShades Brush_Shades(EditorState& state, bool following);

// Tools menu "&Eye-Dropper" (Ctrl+E) and the pop-up's "Eye-Dropper": the eye-dropper, caption
// "Eye Dropper Tool".
void Eye_Click(EditorState& state, Host& host);
void ePop_Click(EditorState& state, Host& host);
// Tools menu "&Pixel Edit" (Ctrl+A) and the pop-up's "Pencil": the pencil, caption "Drawing Tool",
// the paint-brush options hidden.
void pEdit_Click(EditorState& state, Host& host);
void pPop_Click(EditorState& state, Host& host);
// Brushes menu "&Air Brush" (Ctrl+X) and the pop-up's "Air-Brush": the airbrush, caption "Air Brush".
void AirBrush_Click(EditorState& state, Host& host);
void aPop_Click(EditorState& state, Host& host);
// Brushes menu "&Tint Brush" (Ctrl+T) and the pop-up's "Tint-Brush": the tint brush, the caption
// kept, the paint-brush options hidden.
void tnnt_Click(EditorState& state, Host& host);
void tPop_Click(EditorState& state, Host& host);
// The pop-up's "Paintbrush": the solid paint brush, caption "Paint-Brush".
void pnPop_Click(EditorState& state, Host& host);

// Options menu "&Brush Size": "&1 Pixels" and "&9 Pixels" switch between the sizes, each judging by
// its own check mark; the pop-up's "1 Pixels" and "9 Pixels" do the same as they do.
void p1_Click(EditorState& state, Host& host);
void p9_Click(EditorState& state, Host& host);
void Pop1_Click(EditorState& state, Host& host);
void Pop9_Click(EditorState& state, Host& host);

}  // namespace tessaly
