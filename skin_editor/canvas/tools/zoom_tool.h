// The zoom tool: a left press zooms in, a right press zooms out (then the press centres the
// canvas), and the commands that choose it.
#pragma once

#include "document/tools.h"

namespace tessaly {

class EditorState;
class Host;

ToolHandlers ZoomTool();
ToolDefinition ZoomDefinition();

// Choosing the zoom tool: CurrentTool := "Zoom" and the tool caption (SSPanel3) "Zoom". The Tools
// menu's "&Zoom" (mZoom, Ctrl+Q) and the pop-up's "Zoom" (zPop) leave the paint-brush options panel
// (SSPanel2) as it is; the tool palette's "Zoom" button (SSCommand19) also hides it.
void mZoom_Click(EditorState& state, Host& host);
void zPop_Click(EditorState& state, Host& host);
void SSCommand19_Click(EditorState& state, Host& host);

}  // namespace tessaly
