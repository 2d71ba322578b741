// The commands that choose a tool from the tool palette, the Tools and Brushes menus and the
// pop-up menu, the brush options, the panels' close buttons and toggles, "&Background Color", and
// the colour pick on the palette display.
#pragma once

#include "document/command_row.h"

namespace tessaly {

CommandList ToolPaletteCommands();

}  // namespace tessaly
