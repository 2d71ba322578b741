#include "app/set_up_editor.h"

#include <array>

#include "app/model_commands.h"
#include "canvas/tools/box_tool.h"
#include "canvas/tools/paint_tools.h"
#include "canvas/tools/shape_tools.h"
#include "canvas/tools/text_tool.h"
#include "canvas/tools/zoom_tool.h"
#include "document/editor_state.h"
#include "effects/colour_mask.h"
#include "effects/effects_registry.h"

namespace tessaly {

namespace {

// The tools, in tool-palette order. A new tool is its own file (its handlers, the commands that
// choose it, its palette button with its icon name) and one line here.
constexpr std::array kToolList = {
    ZoomDefinition,  EyeDropperDefinition, PencilDefinition, PaintBrushDefinition, AirbrushDefinition,
    BlurBrushDefinition, MaskDefinition,   TextDefinition,   RectangleDefinition,  TintBrushDefinition,
    ShapeDefinition,     FillDefinition,
};

// The pan buttons end the tool palette (canvas/view.h has their commands).
constexpr PaletteButton kPanButtons[] = {
    {"SSCommand21", "Pan Some", "pan_some", "Pan Some"}, {"SSCommand22", "Pan Alot", "pan_alot", "Pan Alot"},
    {"SSCommand23", "Left", "left", "Pan Left"},         {"SSCommand24", "Right", "right", "Pan Right"},
    {"SSCommand25", "Up", "up", "Pan Up"},               {"SSCommand26", "Down", "down", "Pan Down"},
};

}  // namespace

const std::vector<ToolDefinition>& BuiltinTools() {
  static const std::vector<ToolDefinition> tools = [] {
    std::vector<ToolDefinition> all;
    for (auto define : kToolList) all.push_back(define());
    return all;
  }();
  return tools;
}

void RegisterBuiltinTools(ToolRegistry& registry) {
  for (const ToolDefinition& tool : BuiltinTools()) {
    for (ToolMode mode : tool.Modes) registry.Register(mode, tool.Handlers);
    if (tool.Hooks) tool.Hooks(registry);
  }
  RegisterEffects(registry);
  // A release redraws the model wireframe while it is shown.
  registry.DrawFrame = Draw_Frame;
}

std::vector<CommandRow> BuiltinToolCommands() {
  std::vector<CommandRow> rows;
  for (const ToolDefinition& tool : BuiltinTools()) rows.insert(rows.end(), tool.Commands.begin(), tool.Commands.end());
  return rows;
}

std::vector<PaletteButton> ToolPaletteButtons() {
  std::vector<PaletteButton> buttons;
  for (const ToolDefinition& tool : BuiltinTools()) buttons.insert(buttons.end(), tool.Buttons.begin(), tool.Buttons.end());
  buttons.insert(buttons.end(), std::begin(kPanButtons), std::end(kPanButtons));
  return buttons;
}

void SetUpEditor(EditorState& state) { RegisterBuiltinTools(state.Tools); }

}  // namespace tessaly
