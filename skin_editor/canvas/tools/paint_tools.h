// The pixel and brush tools: pencil, paint brush (solid and shaded), tint brush, blur brush,
// airbrush and eye-dropper, and the brush-size commands. Each tool lives in its own file; the dabs
// of the tint, blur and air brushes come through the registry's hooks (document/tools.h). The
// commands that choose these tools are the tool commands (canvas/tool_commands.h).
#pragma once

#include <cstdint>

#include "document/command_row.h"
#include "document/rgb_color.h"
#include "document/tools.h"

namespace tessaly {

class EditorState;
class Host;

// The brush-size commands.
CommandList PaintToolCommands();

// The tools, each defined in its own file (handlers: press and move with the left button held).
ToolDefinition PencilDefinition();      // "Draw"
ToolDefinition PaintBrushDefinition();  // "dPaint" and "lPaint"
ToolDefinition TintBrushDefinition();   // "dTtint"
ToolDefinition BlurBrushDefinition();   // "Blur"
ToolDefinition AirbrushDefinition();    // "Air"
ToolDefinition EyeDropperDefinition();  // "Extract"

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

// Options menu "&Brush Size": "&1 Pixels" and "&9 Pixels" switch between the sizes, each judging by
// its own check mark; the pop-up's "1 Pixels" and "9 Pixels" do the same as they do.
void p1_Click(EditorState& state, Host& host);
void p9_Click(EditorState& state, Host& host);
void Pop1_Click(EditorState& state, Host& host);
void Pop9_Click(EditorState& state, Host& host);

// View menu "&One Dab Per Event": the pencil's and the brushes' strokes no longer joined (one dab
// where each pointer event is), or joined again; the item's check mark follows.
void oneDab_Click(EditorState& state, Host& host);

}  // namespace tessaly
