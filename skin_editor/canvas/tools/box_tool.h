// The rectangle tool: the rubber band of a drag, its release (an area effect by AreaAction, or the
// outline, filled or gradient rectangle), and the rectangle and gradient commands.
#pragma once

#include "document/command_row.h"
#include "document/tools.h"

namespace tessaly {

void RegisterRectangleTool(ToolRegistry& registry);
CommandList RectangleToolCommands();

}  // namespace tessaly
