// The pixel and brush tools: pencil, paint brush (solid and shaded), tint brush, blur brush,
// airbrush and eye-dropper, the palette marker and the brush-size commands.
#pragma once

#include "document/command_row.h"
#include "document/tools.h"

namespace tessaly {

void RegisterPaintTools(ToolRegistry& registry);
CommandList PaintToolCommands();

}  // namespace tessaly
