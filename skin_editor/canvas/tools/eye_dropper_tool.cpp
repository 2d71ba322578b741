// The eye-dropper ("Extract", and Shift with the right button whatever the tool): the colour the
// canvas shows under the pointer becomes the current colour.
#include "canvas/tool_commands.h"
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

namespace {
void Pick(EditorState& state, Host& host, const CanvasEvent& ev) { Pick_Colour(state, host, ev.X, ev.Y); }

constexpr ToolChoice kChoices[] = {
    {"Eye", ToolMode::Extract, "Eye Dropper Tool", false, std::nullopt},
    {"ePop", ToolMode::Extract, "Eye Dropper Tool", false, std::nullopt},
    {"SSCommand14", ToolMode::Extract, "Eye Dropper Tool", true, std::nullopt},
};
constexpr auto kCommands = ChoiceCommands<kChoices>();
constexpr PaletteButton kButtons[] = {{"SSCommand14", "Eye-Dropper", "eyedropper", "Eye-Dropper"}};
}  // namespace

ToolDefinition EyeDropperDefinition() {
  // The same pick answers Shift and the right button whatever the tool, and marks the palette cell.
  auto hooks = [](ToolRegistry& registry) {
    registry.PickColour = Pick;
    registry.MarkPaletteCell = Mark_Palette_Cell;
  };
  return {{ToolMode::Extract}, {Pick, nullptr, nullptr}, kCommands, kButtons, hooks};
}

}  // namespace tessaly
