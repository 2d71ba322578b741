// The window's commands in one table: every menu item, pop-up item and button the editor gives a
// procedure, by its designer name. The window binds each item through it; an item without a row
// stays disabled.
#pragma once

#include <string_view>
#include <vector>

#include "document/command_row.h"

namespace tessaly {

// Every command row: the file, edit and view commands here, then each command family's own list.
const std::vector<CommandRow>& AllCommands();
// The row of an item, or nullptr.
const CommandRow* FindCommand(std::string_view item);

// Toolbar "Cut", "Copy" and "Paste": the message "Not Yet.".
inline constexpr const char* kNotYetMessage = "Not Yet.";
void NotYet_Click(EditorState& state, Host& host);

}  // namespace tessaly
