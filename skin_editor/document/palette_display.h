// Drawing and storing palette cells on the palette display (Picture2), and the View menu's
// "&Palette". The file loaders (Get_Pal, Get_PSPal) live in app/palette_commands.h.
#pragma once

#include <cstdint>

#include "document/palette_table.h"

namespace tessaly {

class EditorState;
struct PaletteState;
struct Surfaces;
class Host;

// Draws the filled square of a cell at (x, y) on Picture2 in the colour (components limited to
// 0..255), in copy mode, without clearing anything first.
void Draw_Palette_Cell(Surfaces& state, int x, int y, std::int32_t r, std::int32_t g, std::int32_t b);

// Stores entry n (0..257) as a loader does: (R, G, B, Index n, CellX x, CellY y). Draws nothing
// (the loaders draw the square first, see Draw_Palette_Cell). Entries beyond 900 are ignored.
void Store_Palette_Entry(PaletteState& state, int n, int x, int y, std::int32_t r, std::int32_t g, std::int32_t b);

// View menu "&Palette": shows or hides the palette panel (SSPanel1) and toggles the check mark.
void PALE_Click(EditorState& state, Host& host);

}  // namespace tessaly
