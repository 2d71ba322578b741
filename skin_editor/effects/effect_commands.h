// The effect commands: the Filters menu, the pop-up effect items, the filter bar, the tint-value
// panel and "&Blur Brush".
#pragma once

#include "document/command_row.h"

namespace tessaly {

CommandList EffectCommands();

}  // namespace tessaly
