#include "canvas/tool_commands.h"

#include <cmath>

#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/host.h"

namespace tessaly {

namespace {

constexpr std::array kRows = {
    CommandRow{"SSCommand27", SSCommand27_Click}, CommandRow{"SSCommand11", SSCommand11_Click},
    CommandRow{"SSCommand8", SSCommand8_Click},   CommandRow{"ToolBar", ToolBar_Click},
    CommandRow{"bcolor", bcolor_Click},
};

void ClosePanel(EditorState& state, Host& host, Panel panel, MenuMark mark) {
  SetPanelVisible(state, host, panel, false);
  SetChecked(state, host, mark, false);
}

// Whether (x, y) of the palette display lies on the marker's outline, which shows the cell's
// border inverted.
bool OnMarker(const EditorState& state, int x, int y) {
  if (!state.CellMarked) return false;
  const int left = state.MarkedCellX, top = state.MarkedCellY;
  const int right = left + 10, bottom = top + 10;
  if (x < left || x > right || y < top || y > bottom) return false;
  return x == left || x == right || y == top || y == bottom;
}

}  // namespace

void Choose_Tool(EditorState& state, Host& host, const ToolChoice& choice) {
  state.CurrentTool = choice.Tool;
  if (!choice.Caption.empty()) host.SetControlText(Field::ToolCaption, std::string(choice.Caption));
  if (choice.HidesBrushOptions) SetPanelVisible(state, host, Panel::BrushOptions, false);
  if (choice.Shaded) state.BrushShaded = *choice.Shaded;
}

void SSCommand12_Click(EditorState& state, Host& host) {
  const PanelLayout& palette = state.Layout(Panel::ToolPalette);
  MovePanel(state, host, Panel::BrushOptions, palette.Left + 800, palette.Top + 200);
  SetPanelVisible(state, host, Panel::BrushOptions, true);
  host.SetControlText(Field::ToolCaption, "Painting Tool");
}

void SSCommand27_Click(EditorState& state, Host& host) {
  ClosePanel(state, host, Panel::ToolPalette, MenuMark::ToolBar);
}
void SSCommand11_Click(EditorState& state, Host& host) {
  ClosePanel(state, host, Panel::ActualPixels, MenuMark::ActualPixels);
}
void SSCommand8_Click(EditorState& state, Host& host) { ClosePanel(state, host, Panel::Palette, MenuMark::Palette); }

void ToolBar_Click(EditorState& state, Host& host) {
  const bool show = !state.IsChecked(MenuMark::ToolBar);
  SetPanelVisible(state, host, Panel::ToolPalette, show);
  SetChecked(state, host, MenuMark::ToolBar, show);
}

void bcolor_Click(EditorState& state, Host& host) {
  const std::optional<RgbColor> chosen = host.ColorDialog(0);
  if (!chosen) return;
  host.SetControlColor(Picture::Window, *chosen);
  if (state.Tools.DrawFrame) state.Tools.DrawFrame(state, host);
}

void Picture2_MouseDown(EditorState& state, Host& host, int button, int, double x, double y) {
  host.RefreshControl(Picture::PaletteDisplay);
  RgbColor shown = state.Picture2.Point(x, y);
  if (shown == kNoPixel) return;
  // The same floor the read used, so the marker test looks at the pixel that was read.
  if (OnMarker(state, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)))) shown ^= 0xFFFFFF;
  state.CurrentColor = shown;
  state.WorkColor = shown;
  Temp_Color_Check(state);
  state.CurrentColor = state.WorkColor;
  host.SetControlColor(Picture::Swatch, state.CurrentColor);
  RGB_Color(state, host);
  if (state.Tools.MarkPaletteCell) state.Tools.MarkPaletteCell(state, host);
  state.Picture2.Visible = true;
  host.RefreshControl(Picture::PaletteDisplay);
  if (button == kRightButton && state.Tools.ToggleProtectedColour) state.Tools.ToggleProtectedColour(state, host);
}

void Picture2_MouseUp(EditorState& state, Host& host, int, int, double, double) {
  SetPanelVisible(state, host, Panel::MaskIndicator, false);
}

void No_Action_Click(EditorState&, Host&) {}

CommandList ToolPaletteCommands() { return kRows; }

}  // namespace tessaly
