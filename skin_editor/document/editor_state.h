// The editor's central state, composed of named parts. Each part's constructor gives it the
// window's designed start (surfaces, check marks); the tools are registered once, by SetUpEditor
// (app/set_up_editor.h).
#pragma once

#include <cstdint>

#include "document/brush_state.h"
#include "document/colour_state.h"
#include "document/edit_history.h"
#include "document/effect_state.h"
#include "document/file_dialogs.h"
#include "document/mask_state.h"
#include "document/palette_state.h"
#include "document/rectangle_drag.h"
#include "document/skin_image.h"
#include "document/surfaces.h"
#include "document/text_tool_state.h"
#include "document/tool_selection.h"
#include "document/view_state.h"
#include "document/window_layout.h"
#include "document/wireframe_state.h"

namespace tessaly {

class Host;

inline constexpr const char* kWindowTitle = "Tessaly - 256 Color Pixel Editor - Version Beta - Build 033";
inline constexpr const char* kLoadFailedMessage =
    "There was a problem loading the file. Check the filename and/or format.";
inline constexpr const char* kImageNotLoadedMessage = "Image not loaded.";
inline constexpr const char* kExitQuestion = "Exit Tessaly?";

// The editor state: the composition of its parts, one object the window owns for the whole run.
// Each part is a type of its own (document/skin_image.h, palette_state.h, surfaces.h ...) and keeps
// the editor's own names for its fields, so state.SkinIndex is the skin part's SkinIndex. A
// procedure that works on one part takes that part (a SkinImage&, a WindowLayout& ...), and the
// whole state converts to any of its parts.
class EditorState : public SkinImage,
                    public PaletteState,
                    public Surfaces,
                    public ColourState,
                    public ToolSelection,
                    public BrushState,
                    public EffectState,
                    public ViewState,
                    public RectangleDrag,
                    public MaskState,
                    public TextToolState,
                    public WireframeState,
                    public FileDialogs,
                    public WindowLayout {
 public:
  EditorState() = default;
  EditorState(const EditorState&) = delete;
  EditorState& operator=(const EditorState&) = delete;

  // SkinImage::RedimSkin, and the history is emptied (a load or a new skin starts afresh) and the
  // skin belongs to no archive.
  bool RedimSkin(std::int64_t width, std::int64_t height);

  // Undo and Redo (document/edit_history.h, document/undo.h).
  EditHistory History;
};

// What every skin load (a PCX file or a new skin from a model) does to the state that belongs to
// the skin shown before: the rubber band and a pending drag anchor go, the colour-replace mask and
// its preview are emptied. The text tool's pixels stay (the apply skips points outside the skin).
void On_Skin_Replaced(EditorState& state);

// Ends a rectangle drag, whatever state it is in: the rubber band leaves the canvas, BandActive := 0,
// BandEndX, BandEndY := -1, and no press anchors the next drag (DragStarted := false). Every
// release, load and Undo runs it, and so does every press and move of a tool other than "Box".
void End_Rubber_Band(EditorState& state);

}  // namespace tessaly
