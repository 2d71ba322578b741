#include "document/editor_state.h"

#include "document/host.h"

namespace tessaly {

EditorState::EditorState() {
  picture1.Resize(kStartCanvasSide, kStartCanvasSide, 0);
  Picture2.BackColor = 0;
  Picture2.Resize(kPaletteDisplayWidth, kPaletteDisplayHeight, Picture2.BackColor);
  Picture3.BackColor = 0;
  Picture3.Resize(16, 16, 0);
  // The text tool's preview and its mirror source, black, at their full 233 x 99 pixels.
  Picture25.Resize(233, 99, 0);
  Picture16.Resize(233, 99, 0);
  for (MenuMark m :
       {MenuMark::Palette, MenuMark::ToolBar, MenuMark::FilterBar, MenuMark::Brush9, MenuMark::GradientLight})
    MenuChecked[Slot(m)] = true;
  // The 24 high bits of each raw draw, so the sequence is the same with every standard library.
  Rnd = [this] { return static_cast<float>(random_engine_() >> 8) * (1.0f / 16777216.0f); };
}

bool EditorState::SkinSizeHoldable(std::int64_t width, std::int64_t height) {
  // The rows a PCX load adds below the image do not count against the pixel limit.
  return width > 0 && height > 0 && width <= kMaxSkinSide && height <= kMaxSkinSide &&
         width * height <= kMaxSkinPixels + kRowsBelowImage * width;
}

bool EditorState::RedimSkin(std::int64_t width, std::int64_t height) {
  if (!SkinSizeHoldable(width, height)) return false;
  SkinWidth = static_cast<std::int32_t>(width);
  SkinHeight = static_cast<std::int32_t>(height);
  const std::size_t n = static_cast<std::size_t>(width * height) + kSkinSpare + 1;
  // The old skin's buffers go before the new ones are made, so that two skins are never held.
  std::vector<std::int16_t>().swap(SkinIndex);
  std::vector<std::int16_t>().swap(UndoIndex);
  SkinIndex.assign(n, 0);
  // The undo copy is made by the first press (Take_Undo_Snapshot); until then there is nothing to
  // undo and no copy is held.
  UndoTaken = false;
  return true;
}

std::int16_t* EditorState::IndexAt(std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= SkinWidth || y >= SkinHeight) return nullptr;
  const std::size_t i = static_cast<std::size_t>(y * SkinWidth + x);
  return i < SkinIndex.size() ? &SkinIndex[i] : nullptr;
}

void Erase_Array(EditorState& state) {
  state.WireST.clear();
  state.WireTris.clear();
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

void SetChecked(EditorState& state, Host& host, MenuMark mark, bool checked) {
  state.MenuChecked[Slot(mark)] = checked;
  host.SetMenuChecked(mark, checked);
}

void SetPanelVisible(EditorState& state, Host& host, Panel panel, bool visible) {
  state.Layout(panel).Visible = visible;
  host.SetPanelVisible(panel, visible);
}

void ApplyPanel(EditorState& state, Host& host, Panel panel) {
  const PanelLayout& p = state.Layout(panel);
  host.SetPanelGeometry(panel, p.Left, p.Top, p.Width, p.Height);
}

void MovePanel(EditorState& state, Host& host, Panel panel, double left, double top) {
  PanelLayout& p = state.Layout(panel);
  p.Left = left;
  p.Top = top;
  host.MovePanel(panel, left, top);
}

}  // namespace tessaly
