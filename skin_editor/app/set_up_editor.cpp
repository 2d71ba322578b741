#include "app/set_up_editor.h"

#include "canvas/tools/box_tool.h"
#include "canvas/tools/paint_tools.h"
#include "canvas/tools/text_tool.h"
#include "canvas/tools/zoom_tool.h"
#include "document/editor_state.h"
#include "effects/colour_mask.h"
#include "effects/effects_registry.h"
#include "app/model_commands.h"

namespace tessaly {

void RegisterBuiltinTools(ToolRegistry& registry) {
  registry.Register(ToolMode::Zoom, ZoomTool());
  RegisterPaintTools(registry);
  RegisterRectangleTool(registry);
  RegisterTextTool(registry);
  RegisterMaskTool(registry);
  RegisterEffects(registry);
  // A release redraws the model wireframe while it is shown.
  registry.DrawFrame = Draw_Frame;
}

void SetUpEditor(EditorState& state) { RegisterBuiltinTools(state.Tools); }

}  // namespace tessaly
