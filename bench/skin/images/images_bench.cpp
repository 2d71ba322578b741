// The mapping of a picture onto the palette: 1024 x 1024 pixels of smooth colour the palette does
// not hold (every distinct colour costs one scan of the palette), nearest and dithered, and a
// picture whose colours all come from the palette.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "document/colour_match.h"
#include "document/palette_mapping.h"
#include "document/palette_table.h"

namespace {

using namespace tessaly;

PaletteTable RampPalette() {
  PaletteTable p;
  for (std::size_t n = 0; n < 256; ++n)
    p[n] = PaletteEntry{static_cast<std::int32_t>(n), static_cast<std::int32_t>((n * 7) % 256),
                        static_cast<std::int32_t>(255 - n), static_cast<std::int16_t>(n), 0, 0};
  return p;
}

ImageRaster Smooth(int side) {
  ImageRaster r;
  r.Width = r.Height = side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int red = static_cast<int>(127.5 + 127.5 * std::sin(x * 0.013 + y * 0.007));
      const int green = static_cast<int>(127.5 + 127.5 * std::sin(y * 0.011));
      const int blue = (x ^ y) & 255;
      r.Pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(MakeRgb(red, green, blue)));
    }
  return r;
}

ImageRaster OnPalette(const PaletteTable& p, int side) {
  ImageRaster r;
  r.Width = r.Height = side;
  std::mt19937 rng(1);
  for (int i = 0; i < side * side; ++i) {
    const PaletteEntry& e = p[rng() % 256];
    r.Pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(MakeRgb(e.R, e.G, e.B)));
  }
  return r;
}

void BM_MapToPalette(benchmark::State& state, bool smooth, bool dither) {
  const PaletteTable p = RampPalette();
  const ImageRaster image = smooth ? Smooth(1024) : OnPalette(p, 1024);
  for (auto _ : state) {
    ColourMatchCache cache;  // a fresh cache each time: every distinct colour is scanned
    benchmark::DoNotOptimize(MapToPalette(image, p, MappingOptions{dither}, cache));
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK_CAPTURE(BM_MapToPalette, smooth_nearest, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapToPalette, smooth_dithered, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MapToPalette, on_palette, false, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
