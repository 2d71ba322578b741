// The effects part of the editor state: the area action a rectangle drag applies, the effects'
// working copy and their random source.
#pragma once

#include <functional>
#include <random>
#include <string>

#include "document/effect_buffer.h"

namespace tessaly {

struct EffectState {
  EffectState();
  EffectState(const EffectState&) = delete;  // Rnd draws from this object's own engine
  EffectState& operator=(const EffectState&) = delete;

  std::string AreaAction;     // "BlurA", "Sharp", "Emboss", "Light", "Tint", "Diffuse" or empty
  EffectScratch EffectBuffer;  // the effects' working copy
  // The effects' random source: uniform values in [0, 1), the same sequence at every start.
  std::function<float()> Rnd;

 private:
  std::mt19937 random_engine_;
};

}  // namespace tessaly
