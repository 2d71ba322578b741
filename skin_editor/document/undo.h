// Single-level undo: one snapshot of SkinIndex (in UndoIndex) and of picture1 (in Picture6).
#pragma once

#include "document/editor_state.h"
#include "document/host.h"

namespace tessaly {

// Takes the snapshot (the canvas press does this before the tool acts).
void Take_Undo_Snapshot(EditorState& state);

// Edit menu "&Undo": SkinIndex := UndoIndex, picture1 := Picture6, the canvas repainted from it.
// Before the first snapshot after a load there is nothing to go back to, and it changes nothing.
void Undo_Click(EditorState& state, Host& host);

}  // namespace tessaly
