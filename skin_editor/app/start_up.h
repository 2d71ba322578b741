// The life of the main window: start-up, resize, panel drops, focus and exit.
#pragma once

#include <string>

#include "document/controls.h"

namespace tessaly {

class EditorState;
class Host;

// The "Quake2.PAL" the editor starts with: the one beside the program (dir), or, when there is none
// and the program is installed, share/tessaly/Quake2.PAL beside its bin folder.
std::string DefaultPaletteFile(const std::string& dir);

// Start-up: status "Ready...", PaletteFile beside the program, the first values of the tool, view
// and colour state, RGB_Color, the canvas sized like picture1, Get_Pal, Get_Header, pending events.
// A step that fails is skipped. The window must have set state.ProgramDirectory before.
void Form_Load(EditorState& state, Host& host);

// Every change of the window's size: panels SSPanel1, SSPanel13, SSPanel2 placed 3275, 2405 and
// 3125 twips left of the right edge, SSPanel15 2000 twips above the bottom; a canvas that is still
// where frmCenter put it centred again in the new size; the canvas repainted.
void Form_Resize(EditorState& state, Host& host);

// The window got the focus: "Refresh Image".
void Form_GotFocus(EditorState& state, Host& host);

// A dragged panel dropped on the window at (x, y) twips: its top-left becomes (x - GrabOffsetX,
// y - GrabOffsetY); the canvas is repainted.
void Form_DragDrop(EditorState& state, Host& host, Panel panel, double x, double y);

// File menu "&Exit": asks "Exit Tessaly?"; Yes ends the program at once. With unsaved changes it
// asks "Save changes to NAME?" instead (Save_Changes_First): the program ends after a save that was
// made or on No.
void Exit_Click(EditorState& state, Host& host);
// The window's close request: the same question as "&Exit"; returns true when the window may close,
// false to cancel the closing.
bool Form_QueryUnload(EditorState& state, Host& host);

}  // namespace tessaly
