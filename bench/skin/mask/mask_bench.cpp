// The colour-replace mask on square skins: GetMask's scan (items = pixels, so
// the time per item is the time per pixel) and "Apply New Color" over the mask
// it made.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/palette_display.h"
#include "effects/colour_mask.h"
#include "quiet_host.h"

namespace {

using namespace tessaly;

// A side x side skin on a grey ramp palette whose pixel (x, y) has index (x / 3
// + 7y) mod 256, as picture1 shows it; every colour then covers about 1/256 of
// the skin, in runs of three.
void PutPatternSkin(EditorState &s, int side) {
  for (int n = 0; n < 256; ++n)
    Store_Palette_Entry(s, n, 0, 0, n, n, n);
  s.RedimSkin(side, side);
  s.picture1.Resize(side, side, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int n = (x / 3 + 7 * y) % 256;
      s.SkinIndex[static_cast<std::size_t>(y) * side + x] =
          static_cast<std::int16_t>(n);
      s.picture1.PSet(x, y, MakeRgb(n, n, n));
    }
  s.ImageState = Image::Loaded;
  Calc_Pixels(s);
}

void BM_GetMask(benchmark::State &st) {
  const int side = static_cast<int>(st.range(0));
  EditorState s;
  bench::QuietHost host;
  PutPatternSkin(s, side);
  for (auto _ : st) {
    s.CurrentColor = MakeRgb(17, 17, 17);
    GetMask(s, host);
    benchmark::DoNotOptimize(s.MaskCount);
  }
  st.SetItemsProcessed(st.iterations() * side * side);
  st.counters["masked"] = static_cast<double>(s.MaskCount);
}
BENCHMARK(BM_GetMask)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// The scan where every pixel matches (a single-colour skin): the most records a
// mask can get.
void BM_GetMask_AllPixels(benchmark::State &st) {
  const int side = static_cast<int>(st.range(0));
  EditorState s;
  bench::QuietHost host;
  for (int n = 0; n < 256; ++n)
    Store_Palette_Entry(s, n, 0, 0, n, n, n);
  s.RedimSkin(side, side);
  s.picture1.Resize(side, side, MakeRgb(40, 40, 40));
  Calc_Pixels(s);
  for (auto _ : st) {
    s.CurrentColor = MakeRgb(40, 40, 40);
    GetMask(s, host);
    benchmark::DoNotOptimize(s.MaskCount);
  }
  st.SetItemsProcessed(st.iterations() * side * side);
}
BENCHMARK(BM_GetMask_AllPixels)
    ->Arg(1024)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

// "Apply New Color" over a mask of about 1/256 of the skin; items = pixels of
// the skin.
void BM_ApplyNewColour(benchmark::State &st) {
  const int side = static_cast<int>(st.range(0));
  EditorState s;
  bench::QuietHost host;
  PutPatternSkin(s, side);
  s.CurrentColor = MakeRgb(17, 17, 17);
  GetMask(s, host);
  int turn = 0;
  for (auto _ : st) {
    s.CurrentColor =
        (++turn & 1) ? MakeRgb(200, 200, 200) : MakeRgb(17, 17, 17);
    SSCommand6_Click(s, host);
  }
  st.SetItemsProcessed(st.iterations() * side * side);
  st.counters["masked"] = static_cast<double>(s.MaskCount);
}
BENCHMARK(BM_ApplyNewColour)
    ->Arg(1024)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

} // namespace
