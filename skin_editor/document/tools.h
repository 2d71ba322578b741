// The canvas tools: the ToolMode vocabulary and the table through which the canvas dispatches
// presses, moves and releases. A tool plugs in by registering its handlers (see
// canvas/builtin_tools.h); a mode with no handlers does nothing.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace tessaly {

class EditorState;
class Host;

enum class ToolMode {
  None,  // empty: the value at start-up
  Zoom,
  Draw,
  dPaint,
  lPaint,
  dTtint,
  Extract,
  Air,
  Blur,
  Mask,
  Box,
  Circle,
  Text,
};
inline constexpr std::size_t kToolModeCount = 13;

// The mode's text as the editor names it ("Zoom", "dTtint" ...; "" for None).
std::string_view ToolModeName(ToolMode mode);
std::optional<ToolMode> ToolModeFromName(std::string_view name);

// Mouse buttons and modifier keys as the canvas events carry them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
inline constexpr int kShiftKey = 1;
inline constexpr int kCtrlKey = 2;
inline constexpr int kAltKey = 4;

// A canvas event: for a press or release Button is the button; for a move it is the set of buttons
// held. Shift is the set of modifier keys. X, Y are canvas units (fractions possible).
struct CanvasEvent {
  int Button = 0;
  int Shift = 0;
  double X = 0;
  double Y = 0;
};

using ToolAction = std::function<void(EditorState&, Host&, const CanvasEvent&)>;

struct ToolHandlers {
  ToolAction Press;    // after the guards, undo snapshot, painting colour and edge guard
  ToolAction Move;     // left button held, after the painting colour and the pointer read-out
  ToolAction Release;  // after the painting colour (the "Box" tool ends its rubber band here and
                       // applies AreaAction's effect or commits the rectangle)
};

class ToolRegistry {
 public:
  void Register(ToolMode mode, ToolHandlers handlers) { table_[Slot(mode)] = std::move(handlers); }
  const ToolHandlers& For(ToolMode mode) const { return table_[Slot(mode)]; }

  // The colour pick with Shift and the right button, whatever the tool (press and move).
  ToolAction PickColour;
  // Redraws the wireframe overlay (after a release while it is shown).
  std::function<void(EditorState&, Host&)> DrawFrame;

 private:
  static std::size_t Slot(ToolMode mode) { return static_cast<std::size_t>(mode); }
  std::array<ToolHandlers, kToolModeCount> table_{};
};

}  // namespace tessaly
