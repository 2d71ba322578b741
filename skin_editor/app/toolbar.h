// The toolbar (tbToolBar): its 15 positions from left to right, each a keyed button with its
// tooltip and the command it starts, or a separator.
#pragma once

#include <array>
#include <string_view>

namespace tessaly {

struct ToolbarButton {
  int Position = 0;      // 1..15
  std::string_view Key;  // empty: a separator
  std::string_view Tooltip;
  std::string_view Command;  // the command row (app/commands.h) a click runs
  bool Toggle = false;       // shown pressed or raised by the editor (Bold, Italic, Underline)
};

inline constexpr std::array<ToolbarButton, 15> kToolbar = {{
    {1, "New", "New Skin", "NewSkin"},
    {2, "Open", "Open Skin", "pcxIm"},
    {3, "Save", "Save Skin", "ex"},
    {4, "", "", ""},
    {5, "Print", "Print Skin", "p"},
    {6, "", "", ""},
    {7, "Cut", "Cut", "NotYet"},
    {8, "Copy", "Copy", "NotYet"},
    {9, "Paste", "Paste", "NotYet"},
    {10, "", "", ""},
    {11, "Bold", "Bold", "tbBold", true},
    {12, "Italic", "Italic", "tbItalic", true},
    {13, "Underline", "Underline", "tbUnderline", true},
    {14, "", "", ""},
    {15, "Font", "Change/Select Font", "tbFont"},
}};
constexpr bool ToolbarComplete() {
  for (std::size_t i = 0; i < kToolbar.size(); ++i)
    if (kToolbar[i].Position != static_cast<int>(i) + 1) return false;
  return true;
}
static_assert(ToolbarComplete(), "one toolbar row per position, in order");

}  // namespace tessaly
