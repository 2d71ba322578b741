#include "document/tools.h"

namespace tessaly {

namespace {
constexpr std::string_view kNames[kToolModeCount] = {"",    "Zoom", "Draw", "dPaint", "lPaint", "dTtint", "Extract",
                                                     "Air", "Blur", "Mask", "Box",    "Circle", "Text",
                                                     "Line", "Fill"};
}

std::string_view ToolModeName(ToolMode mode) { return kNames[static_cast<std::size_t>(mode)]; }

std::optional<ToolMode> ToolModeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kToolModeCount; ++i)
    if (kNames[i] == name) return static_cast<ToolMode>(i);
  return std::nullopt;
}

}  // namespace tessaly
