// Plugs the area effects, the tint step, the blur-brush and airbrush dabs into the canvas's tool
// registry (document/tools.h).
#pragma once

#include "document/tools.h"

namespace tessaly {

void RegisterEffects(ToolRegistry& registry);

}  // namespace tessaly
