// The colour masks: the protected colour the painting tools leave alone, and the colour-replace
// mask with its tool, preview panel and apply commands.
#pragma once

#include "document/command_row.h"
#include "document/tools.h"

namespace tessaly {

void RegisterMaskTool(ToolRegistry& registry);
CommandList MaskCommands();

}  // namespace tessaly
