// The one place that registers the editor's tools and hooks.
#pragma once

namespace tessaly {

class EditorState;
class ToolRegistry;

// Every built-in tool and hook, registered in the editor's dispatch table. Adding a tool is one
// new file under canvas/tools/ (or effects/) and one line here.
void RegisterBuiltinTools(ToolRegistry& registry);

// Makes a new editor state ready for use: its tools registered. The window and the tests start
// from the same state this way.
void SetUpEditor(EditorState& state);

}  // namespace tessaly
