// The blur brush ("Blur"): a blur dab (the registry's BlurBrush) centred on the pointer's skin
// point. No mask test. Its commands belong to the effect commands.
#include "canvas/tools/paint_tools.h"
#include "canvas/view.h"
#include "document/editor_state.h"

namespace tessaly {

namespace {
void Dab(EditorState& state, Host& host, const CanvasEvent& ev) {
  const std::int64_t sx = SkinColumn(state, ev.X), sy = SkinRow(state, ev.Y);
  state.AreaX2 = sx;
  state.AreaY2 = sy;
  state.BrushX = sx;
  state.BrushY = sy;
  if (state.Tools.BlurBrush) state.Tools.BlurBrush(state, host);
}
}  // namespace

ToolHandlers BlurBrushTool() { return {Dab, Dab, nullptr}; }

}  // namespace tessaly
