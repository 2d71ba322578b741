#include "canvas/tools/text_tool.h"

namespace tessaly {

// Not built yet: no handlers, no commands (their buttons stay disabled).
void RegisterTextTool(ToolRegistry&) {}
CommandList TextToolCommands() { return {}; }

}  // namespace tessaly
