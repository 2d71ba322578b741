// Registers the tools that are built into the canvas dispatch table. A tool plugs in here by adding
// its handlers; a ToolMode left without handlers does nothing when chosen.
#pragma once

#include "document/tools.h"

namespace tessaly {

void RegisterBuiltinTools(ToolRegistry& registry);

}  // namespace tessaly
