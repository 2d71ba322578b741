#include "canvas/canvas.h"

#include <cstdio>
#include <exception>
#include <string>

#include "canvas/shapes/shapes.h"
#include "canvas/view.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/undo.h"

namespace tessaly {

namespace {

CanvasEvent Event(int button, int shift, double x, double y) { return {button, shift, x, y}; }

// A failure inside a tool ends the handling of the event silently; what was drawn stays. Debug
// builds say on standard error what failed, so that a broken tool does not go unnoticed.
template <class F>
bool Guarded(F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
#ifndef NDEBUG
    std::fprintf(stderr, "tessaly: a tool failed: %s\n", e.what());
#else
    (void)e;
#endif
    return false;
  }
}

// Ends a rectangle drag that is still in progress, taking its band off the screen.
void EndDragInProgress(EditorState& state, Host& host) {
  if (!state.DragStarted && !state.BandActive && !state.Picture7.HasBand()) return;
  const bool band_shown = state.Picture7.HasBand();
  End_Rubber_Band(state);
  if (band_shown) host.RequestRepaint();
}

// The tools whose drag shows a rubber band and ends with their own release: the rectangle, the line
// and the ellipse.
bool DragsABand(ToolMode tool) { return tool == ToolMode::Box || tool == ToolMode::Line || tool == ToolMode::Circle; }

// The tools whose strokes are joined: the pencil and the paint, tint and blur brushes.
bool JoinsStrokes(ToolMode tool) {
  return tool == ToolMode::Draw || tool == ToolMode::dPaint || tool == ToolMode::lPaint || tool == ToolMode::dTtint ||
         tool == ToolMode::Blur;
}

// A joined move: the tool's move for every skin pixel on the line from the stroke's last point to
// the pointer's (that point left out: it was painted before), each as an event at the pixel's
// centre except the pointer's own pixel, which gets the pointer's event. AreaX2, AreaY2 follow each
// pixel. Only the part of the line near the skin is walked (a brush reaches a few pixels past its
// centre), however far off the skin the pointer went.
void JoinedMove(EditorState& state, Host& host, const ToolHandlers& handlers, const CanvasEvent& ev) {
  constexpr std::int64_t kReach = 8;
  const std::int64_t x = SkinColumn(state, ev.X), y = SkinRow(state, ev.Y);
  const shapes::Point from{state.StrokeX, state.StrokeY}, to{x, y};
  state.StrokeX = x;
  state.StrokeY = y;
  bool reached = false;
  if (!(from == to)) {
    shapes::ForEachLinePixelInside(
        from, to, {-kReach, -kReach}, {state.SkinWidth + kReach, state.SkinHeight + kReach},
        [&](std::int64_t px, std::int64_t py) {
          if (px == from.X && py == from.Y) return;
          state.AreaX2 = px;
          state.AreaY2 = py;
          if (px == x && py == y) {
            reached = true;
            handlers.Move(state, host, ev);
            return;
          }
          const CanvasEvent step{ev.Button, ev.Shift, (static_cast<double>(px) + 0.5) * state.ZoomX,
                                 (static_cast<double>(py) + 0.5) * state.ZoomY};
          handlers.Move(state, host, step);
        });
  }
  if (!reached) {
    state.AreaX2 = x;
    state.AreaY2 = y;
    handlers.Move(state, host, ev);
  }
}

}  // namespace

void Picture7_MouseDown(EditorState& state, Host& host, int button, int shift, double x, double y) {
  const CanvasEvent ev = Event(button, shift, x, y);
  state.StrokeJoining = false;  // a stroke whose release never came ends here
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
  if (state.ImageState == Image::NotLoaded) {
    host.MessageBox(kImageNotLoadedMessage);
    return;
  }
  Begin_Step(state);
  Prepare_Paint_Color(state);
  // A press ends any drag still in progress; only a "Box" press that passes the guard starts one.
  EndDragInProgress(state, host);
  // Edge guard: the point and the four points 3 canvas units away must lie on the canvas.
  static constexpr double r = kEdgeGuardReach;
  static constexpr double kProbe[5][2] = {{0, 0}, {-r, 0}, {0, -r}, {r, 0}, {0, r}};
  for (const auto& p : kProbe)
    if (state.Picture7.Point(x + p[0], y + p[1]) == kNoPixel) return;
  const ToolMode tool = state.CurrentTool;
  const ToolHandlers& handlers = state.Tools.For(tool);
  // A joined stroke starts here: it paints each pixel once until the release.
  state.StrokeJoining = JoinsStrokes(tool) && !state.OneDabPerEvent;
  if (state.StrokeJoining) {
    state.StrokeMarks.Begin(state.SkinWidth, state.SkinHeight);
    state.StrokeX = SkinColumn(state, x);
    state.StrokeY = SkinRow(state, y);
  }
  if (handlers.Press && !Guarded([&] { handlers.Press(state, host, ev); })) {
    state.Picture7.ForgetSkinChange();
    return;
  }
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
  host.SetControlText(Field::PointerX, std::to_string(state.AreaX2));
  host.SetControlText(Field::PointerY, std::to_string(state.AreaY2));
  // The tool was changed during a drag (a shortcut with the button held): the drag ends here.
  if (!DragsABand(state.CurrentTool)) EndDragInProgress(state, host);
  if (buttons != kLeftButton) return;
  const ToolHandlers& handlers = state.Tools.For(state.CurrentTool);
  if (!handlers.Move) return;
  const bool joined = state.StrokeJoining && JoinsStrokes(state.CurrentTool);
  if (Guarded([&] { joined ? JoinedMove(state, host, handlers, ev) : handlers.Move(state, host, ev); }))
    Repaint_Canvas(state, host);
  else
    state.Picture7.ForgetSkinChange();
}

void Picture7_MouseUp(EditorState& state, Host& host, int button, int shift, double x, double y) {
  const CanvasEvent ev = Event(button, shift, x, y);
  Prepare_Paint_Color(state);
  // A band tool's release ends its own drag (before it processes events); with any other tool a
  // drag left over from a tool change ends here.
  if (!DragsABand(state.CurrentTool)) EndDragInProgress(state, host);
  const ToolHandlers& handlers = state.Tools.For(state.CurrentTool);
  if (handlers.Release) Guarded([&] { handlers.Release(state, host, ev); });
  state.StrokeJoining = false;
  if (state.WireVisible == Wire::Shown && state.Tools.DrawFrame) Guarded([&] { state.Tools.DrawFrame(state, host); });
  // The stroke, rectangle or effect since the press is one step of the history.
  End_Step(state);
}

}  // namespace tessaly
