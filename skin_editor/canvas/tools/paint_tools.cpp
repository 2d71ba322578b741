#include "canvas/tools/paint_tools.h"

#include <array>

#include "canvas/palette_marker.h"
#include "document/editor_state.h"

namespace tessaly {

bool ShowsMaskColour(const EditorState& state, RgbColor colour) {
  return state.MaskColor.has_value() && colour == *state.MaskColor;
}

void RegisterPaintTools(ToolRegistry& registry) {
  registry.Register(ToolMode::Draw, PencilTool());
  registry.Register(ToolMode::dPaint, PaintBrushTool());
  registry.Register(ToolMode::lPaint, PaintBrushTool());
  registry.Register(ToolMode::dTtint, TintBrushTool());
  registry.Register(ToolMode::Blur, BlurBrushTool());
  registry.Register(ToolMode::Air, AirbrushTool());
  registry.Register(ToolMode::Extract, EyeDropperTool());
  registry.PickColour = [](EditorState& state, Host& host, const CanvasEvent& ev) {
    Pick_Colour(state, host, ev.X, ev.Y);
  };
  registry.MarkPaletteCell = Mark_Palette_Cell;
}

void oneDab_Click(EditorState& state, Host& host) {
  state.OneDabPerEvent = !state.OneDabPerEvent;
  SetChecked(state, host, MenuMark::OneDab, state.OneDabPerEvent);
}

namespace {
constexpr std::array kPaintToolCommands = {
    CommandRow{"oneDab", oneDab_Click},
    CommandRow{"p1", p1_Click},
    CommandRow{"p9", p9_Click},
    CommandRow{"Pop1", Pop1_Click},
    CommandRow{"Pop9", Pop9_Click},
};
}  // namespace

CommandList PaintToolCommands() { return kPaintToolCommands; }

}  // namespace tessaly
