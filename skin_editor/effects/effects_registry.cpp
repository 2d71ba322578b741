/*
 * Connects the effect functions to the registry's hooks; area filters are stored by action name,
 * so a chosen command can find its filter.
 */
#include "effects/effects_registry.h"

#include "effects/area_filters.h"
#include "effects/brush_effects.h"

namespace tessaly {

void RegisterEffects(ToolRegistry& registry) {
  registry.AreaEffects["BlurA"] = Blur_Area;
  registry.AreaEffects["Sharp"] = Sharp_Area;
  registry.AreaEffects["Emboss"] = Emboss_Area;
  registry.AreaEffects["Light"] = Light_Area;
  registry.AreaEffects["Tint"] = Tint_Area;
  registry.AreaEffects["Diffuse"] = Diffuse_Area;
  registry.TintArea = Tint_Area;
  // BlurBr takes no host, so the lambda drops it.
  registry.BlurBrush = [](EditorState& state, Host&) { BlurBr(state); };
  registry.AirbrushDab = Airbrush_Dab;
}

}  // namespace tessaly
