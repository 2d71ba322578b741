// A stand-in pencil for tests of the canvas and of undo: it sets the pixel under the pointer to
// PaintColor and PaintIndex, through the one pixel writer.
#pragma once

#include "canvas/view.h"
#include "document/editor_state.h"
#include "document/skin_pixels.h"

namespace tessaly::testing {

inline ToolAction StandInDot() {
  return [](EditorState& st, Host&, const CanvasEvent& ev) {
    Put_Skin_Pixel(st, SkinColumn(st, ev.X), SkinRow(st, ev.Y), st.PaintColor, st.PaintIndex);
  };
}

// Registers the stand-in as the "Draw" tool and chooses it.
inline void PlugPencil(EditorState& s) {
  s.Tools.Register(ToolMode::Draw, {StandInDot(), StandInDot(), nullptr});
  s.CurrentTool = ToolMode::Draw;
}

}  // namespace tessaly::testing
