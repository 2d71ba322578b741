#include "canvas/canvas.h"

#include <cmath>
#include <exception>
#include <string>

#include "document/colour_match.h"
#include "document/main_window.h"
#include "document/undo.h"

namespace tessaly {

namespace {

std::int64_t FloorClamped(double v) {
  if (std::isnan(v)) return 0;
  if (v > 9e15) return static_cast<std::int64_t>(9e15);
  if (v < -9e15) return static_cast<std::int64_t>(-9e15);
  return static_cast<std::int64_t>(std::floor(v));
}

CanvasEvent Event(int button, int shift, double x, double y) { return {button, shift, x, y}; }

// A failure inside a tool ends the handling of the event silently; what was drawn stays.
template <class F>
bool Guarded(F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::int64_t SkinColumn(const EditorState& state, double x) { return FloorClamped(x / state.ZoomX); }
std::int64_t SkinRow(const EditorState& state, double y) { return FloorClamped(y / state.ZoomY); }

void Prepare_Paint_Color(EditorState& state) {
  state.WorkColor = ComposeColor(state.CurrentRed, state.CurrentGreen, state.CurrentBlue);
  Temp_Color_Check(state);
  state.PaintColor = state.WorkColor;
}

void Repaint_Canvas(EditorState& state, Host& host) {
  state.Picture7.Repaint();
  host.RequestRepaint();
}

void ri_Click(EditorState& state, Host& host) {
  Repaint_Canvas(state, host);
  host.ProcessEvents();
}

void Picture7_MouseDown(EditorState& state, Host& host, int button, int shift, double x, double y) {
  const CanvasEvent ev = Event(button, shift, x, y);
  if (button == kRightButton && shift == kShiftKey) {
    if (state.Tools.PickColour) Guarded([&] { state.Tools.PickColour(state, host, ev); });
    return;
  }
  if (button == kRightButton && state.CurrentTool != ToolMode::Zoom) {
    host.ShowPopupMenu();
    return;
  }
  if (button == kLeftButton && shift == kShiftKey) {
    state.PanStartX = x;
    state.PanStartY = y;
    return;
  }
  if (state.ImageState == kNoImage) {
    host.MessageBox(kImageNotLoadedMessage);
    return;
  }
  Take_Undo_Snapshot(state);
  Prepare_Paint_Color(state);
  // Edge guard: the point and the four points 3 canvas units away must lie on the canvas.
  static constexpr double kProbe[5][2] = {{0, 0}, {-3, 0}, {0, -3}, {3, 0}, {0, 3}};
  for (const auto& p : kProbe)
    if (state.Picture7.Point(x + p[0], y + p[1]) == kNoPixel) return;
  const ToolMode tool = state.CurrentTool;
  const ToolHandlers& handlers = state.Tools.For(tool);
  if (handlers.Press && !Guarded([&] { handlers.Press(state, host, ev); })) return;
  if (tool != ToolMode::Zoom)
    Repaint_Canvas(state, host);
  else
    frmCenter(state, host);
}

void Picture7_MouseMove(EditorState& state, Host& host, int buttons, int shift, double x, double y) {
  const CanvasEvent ev = Event(buttons, shift, x, y);
  if (shift == kShiftKey && buttons == kRightButton) {
    if (state.Tools.PickColour) Guarded([&] { state.Tools.PickColour(state, host, ev); });
    return;
  }
  if (shift == kShiftKey && buttons == kLeftButton) {
    if (x == state.PanStartX && y == state.PanStartY) return;
    state.Picture7.Left += kTwipsPerPixel * (x - state.PanStartX);
    state.Picture7.Top += kTwipsPerPixel * (y - state.PanStartY);
    Repaint_Canvas(state, host);
    host.ProcessEvents();
    return;
  }
  Prepare_Paint_Color(state);
  state.AreaX2 = SkinColumn(state, x);
  state.AreaY2 = SkinRow(state, y);
  host.SetControlText("Text5", std::to_string(state.AreaX2));
  host.SetControlText("Text4", std::to_string(state.AreaY2));
  if (buttons != kLeftButton) return;
  const ToolHandlers& handlers = state.Tools.For(state.CurrentTool);
  if (!handlers.Move) return;
  if (Guarded([&] { handlers.Move(state, host, ev); })) Repaint_Canvas(state, host);
}

void Picture7_MouseUp(EditorState& state, Host& host, int button, int shift, double x, double y) {
  const CanvasEvent ev = Event(button, shift, x, y);
  Prepare_Paint_Color(state);
  const ToolHandlers& handlers = state.Tools.For(state.CurrentTool);
  if (handlers.Release) Guarded([&] { handlers.Release(state, host, ev); });
  if (state.WireVisible == kWireShown && state.Tools.DrawFrame)
    Guarded([&] { state.Tools.DrawFrame(state, host); });
}

bool Zoom_Step(EditorState& state, Host& host, bool zoom_in) {
  ZoomCanvas& c = state.Picture7;
  const double f = zoom_in ? 2.0 : 0.5;
  const double w = c.OuterWidth() * f, h = c.OuterHeight() * f;
  const double inner_w = std::floor(w / kTwipsPerPixel + 1e-9), inner_h = std::floor(h / kTwipsPerPixel + 1e-9);
  if (inner_w > kMaxCanvasSide || inner_h > kMaxCanvasSide || inner_w < 1 || inner_h < 1) {
    host.Beep();
    return false;
  }
  state.ZoomFactor *= f;
  c.SetOuterSize(w, h);
  c.Repaint();
  if (state.PixelWidth > 0) state.ZoomX = static_cast<double>(c.Width()) / state.PixelWidth;
  if (state.PixelHeight > 0) state.ZoomY = static_cast<double>(c.Height()) / state.PixelHeight;
  host.RequestRepaint();
  return true;
}

namespace {
void PanBy(EditorState& state, Host& host, double dx, double dy) {
  state.Picture7.Left += dx;
  state.Picture7.Top += dy;
  Repaint_Canvas(state, host);
  SetPanelVisible(state, host, "SSPanel2", false);
}
void SetPanStep(EditorState& state, Host& host, double step, const char* caption) {
  state.PanStep = step;
  host.SetControlText("SSPanel3", caption);
  SetPanelVisible(state, host, "SSPanel2", false);
}
}  // namespace

void Pan_Left(EditorState& state, Host& host) { PanBy(state, host, state.PanStep, 0); }
void Pan_Right(EditorState& state, Host& host) { PanBy(state, host, -state.PanStep, 0); }
void Pan_Up(EditorState& state, Host& host) { PanBy(state, host, 0, state.PanStep); }
void Pan_Down(EditorState& state, Host& host) { PanBy(state, host, 0, -state.PanStep); }
void Pan_Some(EditorState& state, Host& host) { SetPanStep(state, host, 500, "Zoom - Pan 500"); }
void Pan_Alot(EditorState& state, Host& host) { SetPanStep(state, host, 5000, "Zoom - Pan 5000"); }

void mZoom_Click(EditorState& state, Host& host) {
  state.CurrentTool = ToolMode::Zoom;
  host.SetControlText("SSPanel3", "Zoom");
}

void zPop_Click(EditorState& state, Host& host) { mZoom_Click(state, host); }

void SSCommand19_Click(EditorState& state, Host& host) {
  mZoom_Click(state, host);
  SetPanelVisible(state, host, "SSPanel2", false);
}

void ActualPixels_Click(EditorState& state, Host& host) {
  const bool show = !state.IsChecked("ActualPixels");
  SetPanelVisible(state, host, "SSPanel11", show);
  SetChecked(state, host, "ActualPixels", show);
}

void Picture7_DragDrop(EditorState& state, Host& host, const std::string& panel, double x, double y) {
  MovePanel(state, host, panel, state.Picture7.Left + kTwipsPerPixel * x - state.GrabOffsetX,
            state.Picture7.Top + kTwipsPerPixel * y - state.GrabOffsetY);
}

}  // namespace tessaly
