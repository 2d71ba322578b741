/*
 * Draws lines and ellipses by dragging, and flood fills on a single press, in the painting colour.
 * Press stores the start point in skin coordinates, Move rebuilds the shape from there as a rubber
 * band, and Release paints it into the skin. The band and the painted pixels both come from Runs,
 * so the two follow the same geometry. The commands set the tool and the EllipseFilled flag that
 * Runs reads.
 */
#include "canvas/tools/shape_tools.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "canvas/shapes/shapes.h"
#include "canvas/tools/paint_tools.h"
#include "canvas/view.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/skin_pixels.h"

namespace tessaly {

namespace {

using shapes::Point;

Point SkinPoint(EditorState& state, double x, double y) { return {SkinColumn(state, x), SkinRow(state, y)}; }

// One pixel of a shape in the painting colour, unless it shows the protected colour.
void Paint(EditorState& state, std::int64_t x, std::int64_t y) {
  // SkinHas comes first, so picture1 is read only at points inside the skin; a shape dragged past
  // the edge is clipped pixel by pixel.
  if (!SkinHas(state, x, y) || ShowsMaskColour(state, state.picture1.Pixel(static_cast<int>(x), static_cast<int>(y))))
    return;
  Put_Skin_Pixel(state, x, y, state.PaintColor, state.PaintIndex);
}

// Which shape a drag draws.
enum class Shape { Line, Ellipse };

Shape ShapeOf(const EditorState& state) { return state.CurrentTool == ToolMode::Line ? Shape::Line : Shape::Ellipse; }

// The shape's pixels as row runs (the rubber band, and the pixels drawn).
std::vector<ZoomCanvas::BandRun> Runs(const EditorState& state, Point a, Point b) {
  std::vector<ZoomCanvas::BandRun> runs;
  auto add = [&](std::int64_t x, std::int64_t y) {
    // A pixel joins the last run only if it is the next one to the right in the same row: (3,5),
    // (4,5), (5,6) become 3..4 in row 5 and 5..5 in row 6. Pixels arriving right to left each get
    // a run of their own.
    if (!runs.empty() && runs.back().Y == y && runs.back().X1 + 1 == x)
      ++runs.back().X1;
    else
      runs.push_back({y, x, x});
  };
  if (ShapeOf(state) == Shape::Line) {
    shapes::ForEachLinePixel(a, b, add);
  } else if (state.EllipseFilled) {
    for (const shapes::Span& s : shapes::EllipseSpans(a, b)) runs.push_back({s.Y, s.X0, s.X1});
  } else {
    for (const Point& p : shapes::EllipseOutline(a, b)) add(p.X, p.Y);
  }
  return runs;
}

void Press(EditorState& state, Host&, const CanvasEvent& ev) {
  state.DragStartX = ev.X;
  state.DragStartY = ev.Y;
  state.DragStarted = true;
  const Point a = SkinPoint(state, ev.X, ev.Y);
  state.AreaX1 = state.AreaX2 = a.X;
  state.AreaY1 = state.AreaY2 = a.Y;
}

// The band follows the pointer: the shape from the press's skin point to the pointer's.
void Move(EditorState& state, Host&, const CanvasEvent& ev) {
  if (!state.DragStarted) return;
  const Point b = SkinPoint(state, ev.X, ev.Y);
  state.AreaX2 = b.X;
  state.AreaY2 = b.Y;
  state.BandActive = true;
  state.Picture7.SetBandRuns(Runs(state, {state.AreaX1, state.AreaY1}, b));
  state.BandEndX = b.X;
  state.BandEndY = b.Y;
  state.Picture7.NoteSkinChange(0, 0, -1, -1);  // picture1 is untouched
}

// The release draws the shape from the press's point to the release's (a press and release with no
// move between draw it on the one pixel).
void Release(EditorState& state, Host& host, const CanvasEvent& ev) {
  if (!state.DragStarted) return;
  // Both ends are taken before End_Rubber_Band runs, so the shape does not depend on what that
  // call does to the state.
  const Point a{state.AreaX1, state.AreaY1}, b = SkinPoint(state, ev.X, ev.Y);
  End_Rubber_Band(state);
  state.AreaX2 = b.X;
  state.AreaY2 = b.Y;
  const std::vector<ZoomCanvas::BandRun> runs = Runs(state, a, b);
  std::int64_t left = 0, top = 0, right = -1, bottom = -1;
  for (const ZoomCanvas::BandRun& r : runs) {
    for (std::int64_t x = r.X0; x <= r.X1; ++x) Paint(state, x, r.Y);
    // The box starts empty (right -1 below left 0) and the first run replaces it; otherwise the
    // starting zeros would stretch it to column 0 and row 0. A first run 4..9 in row 7 gives left
    // 4, right 9, top and bottom 7.
    if (right < left) left = r.X0, right = r.X1, top = bottom = r.Y;
    left = std::min(left, r.X0), right = std::max(right, r.X1);
    top = std::min(top, r.Y), bottom = std::max(bottom, r.Y);
  }
  state.Picture7.NoteSkinChange(left, top, right, bottom);
  Repaint_Canvas(state, host);
}

// The fill: the region of the pressed pixel's index, each of its pixels painted once.
void FillPress(EditorState& state, Host& host, const CanvasEvent& ev) {
  const Point seed = SkinPoint(state, ev.X, ev.Y);
  if (!SkinHas(state, seed.X, seed.Y)) return;
  const std::size_t pixels = static_cast<std::size_t>(state.SkinWidth) * static_cast<std::size_t>(state.SkinHeight);
  // The region is collected in full before any pixel is painted, so the new index cannot disturb
  // the search. The span's length is capped at the size of SkinIndex, so it does not reach past
  // the buffer.
  const std::vector<shapes::Span> region = shapes::FloodRegion(
      std::span<const std::int16_t>(state.SkinIndex.data(), std::min(pixels, state.SkinIndex.size())), state.SkinWidth,
      state.SkinHeight, seed);
  std::int64_t left = seed.X, top = seed.Y, right = seed.X, bottom = seed.Y;
  for (const shapes::Span& s : region) {
    Put_Skin_Run(state, s.Y, s.X0, s.X1, state.PaintColor, state.PaintIndex, state.MaskColor);
    left = std::min(left, s.X0), right = std::max(right, s.X1);
    top = std::min(top, s.Y), bottom = std::max(bottom, s.Y);
  }
  state.Picture7.NoteSkinChange(left, top, right, bottom);
  Repaint_Canvas(state, host);
}

// Also resets AreaAction, so an area effect chosen earlier does not stay set once one of these
// tools is picked.
void Choose(EditorState& state, Host& host, ToolMode tool, const char* caption) {
  state.CurrentTool = tool;
  state.AreaAction = AreaEffect::None;
  host.SetControlText(Field::ToolCaption, caption);
  SetPanelVisible(state, host, Panel::BrushOptions, false);
}

}  // namespace

ToolHandlers LineTool() { return {Press, Move, Release}; }
ToolHandlers EllipseTool() { return {Press, Move, Release}; }
ToolHandlers FillTool() { return {FillPress, nullptr, nullptr}; }

void SSCommand18_Click(EditorState& state, Host& host) { Choose(state, host, ToolMode::Line, "Line"); }

void SSCommand34_Click(EditorState& state, Host& host) { mEllipse_Click(state, host); }

// Outline and filled ellipses share ToolMode::Circle and differ only in EllipseFilled, so each of
// the two commands must set the flag.
void mEllipse_Click(EditorState& state, Host& host) {
  Choose(state, host, ToolMode::Circle, "Ellipse");
  state.EllipseFilled = false;
}

void mFellipse_Click(EditorState& state, Host& host) {
  Choose(state, host, ToolMode::Circle, "Ellipse Fill");
  state.EllipseFilled = true;
}

void mFill_Click(EditorState& state, Host& host) { Choose(state, host, ToolMode::Fill, "Flood Fill"); }

namespace {
constexpr std::array kShapeToolCommands = {
    CommandRow{"SSCommand18", SSCommand18_Click}, CommandRow{"mLine", SSCommand18_Click},
    CommandRow{"SSCommand34", SSCommand34_Click}, CommandRow{"mEllipse", mEllipse_Click},
    CommandRow{"mFellipse", mFellipse_Click},
};
constexpr std::array kFillToolCommands = {CommandRow{"mFill", mFill_Click}};
}  // namespace

ToolDefinition ShapeDefinition() {
  // One handler set serves both modes, since LineTool and EllipseTool return the same three
  // functions and ShapeOf tells the modes apart.
  return {{ToolMode::Line, ToolMode::Circle}, LineTool(), kShapeToolCommands, {}, nullptr};
}
ToolDefinition FillDefinition() { return {{ToolMode::Fill}, FillTool(), kFillToolCommands, {}, nullptr}; }

}  // namespace tessaly
