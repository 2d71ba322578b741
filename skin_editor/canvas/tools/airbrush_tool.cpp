// The airbrush ("Air"): an airbrush dab (the registry's AirbrushDab) at the pointer's skin point,
// unless the canvas shows the protected colour under the pointer.
#include "canvas/tool_commands.h"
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
  // The deposit around the point and the blur step's square: the canvas repaints only those.
  const std::int64_t r = BlurDabReach(state);
  state.Picture7.NoteSkinChange(sx - r, sy - r, sx + r, sy + r);
  if (state.Tools.AirbrushDab) state.Tools.AirbrushDab(state, host, sx, sy);
}
}  // namespace

namespace {
constexpr ToolChoice kChoices[] = {
    {"AirBrush", ToolMode::Air, "Air Brush", false, std::nullopt},
    {"aPop", ToolMode::Air, "Air Brush", false, std::nullopt},
    {"SSCommand13", ToolMode::Air, "Airbrush Tool", true, std::nullopt},
};
constexpr auto kCommands = ChoiceCommands<kChoices>();
constexpr PaletteButton kButtons[] = {{"SSCommand13", "Air-Brush", "airbrush", "Air-Brush"}};
}  // namespace

ToolDefinition AirbrushDefinition() { return {{ToolMode::Air}, {Dab, Dab, nullptr}, kCommands, kButtons, nullptr}; }

}  // namespace tessaly
