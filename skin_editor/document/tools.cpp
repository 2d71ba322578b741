/*
 * Maps tool modes to names and back through one table indexed by enum value.
 */
#include "document/tools.h"

namespace tessaly {

std::string_view ToolModeName(ToolMode mode) { return kToolModeNames[static_cast<std::size_t>(mode)]; }

std::optional<ToolMode> ToolModeFromName(std::string_view name) {
  // Case matters: "Zoom" matches at index 1, "zoom" nowhere.
  for (std::size_t i = 0; i < kToolModeCount; ++i)
    if (kToolModeNames[i] == name) return static_cast<ToolMode>(i);
  return std::nullopt;
}

}  // namespace tessaly
