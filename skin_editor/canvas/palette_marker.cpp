/*
 * Moves the marker in the palette display to the cell of the current index and shows that entry's
 * red, green and blue in the text fields.
 */
#include "canvas/palette_marker.h"

#include <string>

#include "document/editor_state.h"
#include "document/host.h"

namespace tessaly {

void Mark_Palette_Cell(EditorState& state, Host& host) {
  constexpr RgbColor kWhite = 0xFFFFFF;
  EditSurface& display = state.Picture2;
  // Inverting the same box twice restores the pixels, so the old marker is erased by drawing it
  // again at its stored position.
  display.Mode = DrawMode::Invert;
  const PaletteTable& palette = state.SkinPalette;
  for (std::size_t n = 0; n < 256; ++n) {
    const PaletteEntry& e = palette[n];
    if (e.Index != state.CurrentIndex) continue;
    // Skipped for the first marker, when there is no box to erase.
    if (state.CellMarked)
      display.Box(state.MarkedCellX, state.MarkedCellY, state.MarkedCellX + 10, state.MarkedCellY + 10, kWhite);
    state.CellMarked = true;
    state.MarkedCellX = e.CellX;
    state.MarkedCellY = e.CellY;
    host.SetControlText(Field::Red, std::to_string(e.R));
    host.SetControlText(Field::Green, std::to_string(e.G));
    host.SetControlText(Field::Blue, std::to_string(e.B));
    display.Box(state.MarkedCellX, state.MarkedCellY, state.MarkedCellX + 10, state.MarkedCellY + 10, kWhite);
    // Only the first matching entry is marked; without a match the old marker and texts stay.
    break;
  }
  display.Mode = DrawMode::Copy;
}

}  // namespace tessaly
