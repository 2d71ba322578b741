/*
 * Sets the editor's starting state and places the canvas and floating panels as the main window
 * loads, resizes, takes a drop or is asked to close. The handlers keep nothing of their own: they
 * work on the EditorState passed in and reach the window through Host. Those that move something
 * repaint Picture7, then request the window's repaint, and call ProcessEvents last, because it may
 * re-enter these handlers.
 */
#include "document/main_window.h"

#include "canvas/canvas.h"
#include "document/colour_match.h"
#include "formats/palette_files.h"
#include "formats/pcx.h"

namespace tessaly {

void Form_Load(EditorState& state, Host& host) {
  host.SetStatusText("Ready...");
  const std::string& dir = state.ProgramDirectory;
  // A slash is added only where the directory lacks one; an empty directory leaves the bare,
  // relative file name.
  state.PaletteFile = dir.empty() ? std::string("Quake2.PAL")
                                  : dir + (dir.back() == '/' ? "" : "/") + "Quake2.PAL";
  state.BandEndX = -1;
  state.BandEndY = -1;
  state.BrushSide = 3;
  state.BrushSizeCode = 2;
  state.PanStep = 500;
  state.ZoomX = 1;
  state.ZoomY = 1;
  state.ImageState = kNoImage;
  state.MaskColor.reset();
  state.ZoomFactor = 1;
  // RGB_Color below splits this colour into its components, so it has to be set first.
  state.CurrentColor = state.Picture3.BackColor;
  state.TintValue = 5;
  state.WireColor = 15;
  RGB_Color(state, host);
  state.Picture7.SetInnerSize(state.picture1.Width(), state.picture1.Height());
  Get_Pal(state, host);
  Get_Header(state);
  host.ProcessEvents();
}

void frmCenter(EditorState& state, Host& host) {
  const TwipsSize w = host.WindowSize();
  ZoomCanvas& c = state.Picture7;
  // In twips: a canvas 4500 wide in a window 6000 wide gets Left 750, and one wider than the
  // window gets a negative Left.
  c.Left = w.Width / 2 - c.OuterWidth() / 2;
  c.Top = w.Height / 2 - c.OuterHeight() / 2;
  c.Clear();
  c.Repaint();
  host.RequestRepaint();
  host.ProcessEvents();
}

void Form_Resize(EditorState& state, Host& host) {
  const TwipsSize w = host.WindowSize();
  // Three panels keep a fixed distance from the right edge, SSPanel15 from the bottom.
  MovePanel(state, host, "SSPanel1", w.Width - 3275, state.Panel("SSPanel1").Top);
  MovePanel(state, host, "SSPanel13", w.Width - 2405, state.Panel("SSPanel13").Top);
  MovePanel(state, host, "SSPanel2", w.Width - 3125, state.Panel("SSPanel2").Top);
  MovePanel(state, host, "SSPanel15", state.Panel("SSPanel15").Left, w.Height - 2000);
  state.Picture7.Repaint();
  host.RequestRepaint();
  host.ProcessEvents();
}

void Form_GotFocus(EditorState& state, Host& host) { ri_Click(state, host); }

void Form_DragDrop(EditorState& state, Host& host, const std::string& panel, double x, double y) {
  MovePanel(state, host, panel, x - state.GrabOffsetX, y - state.GrabOffsetY);
  state.Picture7.Repaint();
  host.RequestRepaint();
  host.ProcessEvents();
}

void Exit_Click(EditorState&, Host& host) {
  if (host.AskYesNo(kExitQuestion)) host.EndProgram();
}

bool Form_QueryUnload(EditorState&, Host& host) { return host.AskYesNo(kExitQuestion); }

}  // namespace tessaly
