#include "canvas/tool_commands.h"

namespace tessaly {

// Not built yet: no commands (their items stay disabled).
CommandList ToolPaletteCommands() { return {}; }

}  // namespace tessaly
