/*
 * Draws and stores single palette cells independently of each other, so a caller that wants both
 * passes the same corner to each, and toggles the palette panel.
 */
#include "document/palette_display.h"

#include "document/colour_match.h"
#include "document/editor_state.h"
#include "document/host.h"

namespace tessaly {

void Draw_Palette_Cell(Surfaces& state, int x, int y, std::int32_t r, std::int32_t g, std::int32_t b) {
  EditSurface& p = state.Picture2;
  DrawMode mode = p.Mode;
  p.Mode = DrawMode::Copy;
  p.FilledBox(x, y, x + 10, y + 10, EntryColour(r, g, b));
  p.Mode = mode;
}

void Store_Palette_Entry(PaletteState& state, int n, int x, int y, std::int32_t r, std::int32_t g, std::int32_t b) {
  if (n < 0 || static_cast<std::size_t>(n) >= PaletteTable::kSize) return;
  // The non-const access moves the table's change counter, which is how the colour matching cache
  // notices the new entry.
  PaletteEntry& e = state.SkinPalette[static_cast<std::size_t>(n)];
  e.R = r;
  e.G = g;
  e.B = b;
  e.Index = static_cast<std::int16_t>(n);
  e.CellX = static_cast<std::int16_t>(x);
  e.CellY = static_cast<std::int16_t>(y);
}

void PALE_Click(EditorState& state, Host& host) {
  // The check mark alone decides: the panel's visibility follows it.
  const bool show = !state.IsChecked(MenuMark::Palette);
  SetPanelVisible(state, host, Panel::Palette, show);
  SetChecked(state, host, MenuMark::Palette, show);
}

}  // namespace tessaly
