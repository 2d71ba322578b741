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
#include <span>
#include <string_view>
#include <vector>

#include "document/area_effect.h"
#include "document/command_row.h"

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
static_assert(static_cast<std::size_t>(ToolMode::Fill) + 1 == kToolModeCount, "kToolModeCount follows ToolMode");

// Each mode's text, in the order of ToolMode.
inline constexpr std::array<std::string_view, kToolModeCount> kToolModeNames = {
    "", "Zoom", "Draw", "dPaint", "lPaint", "dTtint", "Extract", "Air", "Blur", "Mask", "Box", "Circle", "Text",
    "Line", "Fill"};
static_assert(!kToolModeNames.back().empty(), "every mode has its name");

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

class ToolRegistry;

// One command that chooses a tool: the item that starts it, the tool, the caption written into the
// tool caption (SSPanel3; empty: the caption is left as it is), whether it hides the paint-brush
// options (SSPanel2), and the BrushShaded it sets (none: left as it is).
struct ToolChoice {
  std::string_view Item;
  ToolMode Tool;
  std::string_view Caption;
  bool HidesBrushOptions;
  std::optional<bool> Shaded;
};

// A tool-palette button: its control name, its tooltip, its icon (the drawing
// ":/tessaly/tools/<Icon>.svg" of ui/icons) and what a screen reader says.
struct PaletteButton {
  std::string_view Name;
  std::string_view Tooltip;
  std::string_view Icon;
  std::string_view Accessible;
};

// Everything one tool brings, given by the tool's own file and registered from the one list of
// tools (app/set_up_editor.cpp): the modes it handles, its handlers, the commands that choose it
// (and its other commands), its tool-palette buttons in palette order, and the registry hooks it
// sets. A tool's menu items are rows of the menu table (ui/menus.cpp) naming those commands.
struct ToolDefinition {
  std::vector<ToolMode> Modes;
  ToolHandlers Handlers;
  CommandList Commands;
  std::span<const PaletteButton> Buttons;
  std::function<void(ToolRegistry&)> Hooks;
};

class ToolRegistry {
 public:
  void Register(ToolMode mode, ToolHandlers handlers) { table_[Slot(mode)] = std::move(handlers); }
  const ToolHandlers& For(ToolMode mode) const { return table_[Slot(mode)]; }

  // The colour pick with Shift and the right button, whatever the tool (press and move).
  ToolAction PickColour;
  // Redraws the wireframe overlay (after a release while it is shown).
  EditorAction DrawFrame;
  // The area effects a rectangle drag applies on its release, by AreaAction, on the ordered
  // rectangle AreaX1..AreaX2 x AreaY1..AreaY2: AreaEffects[Slot(effect)] (document/area_effect.h).
  std::array<EditorAction, kAreaEffectCount> AreaEffects;
  EditorAction& AreaEffectFor(AreaEffect effect) { return AreaEffects[tessaly::Slot(effect)]; }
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
