// The canvas tools: the ToolMode vocabulary and the table through which the canvas dispatches
// presses, moves and releases, with the hooks through which tools reach the effects and the
// palette marker. Every tool is registered once, by SetUpEditor (app/set_up_editor.h); a mode with
// no handlers does nothing, and a hook left empty is skipped by its caller.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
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
  Circle,  // the ellipse, outline or filled (EllipseFilled)
  Text,
  Line,
  Fill,  // the flood fill
};
inline constexpr std::size_t kToolModeCount = 15;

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
using EditorAction = std::function<void(EditorState&, Host&)>;
// An effect on a skin point (the airbrush dab at its centre).
using PointAction = std::function<void(EditorState&, Host&, std::int64_t x, std::int64_t y)>;

struct ToolHandlers {
  ToolAction Press;    // after the guards, undo snapshot, painting colour and edge guard
  ToolAction Move;     // left button held, after the painting colour and the pointer read-out
  ToolAction Release;  // after the painting colour
};

class ToolRegistry {
 public:
  void Register(ToolMode mode, ToolHandlers handlers) { table_[Slot(mode)] = std::move(handlers); }
  const ToolHandlers& For(ToolMode mode) const { return table_[Slot(mode)]; }

  // The colour pick with Shift and the right button, whatever the tool (press and move).
  ToolAction PickColour;
  // Redraws the wireframe overlay (after a release while it is shown).
  EditorAction DrawFrame;
  // The area effects a rectangle drag applies on its release, by AreaAction ("BlurA", "Sharp",
  // "Emboss", "Light", "Tint", "Diffuse"), on the ordered rectangle AreaX1..AreaX2 x AreaY1..AreaY2.
  std::map<std::string, EditorAction, std::less<>> AreaEffects;
  // The tint step on the rectangle AreaX1..AreaX2 x AreaY1..AreaY2 (the tint brush).
  EditorAction TintArea;
  // One blur-brush dab at (BrushX, BrushY).
  EditorAction BlurBrush;
  // One airbrush dab at a skin point (after the caller's mask test).
  PointAction AirbrushDab;
  // Marks the palette cell of CurrentIndex on the palette display.
  EditorAction MarkPaletteCell;
  // Switches the protected colour on for CurrentColor, or off (the right button on the palette).
  EditorAction ToggleProtectedColour;

 private:
  static std::size_t Slot(ToolMode mode) { return static_cast<std::size_t>(mode); }
  std::array<ToolHandlers, kToolModeCount> table_{};
};

}  // namespace tessaly
