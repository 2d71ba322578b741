#include "document/editor_state.h"

namespace tessaly {

bool EditorState::RedimSkin(std::int64_t width, std::int64_t height) {
  if (!SkinImage::SkinSizeHoldable(width, height)) return false;
  // The steps of the skin shown before go first, so that their memory and the new skin's are never
  // held together.
  History.Clear();
  ArchiveSource.reset();  // a skin loaded or made anew is no archive's member, until its open says so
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
