// The blur brush ("Blur"): a blur dab (the registry's BlurBrush) centred on the pointer's skin
// point. No mask test. Its commands belong to the effect commands.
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
  state.BrushX = sx;
  state.BrushY = sy;
  // The dab changes picture1 only in its square (one or two pixels around the centre, as the
  // brush size says): the canvas repaints that, not the whole view.
  const std::int64_t r = BlurDabReach(state);
  state.Picture7.NoteSkinChange(sx - r, sy - r, sx + r, sy + r);
  if (state.Tools.BlurBrush) state.Tools.BlurBrush(state, host);
}
}  // namespace

namespace {
// The Brushes menu's "&Blur Brush" and the pop-up's "Blur-Brush" are effect commands
// (effects/effect_commands.h): they also set the blur's options.
constexpr ToolChoice kChoices[] = {{"SSCommand16", ToolMode::Blur, "Blurring Brush Tool", true, std::nullopt}};
constexpr auto kCommands = ChoiceCommands<kChoices>();
constexpr PaletteButton kButtons[] = {{"SSCommand16", "Blur", "blur", "Blur Brush"}};
}  // namespace

ToolDefinition BlurBrushDefinition() { return {{ToolMode::Blur}, {Dab, Dab, nullptr}, kCommands, kButtons, nullptr}; }

}  // namespace tessaly
