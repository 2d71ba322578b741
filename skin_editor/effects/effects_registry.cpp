/*
 * Fills the tool registry with the effect functions, so that its users can call them through
 * hooks.
 */
#include "effects/effects_registry.h"

#include <array>

#include "effects/area_filters.h"
#include "effects/brush_effects.h"

namespace tessaly {

void RegisterEffects(ToolRegistry& registry) {
  // In the order of AreaEffect (document/area_effect.h).
  constexpr std::array<void (*)(EditorState&, Host&), kAreaEffectCount> kAreaEffectCommands = {
      Blur_Area, Sharp_Area, Emboss_Area, Light_Area, Tint_Area, Diffuse_Area};
  for (std::size_t i = 0; i < kAreaEffectCount; ++i) registry.AreaEffects[i] = kAreaEffectCommands[i];
  registry.TintArea = Tint_Area;
  // BlurBr takes only the state, so the lambda accepts the host and drops it to fit the hook.
  registry.BlurBrush = [](EditorState& state, Host&) { BlurBr(state); };
  registry.AirbrushDab = Airbrush_Dab;
}

}  // namespace tessaly
