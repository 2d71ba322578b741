#include "canvas/tools/box_tool.h"

namespace tessaly {

// Not built yet: no handlers, no commands (their menu items stay disabled).
void RegisterRectangleTool(ToolRegistry&) {}
CommandList RectangleToolCommands() { return {}; }

}  // namespace tessaly
