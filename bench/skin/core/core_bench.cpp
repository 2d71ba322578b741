// Nearest-colour matching (through the cache and by the plain scan) and the canvas repaint of a
// full-HD view at several zooms.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "document/zoom_canvas.h"
#include "document/colour_match.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/palette_display.h"

namespace {

using namespace tessaly;

void FillPalette(EditorState& s) {
  std::mt19937 rng(11);
  for (int n = 0; n < 256; ++n)
    Store_Palette_Entry(s, n, 0, 0, static_cast<int>(rng() & 255), static_cast<int>(rng() & 255),
                        static_cast<int>(rng() & 255));
}

std::vector<RgbColor> Colours(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<RgbColor> v(n);
  for (auto& c : v) c = static_cast<RgbColor>(rng() & 0xFFFFFF);
  return v;
}

// Matching through Temp_Color_Check with a warm cache: a working set of 65536 colours, as a filter
// pass over a large area produces.
void BM_TempColorCheck_Cached(benchmark::State& st) {
  EditorState s;
  FillPalette(s);
  const auto colours = Colours(65536, 5);
  for (RgbColor c : colours) {
    s.WorkColor = c;
    Temp_Color_Check(s);
  }
  std::size_t i = 0;
  for (auto _ : st) {
    s.WorkColor = colours[i++ & 65535];
    Temp_Color_Check(s);
    benchmark::DoNotOptimize(s.CurrentIndex);
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_TempColorCheck_Cached);

// Colours never seen before: every call scans the palette and fills a cache slot.
void BM_TempColorCheck_ColdCache(benchmark::State& st) {
  EditorState s;
  FillPalette(s);
  std::mt19937 rng(9);
  for (auto _ : st) {
    s.WorkColor = static_cast<RgbColor>(rng() & 0xFFFFFF);
    Temp_Color_Check(s);
    benchmark::DoNotOptimize(s.CurrentIndex);
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_TempColorCheck_ColdCache);

// The plain scan of 256 entries, what every call would cost without the cache.
void BM_NearestEntry_Scan(benchmark::State& st) {
  EditorState s;
  FillPalette(s);
  const auto colours = Colours(65536, 5);
  std::size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(ScanNearestEntry(s.SkinPalette, colours[i++ & 65535]));
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_NearestEntry_Scan);

// Repaint of a 1920 x 1080 view of a 1024 x 1024 skin at zoom range(0), centred on the canvas;
// range(1) = 1 adds a wireframe overlay of 2000 triangles (6000 lines) in canvas coordinates.
void BM_CanvasRender_FullHd(benchmark::State& st) {
  const int zoom = static_cast<int>(st.range(0));
  EditSurface skin(1024, 1024);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 1024; ++x) skin.PSet(x, y, MakeRgb(x & 255, y & 255, (x ^ y) & 255));
  ZoomCanvas canvas(&skin);
  canvas.SetInnerSize(1024 * zoom, 1024 * zoom);
  canvas.Repaint();
  if (st.range(1)) {
    std::mt19937 rng(2);
    for (int t = 0; t < 2000; ++t) {
      const std::int64_t ax = rng() % 1024, ay = rng() % 1024;
      const std::int64_t bx = ax + rng() % 40, by = ay + rng() % 40, cx = ax + rng() % 40, cy = ay + rng() % 40;
      canvas.Line(ax * zoom, ay * zoom, bx * zoom, by * zoom, 15);
      canvas.Line(bx * zoom, by * zoom, cx * zoom, cy * zoom, 15);
      canvas.Line(cx * zoom, cy * zoom, ax * zoom, ay * zoom, 15);
    }
  }
  const int w = 1920, h = 1080;
  const int x = canvas.Width() / 2 - w / 2, y = canvas.Height() / 2 - h / 2;
  std::vector<std::uint32_t> view(static_cast<std::size_t>(w) * h);
  for (auto _ : st) {
    canvas.Render(x, y, w, h, view.data(), static_cast<std::size_t>(w) * 4);
    benchmark::DoNotOptimize(view.data());
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * w * h);
  st.counters["overlay_figures"] = static_cast<double>(canvas.OverlayFigures());
}
BENCHMARK(BM_CanvasRender_FullHd)->ArgsProduct({{1, 8, 64}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
