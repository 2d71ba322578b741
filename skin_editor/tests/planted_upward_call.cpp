// A canvas-level function that calls the file menu's Exit command through a declaration of its own
// instead of the command's header, the way an upward call hides from the include check. Built only
// by the link-check tests (tests/CMakeLists.txt): with the levels below the canvas alone it must not
// link, with the whole command tier it must.
namespace tessaly {

class EditorState;
class Host;
void ex_Click(EditorState& state, Host& host);

void Planted_Upward_Call(EditorState& state, Host& host) { ex_Click(state, host); }

}  // namespace tessaly
