// Undo and Redo, many steps (the history itself: document/edit_history.h), and the functions a
// tool or a command calls to be one step of the history.
//
//   void Lighten_Something(EditorState& state, Host& host) {
//     HistoryStep step(state);           // everything changed in this scope is one step
//     Record_Rect(state, rect);          // only for pixels not written through Put_Skin_Pixel
//     ... Put_Skin_Pixel(state, x, y, colour, index) ...
//   }                                    // the step ends here
//
// A canvas press begins a step and its release ends it, so a tool's handlers need nothing of their
// own. A menu command, a button or a key that changes the skin or the palette begins its own step.
#pragma once

#include <string>

#include "document/editor_state.h"
#include "document/host.h"
#include "document/skin_pixels.h"

namespace tessaly {

// The history's view of the editor state: the skin, picture1, the palette and its display.
HistoryTarget History_Target(EditorState& state);

// Begins a step (a step still open ends first). The canvas press does this before the tool acts.
void Begin_Step(EditorState& state);
// Keeps rect's pixels (indices and picture1) as they are, before the step writes them.
void Record_Rect(EditorState& state, const SkinRect& rect);
// Keeps the palette and the palette display as they are, before the step changes them.
void Record_Palette(EditorState& state);
// For a command that knows every pixel it will write: keeps each of them alone (x, y) before the
// writes, instead of their tiles (document/edit_history.h, KeepPoint).
void Record_Point(EditorState& state, std::int64_t x, std::int64_t y);
void Reserve_Points(EditorState& state, std::size_t n);  // room for n of them
// Ends the open step; returns whether it changed anything (a step that changed nothing is not kept).
bool End_Step(EditorState& state);

// Begin_Step at construction, End_Step at the end of the scope.
class HistoryStep {
 public:
  explicit HistoryStep(EditorState& state) : state_(state) { Begin_Step(state_); }
  ~HistoryStep() { End_Step(state_); }
  HistoryStep(const HistoryStep&) = delete;
  HistoryStep& operator=(const HistoryStep&) = delete;

 private:
  EditorState& state_;
};

// Whether the skin or its palette differ from what was last loaded, started or saved; Mark_Saved
// after a successful save.
bool Has_Unsaved_Changes(const EditorState& state);
void Mark_Saved(EditorState& state);
// The skin shown counts as unsaved until it is saved: a picture imported as a new skin, in no file yet.
void Mark_Unsaved(EditorState& state);

// The window's title: the program's own, after the name of the skin's file (DocumentFile, without
// its folder; "Untitled" for a new skin not saved yet) and, while it has unsaved changes, a "*":
// "grunt.pcx* - Tessaly - ...". Before any skin, the program's title alone.
std::string Window_Title(const EditorState& state);
// The name the title and the save question give the skin.
std::string Document_Name(const EditorState& state);

// Edit menu "&Undo" (Ctrl+Z): the skin one step back (its indices, picture1 and, for a palette
// import, the palette and its display), the canvas repainted from picture1. The first Undo after a
// stroke gives the skin as it was at the stroke's press. With no step to undo it changes nothing.
// A rectangle drag in progress ends first.
void Undo_Click(EditorState& state, Host& host);

// Edit menu "&Redo" (Ctrl+Y, Ctrl+Shift+Z): the step last undone done again. A new change empties
// what Redo can do.
void Redo_Click(EditorState& state, Host& host);

}  // namespace tessaly
