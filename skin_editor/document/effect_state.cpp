#include "document/effect_state.h"

namespace tessaly {

EffectState::EffectState() {
  // The 24 high bits of each raw draw, so the sequence is the same with every standard library.
  Rnd = [this] { return static_cast<float>(random_engine_() >> 8) * (1.0f / 16777216.0f); };
}

}  // namespace tessaly
