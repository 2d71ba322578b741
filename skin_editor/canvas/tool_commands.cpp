/*
 * Turns clicks on the tool palette, the panels and the palette display into changes of
 * EditorState, and mirrors them on the Host's controls. A press on the display and the typed
 * colour fields share one path, Take_Colour, so both end in a colour matched to the palette. A
 * double click instead edits the palette entry and rewrites the skin pixels that use it. The hooks
 * in state.Tools are optional: each is tested before its call, and an unset one is skipped.
 */
#include "canvas/tool_commands.h"

#include <algorithm>

#include <cmath>

#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/palette_display.h"
#include "document/skin_pixels.h"
#include "document/undo.h"

namespace tessaly {

namespace {

constexpr std::array kRows = {
    CommandRow{"SSCommand27", SSCommand27_Click}, CommandRow{"SSCommand11", SSCommand11_Click},
    CommandRow{"SSCommand8", SSCommand8_Click},   CommandRow{"ToolBar", ToolBar_Click},
    CommandRow{"bcolor", bcolor_Click},
};

// The panel and its check mark change together because ToolBar_Click decides from the mark alone
// whether to show or hide.
void ClosePanel(EditorState& state, Host& host, Panel panel, MenuMark mark) {
  SetPanelVisible(state, host, panel, false);
  SetChecked(state, host, mark, false);
}

// Whether (x, y) of the palette display lies on the marker's outline, which shows the cell's
// border inverted.
bool OnMarker(const EditorState& state, int x, int y) {
  // Without a marker the stored cell position means nothing.
  if (!state.CellMarked) return false;
  const int left = state.MarkedCellX, top = state.MarkedCellY;
  // Both ends are inclusive, as a cell is 11 pixels wide: a marker at 20 has its edges at 20 and
  // 30.
  const int right = left + 10, bottom = top + 10;
  if (x < left || x > right || y < top || y > bottom) return false;
  return x == left || x == right || y == top || y == bottom;
}

}  // namespace

// An empty caption or an unset Shaded keeps the present value, so a choice can switch tools
// without touching either.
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
  // After a close button has cleared the mark, the next click therefore shows the palette again.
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

namespace {

// The colour becomes the current one as the palette holds it (Temp_Color_Check): shown in the
// swatch and the R/G/B fields, and its palette cell marked.
void Take_Colour(EditorState& state, Host& host, RgbColor colour) {
  // Temp_Color_Check works on WorkColor in place: the wanted colour goes in and the matched one is
  // read back.
  state.WorkColor = colour;
  Temp_Color_Check(state);
  state.CurrentColor = state.WorkColor;
  host.SetControlColor(Picture::Swatch, state.CurrentColor);
  RGB_Color(state, host);
  if (state.Tools.MarkPaletteCell) state.Tools.MarkPaletteCell(state, host);
}

}  // namespace

void Picture2_MouseDown(EditorState& state, Host& host, int button, int, double x, double y) {
  host.RefreshControl(Picture::PaletteDisplay);
  RgbColor shown = state.Picture2.Point(x, y);
  // Leaves before any state changes, so a right press off the picture doesn't toggle the protected
  // colour either.
  if (shown == kNoPixel) return;
  // The same floor the read used, so the marker test looks at the pixel that was read.
  if (OnMarker(state, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)))) shown ^= 0xFFFFFF;
  // On the outline, a shown 0xFFFF00 has been turned back into the cell's 0x0000FF by now.
  Take_Colour(state, host, shown);
  state.Picture2.Visible = true;
  host.RefreshControl(Picture::PaletteDisplay);
  // Comes after the pick, so that the colour protected is the one just chosen.
  if (button == kRightButton && state.Tools.ToggleProtectedColour) state.Tools.ToggleProtectedColour(state, host);
}

void Colour_Fields_Entered(EditorState& state, Host& host, int red, int green, int blue) {
  // For example, 300, -5, 128 is matched as 255, 0, 128.
  Take_Colour(state, host, MakeRgb(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255)));
  host.RefreshControl(Picture::PaletteDisplay);
}

void Picture2_DblClick(EditorState& state, Host& host, double x, double y) {
  const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
  const PaletteTable& palette = state.SkinPalette;
  int n = -1;
  for (int k = 0; k < 256 && n < 0; ++k) {
    const PaletteEntry& e = palette[static_cast<std::size_t>(k)];
    // Entries whose Index differs from their slot are passed over, and the first cell hit ends the
    // search.
    if (e.Index == k && px >= e.CellX && px <= e.CellX + 10 && py >= e.CellY && py <= e.CellY + 10) n = k;
  }
  if (n < 0) return;
  // A copy, so the cell position and old colour stay fixed while the slot is rewritten.
  const PaletteEntry entry = palette[static_cast<std::size_t>(n)];
  const RgbColor before = EntryColour(entry.R, entry.G, entry.B);
  const std::optional<RgbColor> chosen = host.ColorDialog(before);
  // Choosing the same colour again adds no step to the history.
  if (!chosen || *chosen == before) return;
  const RgbColor c = *chosen;
  {
    HistoryStep step(state);
    // Must precede the two calls below, which overwrite what Undo has to give back.
    Record_Palette(state);
    Draw_Palette_Cell(state, entry.CellX, entry.CellY, RedOf(c), GreenOf(c), BlueOf(c));
    Store_Palette_Entry(state, n, entry.CellX, entry.CellY, RedOf(c), GreenOf(c), BlueOf(c));
    // Every pixel of that index shows the entry's new colour.
    for (std::int64_t y0 = 0; y0 < state.SkinHeight; ++y0) {
      const std::int16_t* row = state.IndexAt(0, y0);
      if (!row) continue;
      // Equal neighbours are written as one run: with n = 7, a row 5 7 7 7 2 gives one call for
      // columns 1 to 3, and the scan resumes at 4.
      for (std::int64_t x0 = 0; x0 < state.SkinWidth;) {
        if (row[x0] != n) {
          ++x0;
          continue;
        }
        std::int64_t x1 = x0;
        while (x1 + 1 < state.SkinWidth && row[x1 + 1] == n) ++x1;
        Put_Skin_Run(state, y0, x0, x1, c, n, std::nullopt);
        x0 = x1 + 1;
      }
    }
  }
  // The swatch and fields follow only if they were showing the colour just replaced.
  if (state.CurrentColor == before) {
    state.CurrentColor = c;
    host.SetControlColor(Picture::Swatch, c);
    RGB_Color(state, host);
  }
  if (state.Tools.MarkPaletteCell) state.Tools.MarkPaletteCell(state, host);
  host.RefreshControl(Picture::PaletteDisplay);
  state.Picture7.Repaint();
  host.RequestRepaint();
}

void Picture2_MouseUp(EditorState& state, Host& host, int, int, double, double) {
  SetPanelVisible(state, host, Panel::MaskIndicator, false);
}

void No_Action_Click(EditorState&, Host&) {}

CommandList ToolPaletteCommands() { return kRows; }

}  // namespace tessaly
