/*
 * Keeps the canvas's place, size and zoom in step with each other and converts canvas positions to
 * skin pixels. Left and Top are in twips, while pointer positions are in canvas pixels, so
 * kTwipsPerPixel links the two. Size changes set ZoomX and ZoomY from the resulting canvas width
 * and height, and the position is then either centred or shifted to hold the pointer.
 * Reset_Skin_View must run before a skin's size is set, since it zeroes it, and Place_Skin_Views
 * once picture1 has its final size.
 */
#include "canvas/view.h"

#include <cmath>

#include "document/editor_state.h"
#include "document/host.h"

namespace tessaly {

namespace {

// Converting a NaN or an out-of-range double to an integer is undefined, so those cases are
// settled before the cast. Floor, unlike truncation, sends -0.5 to -1, so a point just left of the
// skin does not count as column 0.
std::int64_t FloorClamped(double v) {
  if (std::isnan(v)) return 0;
  if (v > 9e15) return static_cast<std::int64_t>(9e15);
  if (v < -9e15) return static_cast<std::int64_t>(-9e15);
  return static_cast<std::int64_t>(std::floor(v));
}

void PanBy(EditorState& state, Host& host, double dx, double dy) {
  state.Picture7.Left += dx;
  state.Picture7.Top += dy;
  Repaint_Canvas(state, host);
  SetPanelVisible(state, host, Panel::BrushOptions, false);
}

void SetPanStep(EditorState& state, Host& host, double step, const char* caption) {
  state.PanStep = step;
  host.SetControlText(Field::ToolCaption, caption);
  SetPanelVisible(state, host, Panel::BrushOptions, false);
}

}  // namespace

std::int64_t SkinColumn(const ViewState& state, double x) { return FloorClamped(x / state.ZoomX); }
std::int64_t SkinRow(const ViewState& state, double y) { return FloorClamped(y / state.ZoomY); }

void Place_Canvas_Centred(EditorState& state, Host& host) {
  const TwipsSize w = host.WindowSize();
  ZoomCanvas& c = state.Picture7;
  c.Left = w.Width / 2 - c.OuterWidth() / 2;
  c.Top = w.Height / 2 - c.OuterHeight() / 2;
  state.CentredLeft = c.Left;
  state.CentredTop = c.Top;
}

bool Canvas_Is_Centred(const EditorState& state) {
  // Exact comparison of doubles works here because Place_Canvas_Centred stores copies of the very
  // values it assigned.
  return state.Picture7.Left == state.CentredLeft && state.Picture7.Top == state.CentredTop;
}

bool Canvas_Out_Of_View(const Surfaces& state, const Host& host) {
  const TwipsSize w = host.WindowSize();
  const ZoomCanvas& c = state.Picture7;
  return c.Left >= w.Width || c.Top >= w.Height || c.Left + c.OuterWidth() <= 0 || c.Top + c.OuterHeight() <= 0;
}

void frmCenter(EditorState& state, Host& host) {
  Place_Canvas_Centred(state, host);
  ZoomCanvas& c = state.Picture7;
  c.Clear();
  c.Repaint();
  host.RequestRepaint();
  host.ProcessEvents();
}

void Repaint_Canvas(EditorState& state, Host& host) {
  state.Picture7.Repaint();
  host.RequestRepaint();
}

void pGrid_Click(EditorState& state, Host& host) {
  const bool on = !state.Picture7.GridOn();
  state.Picture7.SetGrid(on);
  SetChecked(state, host, MenuMark::PixelGrid, on);
  host.RequestRepaint();
}

void ri_Click(EditorState& state, Host& host) {
  if (Canvas_Out_Of_View(state, host)) Place_Canvas_Centred(state, host);
  Repaint_Canvas(state, host);
  host.ProcessEvents();
}

bool Zoom_Step(EditorState& state, Host& host, bool zoom_in) {
  ZoomCanvas& c = state.Picture7;
  const double f = zoom_in ? 2.0 : 0.5;
  const double w = c.OuterWidth() * f, h = c.OuterHeight() * f;
  // The small addend keeps a quotient that rounding left just under a whole number from losing a
  // pixel to floor.
  const double inner_w = std::floor(w / kTwipsPerPixel + 1e-9), inner_h = std::floor(h / kTwipsPerPixel + 1e-9);
  const bool too_large = inner_w > kMaxCanvasSide || inner_h > kMaxCanvasSide;
  // The lower bound applies only to zooming out, so a canvas already below it can still grow. Both
  // limits are tested before any state is touched, so a refused step changes nothing but the beep.
  const bool too_small = !zoom_in && (inner_w < kMinZoomedCanvasSide || inner_h < kMinZoomedCanvasSide);
  if (too_large || too_small) {
    host.Beep();
    return false;
  }
  state.ZoomFactor *= f;
  c.SetOuterSize(w, h);
  c.Repaint();
  // The ratio is taken from the canvas's actual inner width instead of multiplying ZoomX by f, so
  // SkinColumn agrees with the size really set. A skin width of 0, as after a reset, would divide
  // by zero.
  if (state.PixelWidth > 0) state.ZoomX = static_cast<double>(c.Width()) / state.PixelWidth;
  if (state.PixelHeight > 0) state.ZoomY = static_cast<double>(c.Height()) / state.PixelHeight;
  host.RequestRepaint();
  return true;
}

namespace {
void ZoomAndCentre(EditorState& state, Host& host, bool zoom_in) {
  if (state.ImageState != Image::Loaded || state.PixelWidth <= 0) return;
  if (Zoom_Step(state, host, zoom_in)) frmCenter(state, host);
}
}  // namespace

void ZoomIn_Click(EditorState& state, Host& host) { ZoomAndCentre(state, host, true); }
void ZoomOut_Click(EditorState& state, Host& host) { ZoomAndCentre(state, host, false); }

void ZoomFit_Click(EditorState& state, Host& host) {
  if (state.ImageState != Image::Loaded || state.PixelWidth <= 0 || state.PixelHeight <= 0) return;
  const TwipsSize window = host.WindowSize();
  // The tighter direction decides: a window of 800 x 600 pixels and a skin of 300 x 200 give 2.67
  // and 3, so room is 2.67 and f becomes 2.
  const double room = std::min(window.Width / (kTwipsPerPixel * state.PixelWidth),
                               window.Height / (kTwipsPerPixel * state.PixelHeight));
  double f = 1;
  if (room >= 1) {
    f = std::floor(room);
  } else {
    while (f > room && f > 1.0 / 64) f /= 2;
  }
  const double side = std::max(state.PixelWidth, state.PixelHeight) * f;
  // If the skin's longer side alone exceeds kMaxCanvasSide, this floor gives 0 and the next line
  // leaves the view as it was.
  if (side > kMaxCanvasSide) f = std::floor(kMaxCanvasSide / std::max<double>(state.PixelWidth, state.PixelHeight));
  if (f <= 0) return;
  ZoomCanvas& c = state.Picture7;
  state.ZoomFactor = f;
  c.SetOuterSize(kTwipsPerPixel * state.PixelWidth * f, kTwipsPerPixel * state.PixelHeight * f);
  c.Repaint();
  state.ZoomX = static_cast<double>(c.Width()) / state.PixelWidth;
  state.ZoomY = static_cast<double>(c.Height()) / state.PixelHeight;
  frmCenter(state, host);
}

bool Zoom_At_Pointer(EditorState& state, Host& host, bool zoom_in, double x, double y) {
  if (state.ImageState != Image::Loaded || state.PixelWidth <= 0 || state.PixelHeight <= 0) return false;
  // The skin point must be worked out before Zoom_Step, which replaces ZoomX and ZoomY.
  const double skin_x = x / state.ZoomX, skin_y = y / state.ZoomY;
  if (!Zoom_Step(state, host, zoom_in)) return false;
  ZoomCanvas& c = state.Picture7;
  // With ZoomX going from 2 to 4 and x = 100, the skin point is 50 and would now sit at 200, so
  // the canvas moves 100 pixels left, converted to twips.
  c.Left += kTwipsPerPixel * (x - skin_x * state.ZoomX);
  c.Top += kTwipsPerPixel * (y - skin_y * state.ZoomY);
  c.Clear();
  c.Repaint();
  if (state.WireVisible == Wire::Shown && state.Tools.DrawFrame) state.Tools.DrawFrame(state, host);
  host.RequestRepaint();
  return true;
}

void Wheel_Pan(EditorState& state, Host& host, double steps_x, double steps_y) {
  // Unlike PanBy, this neither repaints Picture7 nor hides the brush options panel.
  state.Picture7.Left += state.PanStep * steps_x;
  state.Picture7.Top += state.PanStep * steps_y;
  host.RequestRepaint();
}

// The sign is that of the canvas's movement: panning left shifts the canvas right, bringing more
// of its left side into the window.
void Pan_Left(EditorState& state, Host& host) { PanBy(state, host, state.PanStep, 0); }
void Pan_Right(EditorState& state, Host& host) { PanBy(state, host, -state.PanStep, 0); }
void Pan_Up(EditorState& state, Host& host) { PanBy(state, host, 0, state.PanStep); }
void Pan_Down(EditorState& state, Host& host) { PanBy(state, host, 0, -state.PanStep); }
void Pan_Some(EditorState& state, Host& host) { SetPanStep(state, host, 500, "Zoom - Pan 500"); }
void Pan_Alot(EditorState& state, Host& host) { SetPanStep(state, host, 5000, "Zoom - Pan 5000"); }

void ActualPixels_Click(EditorState& state, Host& host) {
  const bool show = !state.IsChecked(MenuMark::ActualPixels);
  SetPanelVisible(state, host, Panel::ActualPixels, show);
  SetChecked(state, host, MenuMark::ActualPixels, show);
}

void Picture7_DragDrop(EditorState& state, Host& host, Panel panel, double x, double y) {
  // The drop point is turned from canvas pixels into window twips, then moved back by the grab
  // offset to give the panel's corner.
  MovePanel(state, host, panel, state.Picture7.Left + kTwipsPerPixel * x - state.GrabOffsetX,
            state.Picture7.Top + kTwipsPerPixel * y - state.GrabOffsetY);
}

void Reset_Skin_View(EditorState& state, Host& host) {
  // The pictures go, and the views are hidden until the skin is in place.
  state.Picture7.Clear();
  state.picture1.Clear();
  state.Picture7.Visible = false;
  state.picture1.Visible = false;
  host.RequestRepaint();

  // ImageState already says Loaded while the skin size is still 0, which is why the zoom commands
  // test PixelWidth as well.
  state.ImageState = Image::Loaded;
  state.ZoomFactor = 1;
  state.ZoomX = 1;
  state.ZoomY = 1;
  state.PixelWidth = 0;
  state.PixelHeight = 0;
}

void Place_Skin_Views(EditorState& state, Host& host, double panel_extra_height) {
  EditSurface& p1 = state.picture1;
  state.Picture7.Left = p1.Left;
  state.Picture7.Top = p1.Top + 200;
  state.ViewScaleWidth = p1.Width();
  state.ViewScaleHeight = p1.Height();
  PanelLayout& panel = state.Layout(Panel::ActualPixels);
  panel.Width = p1.OuterWidth() + 100;
  panel.Height = p1.OuterHeight() + panel_extra_height;
  ApplyPanel(state, host, Panel::ActualPixels);
  // Strip and button are derived from the panel width set above, so that must come first: an outer
  // width of 3000 gives a panel of 3100, a strip of 3025 and a button at 2750.
  state.Layout(Panel::ActualPixelsStrip).Width = panel.Width - 75;
  ApplyPanel(state, host, Panel::ActualPixelsStrip);
  state.Layout(Panel::ActualPixelsClose).Left = panel.Width - 350;
  ApplyPanel(state, host, Panel::ActualPixelsClose);

  state.Picture7.Visible = true;
  p1.Visible = true;
  SetPanelVisible(state, host, Panel::ActualPixels, true);
  state.Picture7.Repaint();
  host.RequestRepaint();
  host.ProcessEvents();
}

}  // namespace tessaly
