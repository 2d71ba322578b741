// Every area effect, the blur-brush and airbrush dabs and the whole-image
// lighten over a skin on the Quake 2 palette, in time per pixel (items = pixels
// changed), exact matching included; the area effects also through the literal
// reference of the tests, for the speed-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "document/editor_state.h"
#include "document/palette_display.h"
#include "effects/area_filters.h"
#include "effects/brush_effects.h"
#include "effects/lighten_image.h"
#include "effects/tests/reference_effects.h"
#include "quiet_host.h"

namespace {

using namespace tessaly;

std::string ProgramDirectory() {
  std::string exe = std::filesystem::canonical("/proc/self/exe").string();
  return exe.substr(0, exe.rfind('/'));
}

// A side x side skin on the Quake 2 palette: smooth bands of the palette's
// ramps broken by noise, picture1 showing the entries' colours.
void Sample(EditorState &s, int side) {
  std::ifstream in(ProgramDirectory() + "/Quake2.PAL", std::ios::binary);
  std::vector<unsigned char> pal((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (pal.size() != 768) throw std::runtime_error("Quake2.PAL is not beside the benchmark");
  for (int n = 0; n < 256; ++n) Store_Palette_Entry(s, n, 0, 0, pal[3 * n], pal[3 * n + 1], pal[3 * n + 2]);
  s.RedimSkin(side, side);
  s.picture1.Resize(side, side, 0);
  std::mt19937 rng(7);
  const PaletteTable &p = s.SkinPalette;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int n = rng() % 8 == 0 ? static_cast<int>(rng() % 256) : (x / 8 + y / 32) % 256;
      s.SkinIndex[static_cast<std::size_t>(y) * side + x] = static_cast<std::int16_t>(n);
      s.picture1.PSet(x, y, MakeRgb(p[n].R, p[n].G, p[n].B));
    }
  s.ImageState = Image::Loaded;
  s.ViewScaleWidth = side;
  s.ViewScaleHeight = side;
  s.Picture7.SetInnerSize(64,
                          64);  // the repaint at the end is not what is measured
  s.AreaX1 = s.AreaY1 = 0;
  s.AreaX2 = s.AreaY2 = side;
  s.CurrentRed = 200, s.CurrentGreen = 40, s.CurrentBlue = 10;
  s.TintValue = 3;
}

struct Named {
  const char *name;
  void (*fast)(EditorState &, Host &);
  reference::Effect effect;
  std::int64_t shrink;  // the change range ends this far before the far corner
};
const Named kEffects[] = {
    {"BlurA", Blur_Area, reference::Effect::Blur, 2},      {"Sharp", Sharp_Area, reference::Effect::Sharpen, 1},
    {"Emboss", Emboss_Area, reference::Effect::Emboss, 2}, {"Light", Light_Area, reference::Effect::Lighten, 1},
    {"Tint", Tint_Area, reference::Effect::Tint, 0},       {"Diffuse", Diffuse_Area, reference::Effect::Diffuse, 1},
};

// Runs body(state, host) once per iteration on the same side x side sample, put back before each
// iteration (untimed); items = pixels.
template <class Body>
void OnSample(benchmark::State &st, std::int64_t pixels_per_run, Body body) {
  EditorState s;
  bench::QuietHost host;
  Sample(s, static_cast<int>(st.range(0)));
  const std::vector<std::int16_t> index = s.SkinIndex;
  const EditSurface picture = s.picture1;
  for (auto _ : st) {
    st.PauseTiming();
    s.SkinIndex = index;
    s.picture1 = picture;
    st.ResumeTiming();
    body(s, host);
    benchmark::DoNotOptimize(s.SkinIndex.data());
  }
  st.SetItemsProcessed(st.iterations() * pixels_per_run);
}

void BM_AreaEffect(benchmark::State &st, const Named &e, bool literal) {
  const std::int64_t side = st.range(0), changed = std::min(side - e.shrink + 1, side);
  OnSample(st, changed * changed, [&](EditorState &s, Host &host) {
    if (literal)
      reference::Area(s, e.effect);
    else
      e.fast(s, host);
  });
}

void BM_LightenImage(benchmark::State &st) {
  const std::int64_t side = st.range(0);
  OnSample(st, (side - 2) * (side - 2), [](EditorState &s, Host &host) { Lightt_Click(s, host); });
}
BENCHMARK(BM_LightenImage)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// A stroke of 100 airbrush dabs (9-pixel size) across the skin, without the
// canvas repaint.
void BM_AirbrushStroke(benchmark::State &st) {
  EditorState s;
  bench::QuietHost host;
  Sample(s, 1024);
  s.PaintIndex = 208;
  s.PaintColor = MakeRgb(s.SkinPalette[208].R, s.SkinPalette[208].G, s.SkinPalette[208].B);
  for (auto _ : st)
    for (int i = 0; i < 100; ++i) Airbrush_Dab(s, host, 100 + 3 * i, 300 + i);
  st.SetItemsProcessed(st.iterations() * 100);
}
BENCHMARK(BM_AirbrushStroke)->Unit(benchmark::kMicrosecond);

const bool kRegistered = [] {
  for (const Named &e : kEffects) {
    benchmark::RegisterBenchmark((std::string("BM_AreaEffect/") + e.name).c_str(),
                                 [&e](benchmark::State &st) { BM_AreaEffect(st, e, false); })
        ->Arg(1024)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_AreaEffectReference/") + e.name).c_str(),
                                 [&e](benchmark::State &st) { BM_AreaEffect(st, e, true); })
        ->Arg(1024)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
