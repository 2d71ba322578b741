// The canvas events: press, move and release on Picture7 with their guards, and their dispatch to
// the current tool's handlers (document/tools.h).
#pragma once

namespace tessaly {

class EditorState;
class Host;

void Picture7_MouseDown(EditorState& state, Host& host, int button, int shift, double x, double y);
void Picture7_MouseMove(EditorState& state, Host& host, int buttons, int shift, double x, double y);
void Picture7_MouseUp(EditorState& state, Host& host, int button, int shift, double x, double y);

}  // namespace tessaly
