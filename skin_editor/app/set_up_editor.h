// The one list of the editor's tools, and the registration of their handlers, hooks and commands.
#pragma once

#include <vector>

#include "document/command_row.h"
#include "document/tools.h"

namespace tessaly {

class EditorState;

// Every built-in tool, in tool-palette order (app/set_up_editor.cpp: one line per tool, each
// tool's definition in its own file).
const std::vector<ToolDefinition>& BuiltinTools();

// Every built-in tool's handlers and hooks, and the effects' hooks, registered in the editor's
// dispatch table.
void RegisterBuiltinTools(ToolRegistry& registry);

// The commands of every built-in tool (those that choose it and its others).
std::vector<CommandRow> BuiltinToolCommands();

// The tool palette's buttons, in order, four to a row: the tools' own buttons in the order of the
// tool list, then the pan buttons.
std::vector<PaletteButton> ToolPaletteButtons();

// Makes a new editor state ready for use: its tools registered. The window and the tests start
// from the same state this way.
void SetUpEditor(EditorState& state);

}  // namespace tessaly
