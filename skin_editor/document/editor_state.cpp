#include "document/editor_state.h"

namespace tessaly {

bool EditorState::RedimSkin(std::int64_t width, std::int64_t height) {
  // The snapshot of the skin shown before goes first, so that two skins are never held.
  if (!SkinImage::SkinSizeHoldable(width, height)) return false;
  std::vector<std::int16_t>().swap(UndoIndex);
  // The undo copy is made by the first press (Take_Undo_Snapshot); until then there is nothing to
  // undo and no copy is held.
  UndoTaken = false;
  return SkinImage::RedimSkin(width, height);
}

void On_Skin_Replaced(EditorState& state) {
  End_Rubber_Band(state);
  state.MaskPixels.clear();
  state.MaskCount = 0;
  state.MaskCursor = 0;
  state.Picture26.Clear();
}

void End_Rubber_Band(EditorState& state) {
  state.Picture7.ClearBand();
  state.BandEndX = -1;
  state.BandEndY = -1;
  state.BandActive = false;
  state.DragStarted = false;
}

}  // namespace tessaly
