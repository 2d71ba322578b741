// The tint brush ("dTtint"): the tint step (the registry's TintArea) on the pixel under the
// pointer, or on the 3 x 3 square around it with the 9-pixel size. No mask test.
#include "canvas/tool_commands.h"
#include "canvas/tools/paint_tools.h"
#include "canvas/view.h"
#include "document/editor_state.h"

namespace tessaly {

namespace {
void Dab(EditorState& state, Host& host, const CanvasEvent& ev) {
  const std::int64_t sx = SkinColumn(state, ev.X), sy = SkinRow(state, ev.Y);
  const std::int64_t half = state.BrushSide == 3 ? 1 : 0;
  state.AreaX1 = sx - half;
  state.AreaX2 = sx + half;
  state.AreaY1 = sy - half;
  state.AreaY2 = sy + half;
  if (state.Tools.TintArea) state.Tools.TintArea(state, host);
}
}  // namespace

namespace {
constexpr ToolChoice kChoices[] = {
    {"tnnt", ToolMode::dTtint, "", true, std::nullopt},
    {"tPop", ToolMode::dTtint, "", true, std::nullopt},
    // The brush options' "Tint": the tint brush, BrushShaded left alone.
    {"SSCommand33", ToolMode::dTtint, "", true, std::nullopt},
};
constexpr auto kCommands = ChoiceCommands<kChoices>();
}  // namespace

ToolDefinition TintBrushDefinition() { return {{ToolMode::dTtint}, {Dab, Dab, nullptr}, kCommands, {}, nullptr}; }

}  // namespace tessaly
