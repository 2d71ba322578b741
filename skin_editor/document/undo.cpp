/*
 * Ties the edit history to the editor state. Each recording, ending or stepping call builds its
 * target anew with History_Target, from the state it is given. A step runs from Begin_Step through
 * the Record calls, which must come before the writes they cover, to End_Step. Undo and Redo share
 * Step_Once, and the star in the window title follows the history's modified state.
 */
#include "document/undo.h"

namespace tessaly {

HistoryTarget History_Target(EditorState& state) {
  return HistoryTarget{state, state.picture1, state, state.Picture2};
}

void Begin_Step(EditorState& state) { state.History.Begin(History_Target(state)); }

void Record_Rect(EditorState& state, const SkinRect& rect) { state.History.RecordRect(History_Target(state), rect); }

void Record_Palette(EditorState& state) { state.History.RecordPalette(History_Target(state)); }

void Record_Point(EditorState& state, std::int64_t x, std::int64_t y) {
  state.History.KeepPoint(History_Target(state), x, y);
}

void Reserve_Points(EditorState& state, std::size_t n) { state.History.ReservePoints(History_Target(state), n); }

bool End_Step(EditorState& state) { return state.History.End(History_Target(state)); }

bool Has_Unsaved_Changes(const EditorState& state) { return state.History.Modified(); }

std::string Document_Name(const EditorState& state) {
  // A skin inside an archive is named by the archive and its member: "pak0.pak: players/male/grunt.pcx".
  if (state.ArchiveSource) return state.SkinFileName;
  const std::string& path = state.DocumentFile;
  if (path.empty()) return "Untitled";
  // For "skins/grunt.pcx" the slash is at 5 and the name starts at 6; a path without a slash is
  // already the name.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Window_Title(const EditorState& state) {
  if (state.ImageState == Image::NotLoaded) return kWindowTitle;
  return Document_Name(state) + (Has_Unsaved_Changes(state) ? "*" : "") + " - " + kWindowTitle;
}

void Mark_Saved(EditorState& state) {
  // The open step has to end first, so that its changes belong to what is marked as saved.
  End_Step(state);
  state.History.MarkSaved();
}

void Mark_Unsaved(EditorState& state) {
  End_Step(state);
  state.History.MarkUnsaved();
}

namespace {

using Move = bool (EditHistory::*)(HistoryTarget, bool*);

void Step_Once(EditorState& state, Host& host, Move move) {
  // A drag in progress ends: its band would outline a rectangle of a picture that is gone.
  const bool band_shown = state.Picture7.HasBand();
  End_Rubber_Band(state);
  bool palette_changed = false;
  if (!(state.History.*move)(History_Target(state), &palette_changed)) {
    // Nothing moved in the history, but a band that was on the canvas still has to leave the
    // window.
    if (band_shown) host.RequestRepaint();
    return;
  }
  state.Picture7.Repaint();
  host.RequestRepaint();
}

}  // namespace

void Undo_Click(EditorState& state, Host& host) { Step_Once(state, host, &EditHistory::Undo); }

void Redo_Click(EditorState& state, Host& host) { Step_Once(state, host, &EditHistory::Redo); }

}  // namespace tessaly
