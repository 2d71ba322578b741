#include "effects/colour_mask.h"

namespace tessaly {

// Not built yet: no handlers, no commands (their items stay disabled).
void RegisterMaskTool(ToolRegistry&) {}
CommandList MaskCommands() { return {}; }

}  // namespace tessaly
