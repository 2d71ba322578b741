// The pencil ("Draw"): one pixel of the painting colour under the pointer, on the press and on
// every move with the left button held, unless the canvas shows the protected colour there.
#include "canvas/tool_commands.h"
#include "canvas/tools/paint_tools.h"
#include "canvas/view.h"
#include "document/editor_state.h"
#include "document/skin_pixels.h"

namespace tessaly {

namespace {
void Dot(EditorState& state, Host&, const CanvasEvent& ev) {
  const std::int64_t sx = SkinColumn(state, ev.X), sy = SkinRow(state, ev.Y);
  state.AreaX2 = sx;
  state.AreaY2 = sy;
  if (ShowsMaskColour(state, state.Picture7.Point(ev.X, ev.Y))) return;
  Put_Skin_Pixel(state, sx, sy, state.PaintColor, state.PaintIndex);
  state.Picture7.NoteSkinChange(sx, sy, sx, sy);
}
}  // namespace

namespace {
constexpr ToolChoice kChoices[] = {
    {"pEdit", ToolMode::Draw, "Drawing Tool", true, std::nullopt},
    {"pPop", ToolMode::Draw, "Drawing Tool", true, std::nullopt},
    {"SSCommand4", ToolMode::Draw, "Drawing Tool", true, std::nullopt},
};
constexpr auto kCommands = ChoiceCommands<kChoices>();
constexpr PaletteButton kButtons[] = {{"SSCommand4", "Pencil (Pixel)", "pencil", "Pencil (Pixel)"}};
}  // namespace

ToolDefinition PencilDefinition() { return {{ToolMode::Draw}, {Dot, Dot, nullptr}, kCommands, kButtons, nullptr}; }

}  // namespace tessaly
