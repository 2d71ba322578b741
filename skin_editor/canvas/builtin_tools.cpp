#include "canvas/builtin_tools.h"

#include "canvas/canvas.h"
#include "model/wireframe.h"

namespace tessaly {

void RegisterBuiltinTools(ToolRegistry& registry) {
  // The zoom tool reacts to the left (in) and right (out) button only; the press then centres the
  // canvas.
  registry.Register(ToolMode::Zoom, ToolHandlers{
                                        [](EditorState& state, Host& host, const CanvasEvent& ev) {
                                          if (ev.Button == kLeftButton) Zoom_Step(state, host, true);
                                          if (ev.Button == kRightButton) Zoom_Step(state, host, false);
                                        },
                                        nullptr, nullptr});
  // A release redraws the model wireframe while it is shown.
  registry.DrawFrame = Draw_Frame;
}

}  // namespace tessaly
