/*
 * Turns presses into zoom steps and supplies the commands that select the tool, gathered by
 * ZoomDefinition into one ToolDefinition. Selecting only sets CurrentTool and the caption; the
 * canvas size changes on a later press, through Zoom_Step.
 */
#include "canvas/tools/zoom_tool.h"

#include <array>

#include "canvas/view.h"
#include "document/editor_state.h"
#include "document/host.h"

namespace tessaly {

ToolHandlers ZoomTool() {
  ToolHandlers zoom;
  // Only the left (in) and the right (out) button zoom.
  zoom.Press = [](EditorState& state, Host& host, const CanvasEvent& ev) {
    if (ev.Button == kLeftButton) Zoom_Step(state, host, true);
    if (ev.Button == kRightButton) Zoom_Step(state, host, false);
  };
  return zoom;
}

void mZoom_Click(EditorState& state, Host& host) {
  state.CurrentTool = ToolMode::Zoom;
  host.SetControlText(Field::ToolCaption, "Zoom");
}

void zPop_Click(EditorState& state, Host& host) { mZoom_Click(state, host); }

// Selection itself stays in mZoom_Click, which all three commands reach, so a change made there
// applies to each of them.
void SSCommand19_Click(EditorState& state, Host& host) {
  mZoom_Click(state, host);
  SetPanelVisible(state, host, Panel::BrushOptions, false);
}

namespace {
constexpr std::array kCommands = {
    CommandRow{"mZoom", mZoom_Click},
    CommandRow{"zPop", zPop_Click},
    CommandRow{"SSCommand19", SSCommand19_Click},
};
constexpr PaletteButton kButtons[] = {{"SSCommand19", "Zoom", "zoom", "Zoom"}};
}  // namespace

ToolDefinition ZoomDefinition() { return {{ToolMode::Zoom}, ZoomTool(), kCommands, kButtons, nullptr}; }

}  // namespace tessaly
