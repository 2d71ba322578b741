/*
 * Gives the editor its first state and answers the main window's events: resize, focus, a dropped
 * panel and closing. The state lives in the EditorState passed in, and the window is reached
 * through Host. Form_Load picks the palette file and sets the view and tool values; the later
 * handlers read that state to move panels and repaint. Exit_Click and Form_QueryUnload share
 * May_End, but the first ends the program itself while the second hands the answer back to the
 * window.
 */
#include "app/start_up.h"

#include <sys/stat.h>

#include "canvas/view.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "app/palette_commands.h"
#include "app/skin_file_commands.h"
#include "document/undo.h"

namespace tessaly {

namespace {
bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string DefaultPaletteFile(const std::string& dir) {
  // An empty dir gives a bare name, relative to the working directory; dir.back() below needs a
  // string that is not empty.
  if (dir.empty()) return "Quake2.PAL";
  const std::string base = dir.back() == '/' ? dir : dir + "/";
  const std::string beside = base + "Quake2.PAL";
  const std::string installed = base + "../share/tessaly/Quake2.PAL";
  // With dir "/opt/bin" the fallback is "/opt/bin/../share/tessaly/Quake2.PAL". When neither file
  // exists the path beside the program is returned, so the result may name no file.
  if (!IsFile(beside) && IsFile(installed)) return installed;
  return beside;
}

void Form_Load(EditorState& state, Host& host) {
  host.SetStatusText("Ready...");
  state.PaletteFile = DefaultPaletteFile(state.ProgramDirectory);
  state.BandEndX = -1;
  state.BandEndY = -1;
  state.BrushSide = 3;
  state.BrushSizeCode = 2;
  state.PanStep = 500;
  state.ZoomX = 1;
  state.ZoomY = 1;
  state.ImageState = Image::NotLoaded;
  state.MaskColor.reset();
  state.ZoomFactor = 1;
  state.CurrentColor = state.Picture3.BackColor;
  state.TintValue = 5;
  state.WireColor = 15;
  RGB_Color(state, host);
  state.Picture7.SetInnerSize(state.picture1.Width(), state.picture1.Height());
  Get_Pal(state, host);
  Get_Header(state);
  host.ProcessEvents();
}

void Form_Resize(EditorState& state, Host& host) {
  const TwipsSize w = host.WindowSize();
  // Just the coordinate tied to a moving edge is computed; the other is passed back as it is, so a
  // panel dragged along that edge stays where it was put. A window 24000 twips wide puts Palette's
  // left at 20725.
  MovePanel(state, host, Panel::Palette, w.Width - 3275, state.Layout(Panel::Palette).Top);
  MovePanel(state, host, Panel::ToolPalette, w.Width - 2405, state.Layout(Panel::ToolPalette).Top);
  MovePanel(state, host, Panel::BrushOptions, w.Width - 3125, state.Layout(Panel::BrushOptions).Top);
  MovePanel(state, host, Panel::FilterBar, state.Layout(Panel::FilterBar).Left, w.Height - 2000);
  // A canvas left where frmCenter put it stays in the middle of the window.
  if (Canvas_Is_Centred(state)) Place_Canvas_Centred(state, host);
  state.Picture7.Repaint();
  host.RequestRepaint();
  host.ProcessEvents();
}

void Form_GotFocus(EditorState& state, Host& host) { ri_Click(state, host); }

void Form_DragDrop(EditorState& state, Host& host, Panel panel, double x, double y) {
  MovePanel(state, host, panel, x - state.GrabOffsetX, y - state.GrabOffsetY);
  state.Picture7.Repaint();
  host.RequestRepaint();
  host.ProcessEvents();
}

namespace {
// With unsaved changes the save question is the one asked; without them, "Exit Tessaly?".
bool May_End(EditorState& state, Host& host) {
  if (state.ImageState != Image::NotLoaded && Has_Unsaved_Changes(state)) return Save_Changes_First(state, host);
  return host.AskYesNo(kExitQuestion);
}
}  // namespace

void Exit_Click(EditorState& state, Host& host) {
  if (May_End(state, host)) host.EndProgram();
}

bool Form_QueryUnload(EditorState& state, Host& host) { return May_End(state, host); }

}  // namespace tessaly
