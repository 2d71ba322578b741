// The area effects a rectangle drag applies on its release (AreaAction), and the one table of
// them: the effect, the name the editor has always given it, and whether the release repaints the
// canvas after it (the others repaint on their own).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessaly {

enum class AreaEffect : std::uint8_t { None, BlurA, Sharp, Emboss, Light, Tint, Diffuse };
inline constexpr std::size_t kAreaEffectCount = 6;  // the effects, None not counted
static_assert(static_cast<std::size_t>(AreaEffect::Diffuse) == kAreaEffectCount, "kAreaEffectCount follows AreaEffect");

struct AreaEffectRow {
  AreaEffect Effect;
  std::string_view Name;
  bool RepaintsAfter;
};

inline constexpr std::array<AreaEffectRow, kAreaEffectCount> kAreaEffects = {{
    {AreaEffect::BlurA, "BlurA", false},
    {AreaEffect::Sharp, "Sharp", true},
    {AreaEffect::Emboss, "Emboss", false},
    {AreaEffect::Light, "Light", true},
    {AreaEffect::Tint, "Tint", false},
    {AreaEffect::Diffuse, "Diffuse", true},
}};

// The row of an effect (not None): kAreaEffects[Slot(effect)].
constexpr std::size_t Slot(AreaEffect effect) { return static_cast<std::size_t>(effect) - 1; }

constexpr bool AreaEffectRowsInOrder() {
  for (std::size_t i = 0; i < kAreaEffectCount; ++i)
    if (Slot(kAreaEffects[i].Effect) != i || kAreaEffects[i].Name.empty()) return false;
  return true;
}
static_assert(AreaEffectRowsInOrder(), "kAreaEffects has one named row per effect, in the order of AreaEffect");

// The effect's name ("" for None), and the effect of a name.
constexpr std::string_view AreaEffectName(AreaEffect effect) {
  return effect == AreaEffect::None ? std::string_view() : kAreaEffects[Slot(effect)].Name;
}
constexpr std::optional<AreaEffect> AreaEffectNamed(std::string_view name) {
  for (const AreaEffectRow& row : kAreaEffects)
    if (row.Name == name) return row.Effect;
  return std::nullopt;
}

}  // namespace tessaly
