// The eye-dropper ("Extract", and Shift with the right button whatever the tool): the colour the
// canvas shows under the pointer becomes the current colour.
#include "canvas/palette_marker.h"
#include "canvas/tools/paint_tools.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/host.h"

namespace tessaly {

void Pick_Colour(EditorState& state, Host& host, double x, double y) {
  const RgbColor shown = state.Picture7.Point(x, y);
  // Off the canvas there is no colour to take; matching -1 would bring back an unrelated colour.
  if (shown == kNoPixel) return;
  state.WorkColor = shown;
  Temp_Color_Check(state);
  state.CurrentColor = state.WorkColor;
  RGB_Color(state, host);
  Mark_Palette_Cell(state, host);
  host.SetControlColor(Picture::Swatch, state.CurrentColor);
}

ToolHandlers EyeDropperTool() {
  ToolHandlers tool;
  tool.Press = [](EditorState& state, Host& host, const CanvasEvent& ev) { Pick_Colour(state, host, ev.X, ev.Y); };
  return tool;
}

}  // namespace tessaly
