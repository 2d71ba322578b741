// The window-layout part of the editor state: where every panel stands (in twips), whether it is
// shown, the menus' check marks, and the grab of a panel dragged by its title strip.
#pragma once

#include <array>

#include "document/controls.h"

namespace tessaly {

class Host;

// A floating panel or other placed control, in twips.
struct PanelLayout {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  bool Visible = true;
};

struct WindowLayout {
  WindowLayout();

  std::array<PanelLayout, kPanelCount> Panels{};
  std::array<bool, kMenuMarkCount> MenuChecked{};
  double GrabOffsetX = 0, GrabOffsetY = 0;  // twips inside a dragged panel's grab strip

  PanelLayout& Layout(Panel panel) { return Panels[Slot(panel)]; }
  bool IsChecked(MenuMark mark) const { return MenuChecked[Slot(mark)]; }
};

// Sets a menu item's check mark in the state and in the window.
void SetChecked(WindowLayout& layout, Host& host, MenuMark mark, bool checked);
// Shows or hides a panel in the state and in the window.
void SetPanelVisible(WindowLayout& layout, Host& host, Panel panel, bool visible);
// Sends a panel's whole layout (position and size) from the state to the window.
void ApplyPanel(WindowLayout& layout, Host& host, Panel panel);
// Moves a panel (state and window), keeping its size.
void MovePanel(WindowLayout& layout, Host& host, Panel panel, double left, double top);

}  // namespace tessaly
