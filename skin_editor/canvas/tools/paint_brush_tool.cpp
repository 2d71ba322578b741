// The paint brush ("dPaint", "lPaint"): always a 3 x 3 square centred on the skin point the last
// movement left in AreaX2, AreaY2 (a press does not recompute it). Solid, every pixel gets the
// painting colour; shaded, the edge neighbours get the first shade and the corners the second, each
// pixel with its own palette index. The centre is protected by what the canvas shows under the
// pointer, each neighbour by what picture1 holds there.
#include "canvas/tool_commands.h"
#include "canvas/tools/paint_tools.h"
#include "document/colour_match.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/skin_pixels.h"

namespace tessaly {

namespace {

// The palette index of a colour that some entry shows exactly: its lowest such entry, as every
// match gives it.
std::int32_t IndexOfEntryColour(EditorState& state, RgbColor colour, std::int32_t fallback) {
  const PaletteTable& palette = state.SkinPalette;
  const int entry = state.MatchCache.Lookup(palette, colour);
  return entry < 0 ? fallback : palette[static_cast<std::size_t>(entry)].Index;
}

void Dab(EditorState& state, Host&, const CanvasEvent& ev) {
  const std::int64_t cx = state.AreaX2, cy = state.AreaY2;
  BrushShades shades{state.PaintColor, state.PaintIndex, state.PaintColor, state.PaintIndex};
  if (state.BrushShaded) shades = Brush_Shades(state, state.CurrentTool != ToolMode::lPaint);

  if (!ShowsMaskColour(state, state.Picture7.Point(ev.X, ev.Y)))
    Put_Skin_Pixel(state, cx, cy, state.PaintColor, state.PaintIndex);
  auto paint = [&](std::int64_t x, std::int64_t y, RgbColor colour, std::int32_t index) {
    if (!SkinHas(state, x, y)) return;
    if (ShowsMaskColour(state, state.picture1.Pixel(static_cast<int>(x), static_cast<int>(y)))) return;
    Put_Skin_Pixel(state, x, y, colour, index);
  };
  paint(cx + 1, cy, shades.Edge, shades.EdgeIndex);
  paint(cx - 1, cy, shades.Edge, shades.EdgeIndex);
  paint(cx, cy + 1, shades.Edge, shades.EdgeIndex);
  paint(cx, cy - 1, shades.Edge, shades.EdgeIndex);
  paint(cx - 1, cy - 1, shades.Corner, shades.CornerIndex);
  paint(cx - 1, cy + 1, shades.Corner, shades.CornerIndex);
  paint(cx + 1, cy - 1, shades.Corner, shades.CornerIndex);
  paint(cx + 1, cy + 1, shades.Corner, shades.CornerIndex);
  state.Picture7.NoteSkinChange(cx - 1, cy - 1, cx + 1, cy + 1);
}

}  // namespace

BrushShades Brush_Shades(EditorState& state, bool following) {
  const PaletteTable& palette = state.SkinPalette;
  const RgbColor paint = state.PaintColor;
  BrushShades shades{paint, state.PaintIndex, paint, state.PaintIndex};
  // The painting colour's cell: the first entry that carries its index.
  int cell = -1;
  for (int n = 0; n < 256 && cell < 0; ++n)
    if (palette[static_cast<std::size_t>(n)].Index == state.PaintIndex) cell = n;
  if (cell < 0) return shades;
  const int step = following ? 1 : -1;
  int found = 0;
  for (int n = cell + step; n >= 0 && n < 256 && found < 2; n += step) {
    const PaletteEntry& e = palette[static_cast<std::size_t>(n)];
    const RgbColor colour = EntryColour(e.R, e.G, e.B);
    if (colour == paint || (found == 1 && colour == shades.Edge)) continue;
    if (found == 0) {
      shades.Edge = colour;
      shades.EdgeIndex = IndexOfEntryColour(state, colour, e.Index);
    } else {
      shades.Corner = colour;
      shades.CornerIndex = IndexOfEntryColour(state, colour, e.Index);
    }
    ++found;
  }
  if (found == 1) {
    shades.Corner = shades.Edge;
    shades.CornerIndex = shades.EdgeIndex;
  }
  return shades;
}

namespace {
constexpr ToolChoice kChoices[] = {
    {"pnPop", ToolMode::dPaint, "Paint-Brush", false, false},
    {"SSCommand30", ToolMode::dPaint, "", true, false},
    {"SSCommand31", ToolMode::dPaint, "", true, true},
    {"SSCommand32", ToolMode::lPaint, "", true, true},
};
// The tool palette's button shows the brush options; the Brushes menu's "&Paint Brush" does nothing.
constexpr std::array kOtherCommands = {
    CommandRow{"SSCommand12", SSCommand12_Click},
    CommandRow{"Pbrush", No_Action_Click},
};
constexpr auto kCommands = JoinCommands(ChoiceCommands<kChoices>(), kOtherCommands);
constexpr PaletteButton kButtons[] = {{"SSCommand12", "Paint-Brush ", "paintbrush", "Paint-Brush"}};
}  // namespace

ToolDefinition PaintBrushDefinition() {
  return {{ToolMode::dPaint, ToolMode::lPaint}, {Dab, Dab, nullptr}, kCommands, kButtons, nullptr};
}

}  // namespace tessaly
