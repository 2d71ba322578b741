/*
 * Keeps the stored layout and the window in step: the setters write the state and then pass the
 * same values to the host, while ApplyPanel only sends what is stored.
 */
#include "document/window_layout.h"

#include "document/host.h"

namespace tessaly {

WindowLayout::WindowLayout() {
  // Sets the state alone, with no host call; the marks not listed start unchecked.
  for (MenuMark m :
       {MenuMark::Palette, MenuMark::ToolBar, MenuMark::FilterBar, MenuMark::Brush9, MenuMark::GradientLight})
    MenuChecked[Slot(m)] = true;
}

void SetChecked(WindowLayout& layout, Host& host, MenuMark mark, bool checked) {
  layout.MenuChecked[Slot(mark)] = checked;
  host.SetMenuChecked(mark, checked);
}

void SetPanelVisible(WindowLayout& layout, Host& host, Panel panel, bool visible) {
  layout.Layout(panel).Visible = visible;
  host.SetPanelVisible(panel, visible);
}

void ApplyPanel(WindowLayout& layout, Host& host, Panel panel) {
  const PanelLayout& p = layout.Layout(panel);
  host.SetPanelGeometry(panel, p.Left, p.Top, p.Width, p.Height);
}

void MovePanel(WindowLayout& layout, Host& host, Panel panel, double left, double top) {
  PanelLayout& p = layout.Layout(panel);
  p.Left = left;
  p.Top = top;
  host.MovePanel(panel, left, top);
}

}  // namespace tessaly
