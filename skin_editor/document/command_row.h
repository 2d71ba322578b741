// A command of the window: the designer name of the menu item, pop-up item or button that starts
// it, and the procedure it runs. Each command family lists its rows; app/commands.h joins them into
// the one table through which the window binds its items.
#pragma once

#include <span>
#include <string_view>

namespace tessaly {

class EditorState;
class Host;

struct CommandRow {
  std::string_view Item;
  void (*Run)(EditorState&, Host&);
};

using CommandList = std::span<const CommandRow>;

}  // namespace tessaly
