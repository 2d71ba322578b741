#include "effects/effects_registry.h"

namespace tessaly {

// Not built yet: the hooks stay empty and their callers skip them.
void RegisterEffects(ToolRegistry&) {}

}  // namespace tessaly
