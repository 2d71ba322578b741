// The airbrush ("Air"): an airbrush dab (the registry's AirbrushDab) at the pointer's skin point,
// unless the canvas shows the protected colour under the pointer.
#include "canvas/tools/paint_tools.h"
#include "canvas/view.h"
#include "document/editor_state.h"

namespace tessaly {

namespace {
void Dab(EditorState& state, Host& host, const CanvasEvent& ev) {
  const std::int64_t sx = SkinColumn(state, ev.X), sy = SkinRow(state, ev.Y);
  state.AreaX2 = sx;
  state.AreaY2 = sy;
  if (ShowsMaskColour(state, state.Picture7.Point(ev.X, ev.Y))) return;
  if (state.Tools.AirbrushDab) state.Tools.AirbrushDab(state, host, sx, sy);
}
}  // namespace

ToolHandlers AirbrushTool() { return {Dab, Dab, nullptr}; }

}  // namespace tessaly
