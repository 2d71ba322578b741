#include "effects/effect_commands.h"

namespace tessaly {

// Not built yet: no commands (their items stay disabled).
CommandList EffectCommands() { return {}; }

}  // namespace tessaly
