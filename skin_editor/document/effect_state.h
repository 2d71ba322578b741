// The effects part of the editor state: the area action a rectangle drag applies, the effects'
// working copy and their random source.
#pragma once

#include <functional>
#include <random>

#include "document/area_effect.h"
#include "document/effect_buffer.h"

namespace tessaly {

struct EffectState {
  EffectState();
  EffectState(const EffectState&) = delete;  // Rnd draws from this object's own engine
  EffectState& operator=(const EffectState&) = delete;

  AreaEffect AreaAction = AreaEffect::None;  // the effect the next rectangle drag applies
  EffectScratch EffectBuffer;  // the effects' working copy
  // The effects' random source: uniform values in [0, 1), the same sequence at every start.
  std::function<float()> Rnd;

 private:
  std::mt19937 random_engine_;
};

}  // namespace tessaly
