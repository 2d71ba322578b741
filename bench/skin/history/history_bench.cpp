// The edit history's costs as the canvas sees them: a one-pixel pencil press and release on a large
// skin (the step begun and ended around the painting), Undo and Redo of such a stroke, and the
// memory that fifty strokes of 20 pixels keep on a 1024 x 1024 skin (the counter HistoryBytes).
#include <benchmark/benchmark.h>

#include "canvas/canvas.h"
#include "document/undo.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace {

using namespace tessaly;

// The memory the history holds.
std::size_t HistoryBytes(const EditorState& s) { return s.History.Bytes(); }

struct Editor {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  explicit Editor(int side) {
    testing::GreyPalette(s);
    testing::PutSkin(s, side, side, [](int x, int y) { return (x * 3 + y * 5) % 256; });
    s.CurrentTool = ToolMode::Draw;
  }
  // A pencil stroke from (x, y) along the row, `pixels` long, in grey `grey`.
  void Stroke(int x, int y, int pixels, int grey) {
    s.CurrentRed = s.CurrentGreen = s.CurrentBlue = grey;
    Picture7_MouseDown(s, host, kLeftButton, 0, x + 0.5, y + 0.5);
    for (int i = 1; i < pixels; ++i) Picture7_MouseMove(s, host, kLeftButton, 0, x + i + 0.5, y + 0.5);
    Picture7_MouseUp(s, host, kLeftButton, 0, x + pixels - 1 + 0.5, y + 0.5);
  }
};

// A press and release that paint one pixel: what a press costs beyond the painting.
void BM_OnePixelPress(benchmark::State& st) {
  Editor e(static_cast<int>(st.range(0)));
  int n = 0;
  for (auto _ : st) {
    e.Stroke(100 + (n % 64), 100, 1, 10 + (n % 200));
    ++n;
  }
}
BENCHMARK(BM_OnePixelPress)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Undo of a one-pixel stroke (the stroke itself is not timed).
void BM_UndoOnePixelStroke(benchmark::State& st) {
  Editor e(static_cast<int>(st.range(0)));
  int n = 0;
  for (auto _ : st) {
    st.PauseTiming();
    e.Stroke(100 + (n % 64), 100, 1, 10 + (n % 200));
    ++n;
    st.ResumeTiming();
    Undo_Click(e.s, e.host);
  }
}
BENCHMARK(BM_UndoOnePixelStroke)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Undo and Redo of one one-pixel stroke, back and forth.
void BM_UndoRedoOnePixelStroke(benchmark::State& st) {
  Editor e(static_cast<int>(st.range(0)));
  e.Stroke(100, 100, 1, 77);
  for (auto _ : st) {
    Undo_Click(e.s, e.host);
    Redo_Click(e.s, e.host);
  }
}
BENCHMARK(BM_UndoRedoOnePixelStroke)->Arg(1024)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Fifty strokes of 20 pixels on a 1024 x 1024 skin: the history's memory afterwards.
void BM_HistoryOfFiftyStrokes(benchmark::State& st) {
  std::size_t bytes = 0;
  for (auto _ : st) {
    st.PauseTiming();
    Editor e(1024);
    st.ResumeTiming();
    for (int i = 0; i < 50; ++i) e.Stroke(20 + (i * 37) % 900, 20 + (i * 53) % 980, 20, 10 + i);
    bytes = HistoryBytes(e.s);
  }
  st.counters["HistoryBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HistoryOfFiftyStrokes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
