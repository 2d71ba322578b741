// The text tool: placing text with a press, the text panel's render, flip and apply, and the text
// font commands of the toolbar (Bold, Italic, Underline, Font).
#pragma once

#include "document/command_row.h"
#include "document/tools.h"

namespace tessaly {

void RegisterTextTool(ToolRegistry& registry);
CommandList TextToolCommands();

}  // namespace tessaly
