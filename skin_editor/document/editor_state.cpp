#include "document/editor_state.h"

#include "canvas/builtin_tools.h"
#include "document/host.h"

namespace tessaly {

EditorState::EditorState() {
  // The palette display has room for 17 rows of squares (entries 256 and 257 land on the 17th).
  Picture2.BackColor = 0xC0C0C0;
  Picture2.Resize(187, 187, Picture2.BackColor);
  Picture3.BackColor = 0;
  Picture3.Resize(16, 16, 0);
  MenuChecked = {{"PALE", true},        {"ActualPixels", false}, {"Mask", false}, {"ToolBar", true},
                 {"fil", true},         {"wF", false},           {"p1", false},   {"p9", true},
                 {"gd", false},         {"gl", true},            {"wiPop", false}, {"Pop1", false},
                 {"Pop9", true}};
  RegisterBuiltinTools(Tools);
}

bool EditorState::SkinSizeHoldable(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSkinSide && height <= kMaxSkinSide &&
         width * height <= kMaxSkinPixels;
}

bool EditorState::RedimSkin(std::int64_t width, std::int64_t height) {
  if (!SkinSizeHoldable(width, height)) return false;
  SkinWidth = static_cast<std::int32_t>(width);
  SkinHeight = static_cast<std::int32_t>(height);
  const std::size_t n = static_cast<std::size_t>(width * height) + kSkinSpare + 1;
  SkinIndex.assign(n, 0);
  UndoIndex.assign(n, 0);
  UndoTaken = false;
  return true;
}

std::int16_t* EditorState::IndexAt(std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= SkinWidth || y >= SkinHeight) return nullptr;
  const std::size_t i = static_cast<std::size_t>(y * SkinWidth + x);
  return i < SkinIndex.size() ? &SkinIndex[i] : nullptr;
}

bool EditorState::IsChecked(const std::string& name) const {
  auto it = MenuChecked.find(name);
  return it != MenuChecked.end() && it->second;
}

void SetChecked(EditorState& state, Host& host, const std::string& name, bool checked) {
  state.MenuChecked[name] = checked;
  host.SetMenuChecked(name, checked);
}

void SetPanelVisible(EditorState& state, Host& host, const std::string& name, bool visible) {
  state.Panel(name).Visible = visible;
  host.SetPanelVisible(name, visible);
}

void ApplyPanel(EditorState& state, Host& host, const std::string& name) {
  const PanelLayout& p = state.Panel(name);
  host.SetPanelGeometry(name, p.Left, p.Top, p.Width, p.Height);
}

void MovePanel(EditorState& state, Host& host, const std::string& name, double left, double top) {
  PanelLayout& p = state.Panel(name);
  p.Left = left;
  p.Top = top;
  host.MovePanel(name, left, top);
}

}  // namespace tessaly
