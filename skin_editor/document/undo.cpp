#include "document/undo.h"

namespace tessaly {

void Take_Undo_Snapshot(EditorState& state) {
  state.UndoIndex = state.SkinIndex;
  state.Picture6.CopyPictureFrom(state.picture1);
  state.UndoTaken = true;
}

void Undo_Click(EditorState& state, Host& host) {
  if (!state.UndoTaken) return;
  state.SkinIndex = state.UndoIndex;
  state.picture1.CopyPictureFrom(state.Picture6);
  state.Picture7.Repaint();
  host.RequestRepaint();
}

}  // namespace tessaly
