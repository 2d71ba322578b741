// The brush size: "&1 Pixels" and "&9 Pixels" of the Options menu and their twins in the pop-up.
#include "canvas/tools/paint_tools.h"
#include "document/editor_state.h"

namespace tessaly {

namespace {
void SelectSize(EditorState& state, Host& host, bool one_pixel) {
  SetChecked(state, host, MenuMark::Brush1, one_pixel);
  SetChecked(state, host, MenuMark::Popup1, one_pixel);
  SetChecked(state, host, MenuMark::Brush9, !one_pixel);
  SetChecked(state, host, MenuMark::Popup9, !one_pixel);
  state.BrushSide = one_pixel ? 1 : 3;
  state.BrushSizeCode = one_pixel ? 1 : 2;
}
}  // namespace

// Each item judges by its own check mark in the Options menu: chosen while marked, it selects the
// other size.
void p1_Click(EditorState& state, Host& host) { SelectSize(state, host, !state.IsChecked(MenuMark::Brush1)); }
void p9_Click(EditorState& state, Host& host) { SelectSize(state, host, state.IsChecked(MenuMark::Brush9)); }
void Pop1_Click(EditorState& state, Host& host) { p1_Click(state, host); }
void Pop9_Click(EditorState& state, Host& host) { p9_Click(state, host); }

}  // namespace tessaly
