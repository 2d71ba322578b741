#include "canvas/tools/paint_tools.h"

namespace tessaly {

// Not built yet: no handlers, no commands (their menu items stay disabled).
void RegisterPaintTools(ToolRegistry&) {}
CommandList PaintToolCommands() { return {}; }

}  // namespace tessaly
