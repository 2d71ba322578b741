// The one command table: every item has at most one row, so the window binds each item once (an
// item bound twice would run its command twice, and a toggle would cancel itself out).
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "app/commands.h"
#include "app/set_up_editor.h"

namespace tessaly {
namespace {

TEST(CommandTable, EveryItemHasOneRow) {
  std::map<std::string_view, int> rows;
  for (const CommandRow& row : AllCommands()) {
    EXPECT_NE(row.Run, nullptr) << row.Item;
    ++rows[row.Item];
  }
  for (const auto& [item, count] : rows) EXPECT_EQ(count, 1) << item;
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// The one tool list: every tool-palette button starts a command of the table, and every mode a
// tool names is registered with handlers (the circle, chosen by its button, is the one mode
// without any).
TEST(ToolList, EveryButtonHasItsCommandAndEveryNamedModeItsHandlers) {
  std::map<std::string_view, int> buttons;
  for (const PaletteButton& b : ToolPaletteButtons()) {
    EXPECT_NE(FindCommand(b.Name), nullptr) << b.Name;
    EXPECT_FALSE(b.Icon.empty()) << b.Name;
    ++buttons[b.Name];
  }
  EXPECT_EQ(buttons.size(), 20u);
  for (const auto& [name, count] : buttons) EXPECT_EQ(count, 1) << name;
  ToolRegistry registry;
  RegisterBuiltinTools(registry);
  for (const ToolDefinition& tool : BuiltinTools()) {
    ASSERT_FALSE(tool.Modes.empty());
    for (ToolMode mode : tool.Modes) {
      const ToolHandlers& h = registry.For(mode);
      EXPECT_TRUE(h.Press || h.Move || h.Release) << ToolModeName(mode);
    }
  }
  EXPECT_TRUE(registry.PickColour && registry.MarkPaletteCell && registry.ToggleProtectedColour && registry.DrawFrame);
}

}  // namespace
}  // namespace tessaly
