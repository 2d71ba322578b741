// The drawing tools' shapes, without the editor around them: one joined stroke step on a 4096 x 4096
// skin (the line from the last pointer position, each pixel once per stroke, written into an index
// grid), the start of a stroke, a flood-fill region of a whole 4096 x 4096 area and of a maze-like
// one, and an ellipse's outline and spans.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "canvas/shapes/shapes.h"

namespace {

using namespace tessaly::shapes;

constexpr std::int64_t kSide = 4096;

// One move of a joined pencil stroke: range(0) pixels along a diagonal-ish line from the last
// position. Each iteration is one move; the stroke restarts (Begin) outside the timing every 1000
// moves.
void BM_JoinedStrokeMove(benchmark::State& st) {
  const std::int64_t len = st.range(0);
  std::vector<std::int16_t> index(static_cast<std::size_t>(kSide * kSide));
  StrokeMarks marks;
  marks.Begin(kSide, kSide);
  Point last{100, 100};
  int moves = 0;
  for (auto _ : st) {
    Point next{last.X + len, last.Y + len / 3};
    if (next.X >= kSide - 100) next = {100, (last.Y + 7) % (kSide - 200) + 100};
    ForEachJoinedPixel(last, next, [&](std::int64_t x, std::int64_t y) {
      if (marks.First(x, y)) index[static_cast<std::size_t>(y * kSide + x)] = 7;
    });
    last = next;
    if (++moves == 1000) {
      st.PauseTiming();
      marks.Begin(kSide, kSide);
      moves = 0;
      st.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(index.data());
  st.SetItemsProcessed(st.iterations() * len);
}
BENCHMARK(BM_JoinedStrokeMove)->Arg(1)->Arg(30)->Arg(300)->Arg(3000);

// The start of a stroke after one of 2000 pixels on a 4096 x 4096 skin.
void BM_StrokeBegin(benchmark::State& st) {
  StrokeMarks marks;
  marks.Begin(kSide, kSide);
  for (auto _ : st) {
    st.PauseTiming();
    for (std::int64_t i = 0; i < 2000; ++i) marks.First(i, i);
    st.ResumeTiming();
    marks.Begin(kSide, kSide);
  }
}
BENCHMARK(BM_StrokeBegin);

// The region of a flood fill and its spans written with the new index: range(0) = 0 for one colour
// over the whole 4096 x 4096 skin, 1 for vertical stripes joined at alternate ends (a maze of one
// long path).
void BM_FloodFill(benchmark::State& st) {
  std::vector<std::int16_t> index(static_cast<std::size_t>(kSide * kSide), 3);
  if (st.range(0) == 1) {
    for (std::int64_t x = 1; x < kSide; x += 2)
      for (std::int64_t y = 0; y < kSide; ++y)
        if (y != ((x / 2) % 2 == 0 ? 0 : kSide - 1)) index[static_cast<std::size_t>(y * kSide + x)] = 9;
  }
  std::int16_t fill = 4, from = 3;
  for (auto _ : st) {
    const std::vector<Span> spans = FloodRegion(index, kSide, kSide, {0, kSide / 2});
    for (const Span& s : spans)
      for (std::int64_t x = s.X0; x <= s.X1; ++x) index[static_cast<std::size_t>(s.Y * kSide + x)] = fill;
    std::swap(fill, from);
    benchmark::DoNotOptimize(spans.data());
  }
  st.SetItemsProcessed(st.iterations() * kSide * kSide);
}
BENCHMARK(BM_FloodFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EllipseOutline(benchmark::State& st) {
  const std::int64_t side = st.range(0);
  for (auto _ : st) benchmark::DoNotOptimize(EllipseOutline({0, 0}, {side - 1, side * 2 / 3}).data());
}
BENCHMARK(BM_EllipseOutline)->Arg(64)->Arg(1024)->Arg(4096);

void BM_EllipseSpans(benchmark::State& st) {
  const std::int64_t side = st.range(0);
  for (auto _ : st) benchmark::DoNotOptimize(EllipseSpans({0, 0}, {side - 1, side * 2 / 3}).data());
}
BENCHMARK(BM_EllipseSpans)->Arg(64)->Arg(4096);

}  // namespace
