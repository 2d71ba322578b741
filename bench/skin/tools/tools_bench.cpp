// Per-event costs of the painting tools as the window sees them: each pencil
// move or rubber-band move through the canvas dispatch, followed by the repaint
// of what changed in a 1920 x 1080 view (the canvas's damage, as the window
// takes it) or of the whole view; a gradient rectangle over a 1024 x 1024 skin;
// the undo snapshot every press takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/tools/box_tool.h"
#include "canvas/tools/shape_tools.h"
#include "canvas/view.h"
#include "document/undo.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace {

using namespace tessaly;

constexpr int kViewW = 1920, kViewH = 1080;

struct Editor {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  std::vector<std::uint32_t> view =
      std::vector<std::uint32_t>(static_cast<std::size_t>(kViewW) * kViewH);
  int view_x = 0, view_y = 0; // the view's top-left corner on the canvas

  Editor(int side, int zoom) {
    testing::GreyPalette(s);
    testing::PutSkin(s, side, side,
                     [](int x, int y) { return (x * 3 + y * 5) % 256; });
    for (int z = 1; z < zoom; z *= 2)
      Zoom_Step(s, host, true);
    view_x = s.Picture7.Width() / 2 - kViewW / 2;
    view_y = s.Picture7.Height() / 2 - kViewH / 2;
    s.CurrentRed = s.CurrentGreen = s.CurrentBlue = 77;
    s.Picture7.TakeDamage();
  }
  // What the window does after an event: render the damage that lies in the
  // view, or all of it.
  void Repaint(bool whole_view) {
    ZoomCanvas::Area d = s.Picture7.TakeDamage();
    if (whole_view)
      d = {view_x, view_y, kViewW, kViewH};
    const int x1 = std::max(d.X, view_x), y1 = std::max(d.Y, view_y);
    const int x2 = std::min(d.X + d.W, view_x + kViewW),
              y2 = std::min(d.Y + d.H, view_y + kViewH);
    if (x1 >= x2 || y1 >= y2)
      return;
    std::uint32_t *at = view.data() +
                        static_cast<std::size_t>(y1 - view_y) * kViewW +
                        (x1 - view_x);
    s.Picture7.Render(x1, y1, x2 - x1, y2 - y1, at,
                      static_cast<std::size_t>(kViewW) * 4);
    benchmark::DoNotOptimize(view.data());
  }
  // A canvas position on the skin inside the view, i of n along a diagonal 100
  // pixels in from the edges of what shows.
  double X(int i, int n) const {
    return Along(i, n, view_x, kViewW, s.Picture7.Width());
  }
  double Y(int i, int n) const {
    return Along(i, n, view_y, kViewH, s.Picture7.Height());
  }
  static double Along(int i, int n, int from, int extent, int canvas) {
    const double lo = std::max(from, 0) + 100,
                 hi = std::min(from + extent, canvas) - 100;
    return lo + (hi - lo) * i / n + 0.5;
  }
};

// 100 pencil moves of one stroke on a 1024 x 1024 skin, each with its repaint.
// range(0) = zoom, range(1) = 1 repaints the whole view after every move (what
// a repaint without damage costs).
// The press and, per iteration, 100 moves of one stroke with the current tool, each followed by
// the repaint of the view (whole, or what the move changed).
void Stroke100Moves(benchmark::State &st, Editor &e, bool whole) {
  Picture7_MouseDown(e.s, e.host, kLeftButton, 0, e.X(0, 100), e.Y(0, 100));
  for (auto _ : st) {
    for (int i = 0; i < 100; ++i) {
      Picture7_MouseMove(e.s, e.host, kLeftButton, 0, e.X(i, 100), e.Y(i, 100));
      e.Repaint(whole);
    }
  }
  st.SetItemsProcessed(st.iterations() * 100);
  st.counters["per_move"] = benchmark::Counter(st.iterations() * 100,
                                               benchmark::Counter::kIsRate |
                                                   benchmark::Counter::kInvert);
}

void BM_PencilStroke(benchmark::State &st) {
  Editor e(1024, static_cast<int>(st.range(0)));
  e.s.CurrentTool = ToolMode::Draw;
  Stroke100Moves(st, e, st.range(1) != 0);
}
BENCHMARK(BM_PencilStroke)
    ->ArgsProduct({{1, 8, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// 100 moves of one blur-brush or airbrush stroke on a 1024 x 1024 skin at zoom
// 8, each with its repaint (what the dab changed). range(0) = 0 the blur brush,
// 1 the airbrush; range(1) = 1 one dab per event (0: joined strokes).
void BM_BrushStroke(benchmark::State &st) {
  Editor e(1024, 8);
  e.s.CurrentTool = st.range(0) == 0 ? ToolMode::Blur : ToolMode::Air;
  e.s.OneDabPerEvent = st.range(1) != 0;
  Stroke100Moves(st, e, false);
}
BENCHMARK(BM_BrushStroke)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// 100 moves of a rubber-band drag from near the view's top-left corner, each
// with its repaint.
void BM_BandMove(benchmark::State &st) {
  Editor e(1024, static_cast<int>(st.range(0)));
  mRect_Click(e.s, e.host);
  Picture7_MouseDown(e.s, e.host, kLeftButton, 0, e.X(0, 100), e.Y(0, 100));
  for (auto _ : st) {
    for (int i = 1; i <= 100; ++i) {
      Picture7_MouseMove(e.s, e.host, kLeftButton, 0, e.X(i, 100), e.Y(i, 100));
      e.Repaint(false);
    }
  }
  st.SetItemsProcessed(st.iterations() * 100);
  st.counters["per_move"] = benchmark::Counter(st.iterations() * 100,
                                               benchmark::Counter::kIsRate |
                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_BandMove)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

// The commit of a gradient rectangle over the whole of a 1024 x 1024 skin.
void BM_GradientRect(benchmark::State &st) {
  const int side = static_cast<int>(st.range(0));
  Editor e(side, 1);
  Grf_Click(e.s, e.host);
  for (auto _ : st) {
    e.s.PaintColor = MakeRgb(40, 40, 40);
    e.s.AreaX1 = 0, e.s.AreaY1 = 0, e.s.AreaX2 = side - 1,
    e.s.AreaY2 = side - 1;
    Commit_Rectangle(e.s, e.host);
    benchmark::DoNotOptimize(e.s.SkinIndex.data());
  }
  st.SetItemsProcessed(st.iterations() * side * side);
}
BENCHMARK(BM_GradientRect)->Arg(1024)->Unit(benchmark::kMillisecond);

// The history step of a one-pixel press: begun, the pixel recorded and written, ended (before the
// history, a press copied SkinIndex and picture1 whole).
void BM_UndoSnapshot(benchmark::State &st) {
  const int side = static_cast<int>(st.range(0));
  testing::StartedEditor s;
  testing::GreyPalette(s);
  testing::PutSkin(s, side, side, [](int x, int y) { return (x + y) % 256; });
  int n = 0;
  for (auto _ : st) {
    Begin_Step(s);
    Put_Skin_Pixel(s, side / 2, side / 2, MakeRgb(n & 255, 0, 0), n & 255);
    End_Step(s);
    ++n;
  }
  st.SetItemsProcessed(st.iterations() * side * side);
}
BENCHMARK(BM_UndoSnapshot)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// Pencil moves on a 4096 x 4096 skin, each 30 skin pixels on from the last, with the repaint of
// their damage: range(0) = zoom, range(1) = 1 for joined strokes (the line between the positions,
// each pixel once per stroke), 0 for one dab per event (as the editor painted before strokes were
// joined). A stroke is 100 moves; the press that starts the next is outside the timing.
void BM_PencilMove4096(benchmark::State &st) {
  Editor e(4096, static_cast<int>(st.range(0)));
  e.s.CurrentTool = ToolMode::Draw;
  e.s.OneDabPerEvent = st.range(1) == 0;
  const double step = 30 * e.s.ZoomX;
  int moves = 0;
  double x = e.X(0, 1), y = e.Y(0, 1);
  for (auto _ : st) {
    if (moves % 100 == 0) {
      st.PauseTiming();
      Picture7_MouseUp(e.s, e.host, kLeftButton, 0, x, y);
      x = e.X(0, 1), y = e.Y(0, 1) + (moves / 100 % 20) * 3 * e.s.ZoomY;
      Picture7_MouseDown(e.s, e.host, kLeftButton, 0, x, y);
      e.Repaint(false);
      st.ResumeTiming();
    }
    x += step;
    y += step / 3;
    Picture7_MouseMove(e.s, e.host, kLeftButton, 0, x, y);
    e.Repaint(false);
    ++moves;
  }
  st.counters["per_move"] =
      benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PencilMove4096)->ArgsProduct({{1, 16}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The flood fill tool on a 4096 x 4096 skin of one colour: the press fills every pixel, through
// the one pixel writer and the history, and the canvas repaint of the view follows.
void BM_FloodFillTool(benchmark::State &st) {
  Editor e(4096, 1);
  for (std::size_t i = 0; i < 4096u * 4096u; ++i) e.s.SkinIndex[i] = 30;
  e.s.picture1.Fill(MakeRgb(30, 30, 30));
  mFill_Click(e.s, e.host);
  int n = 0;
  for (auto _ : st) {
    e.s.CurrentRed = e.s.CurrentGreen = e.s.CurrentBlue = (n++ % 2) ? 30 : 77;
    Picture7_MouseDown(e.s, e.host, kLeftButton, 0, e.X(1, 2), e.Y(1, 2));
    Picture7_MouseUp(e.s, e.host, kLeftButton, 0, e.X(1, 2), e.Y(1, 2));
    e.Repaint(false);
  }
  st.SetItemsProcessed(st.iterations() * 4096 * 4096);
}
BENCHMARK(BM_FloodFillTool)->Unit(benchmark::kMillisecond);

// A full 1920 x 1080 repaint of the view at 800 % (range(0) = 8) or 1600 %, without (range(1) =
// 0) and with the pixel grid.
void BM_GridRepaint(benchmark::State &st) {
  Editor e(1024, static_cast<int>(st.range(0)));
  e.s.Picture7.SetGrid(st.range(1) != 0);
  for (auto _ : st) e.Repaint(true);
  st.SetItemsProcessed(st.iterations() * kViewW * kViewH);
}
BENCHMARK(BM_GridRepaint)->ArgsProduct({{8, 16}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace
