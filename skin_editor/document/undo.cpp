#include "document/undo.h"

namespace tessaly {

void Take_Undo_Snapshot(EditorState& state) {
  state.UndoIndex = state.SkinIndex;
  state.Picture6.CopyPictureFrom(state.picture1);
  state.UndoTaken = true;
}

void Undo_Click(EditorState& state, Host& host) {
  // A drag in progress ends: its band would outline a rectangle of a picture that is gone.
  const bool band_shown = state.Picture7.HasBand();
  End_Rubber_Band(state);
  if (!state.UndoTaken) {
    if (band_shown) host.RequestRepaint();
    return;
  }
  state.SkinIndex = state.UndoIndex;
  state.picture1.CopyPictureFrom(state.Picture6);
  state.Picture7.Repaint();
  host.RequestRepaint();
}

}  // namespace tessaly
