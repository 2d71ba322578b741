// The effects against their literal reference (reference_effects.h) over random skins, palettes
// and rectangles: the index raster, picture1, WorkColor, CurrentIndex and the matching's kept best
// colour must all come out equal.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "effects/area_filters.h"
#include "effects/brush_effects.h"
#include "effects/lighten_image.h"
#include "effects/tests/effect_fixtures.h"
#include "effects/tests/reference_effects.h"

namespace tessaly {
namespace {

using effects_test::Skin;
using reference::Effect;

enum class PaletteKind { Random, FewColours, Quake2, OutOfRange };

struct Case {
  std::uint32_t seed;
  PaletteKind palette;
  std::string Describe() const { return "seed " + std::to_string(seed) + " palette " + std::to_string(int(palette)); }
};

// Everything a run may change, for comparison.
struct Outcome {
  std::vector<std::int16_t> index;
  std::vector<RgbColor> picture;
  RgbColor work, best;
  std::int32_t current;
  bool operator==(const Outcome&) const = default;
};
// Where two outcomes first differ, for the failure message.
std::string FirstDifference(const Outcome& a, const Outcome& b, int width) {
  for (std::size_t i = 0; i < a.index.size(); ++i)
    if (a.index[i] != b.index[i])
      return "index at " + std::to_string(i % width) + "," + std::to_string(i / width) + ": " +
             std::to_string(a.index[i]) + " vs " + std::to_string(b.index[i]);
  for (std::size_t i = 0; i < a.picture.size(); ++i)
    if (a.picture[i] != b.picture[i]) return "picture1 element " + std::to_string(i);
  if (a.work != b.work) return "WorkColor " + std::to_string(a.work) + " vs " + std::to_string(b.work);
  if (a.best != b.best) return "best colour";
  if (a.current != b.current) return "CurrentIndex " + std::to_string(a.current) + " vs " + std::to_string(b.current);
  return "nothing";
}
Outcome Take(const EditorState& s) {
  Outcome o{s.SkinIndex, {}, s.WorkColor, s.MatchBestColor, s.CurrentIndex};
  for (int y = 0; y < s.picture1.Height(); ++y)
    for (int x = 0; x < s.picture1.Width(); ++x) o.picture.push_back(s.picture1.Pixel(x, y));
  return o;
}

// Sets up one random editor; called twice with the same case gives two equal editors.
void Build(EditorState& s, const Case& c, bool wide) {
  std::mt19937 g(c.seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  switch (c.palette) {
    case PaletteKind::Random:
      for (int n = 0; n < 256; ++n) Store_Palette_Entry(s, n, 0, 0, pick(0, 255), pick(0, 255), pick(0, 255));
      break;
    case PaletteKind::FewColours:  // many duplicates and exact hits
      for (int n = 0; n < 256; ++n) Store_Palette_Entry(s, n, 0, 0, 85 * pick(0, 3), 85 * pick(0, 3), 85 * pick(0, 3));
      break;
    case PaletteKind::Quake2:
      effects_test::Quake2Palette(s);
      break;
    case PaletteKind::OutOfRange:  // a text palette's stray values, and nothing close to some colours
      for (int n = 0; n < 256; ++n) {
        auto component = [&] {
          const int k = pick(0, 5);
          return k == 0 ? 99999 : k == 1 ? -5 : k == 2 ? 300 + pick(0, 2000) : pick(0, 255);
        };
        Store_Palette_Entry(s, n, 0, 0, component(), component(), component());
      }
      break;
  }
  const int w = wide ? 1503 : pick(1, 14), h = wide ? pick(1, 4) : pick(1, 12);
  std::vector<int> cells(static_cast<std::size_t>(w * h));
  const int colours = pick(1, 256);
  for (int& v : cells) v = pick(0, colours - 1);
  Skin(s, w, h, [&](int x, int y) { return cells[static_cast<std::size_t>(y * w + x)]; });
  // Now and then an index no palette load gives: an entry beyond 255 (the table goes on to 900), or
  // one outside the table, which stands for black.
  if (pick(0, 5) == 0) {
    for (int k = 0; k < 4; ++k) {
      const int n = pick(0, 1) ? pick(256, 260) : -pick(1, 3);
      const int x = pick(0, w - 1), y = pick(0, h - 1);
      s.SkinIndex[static_cast<std::size_t>(y * w + x)] = static_cast<std::int16_t>(n);
      s.picture1.PSet(x, y, n >= 0 ? effects_test::ColourOf(s, n) : 0);
    }
  }
  // Now and then picture1 no longer shows the index raster's colours (as after a palette import).
  if (pick(0, 4) == 0)
    for (int k = 0; k < 5; ++k) s.picture1.PSet(pick(0, w - 1), pick(0, h - 1), pick(0, 0xFFFFFF));
  // The corners: around the skin, across its edges, one pixel, or far outside.
  auto corner = [&](int size) -> std::int64_t {
    const int k = pick(0, 9);
    if (k == 0) return pick(0, 1) ? 1'000'000'000'000'000 : -1'000'000'000'000'000;
    return pick(-4, size + 4);
  };
  std::int64_t x1 = corner(w), x2 = pick(0, 6) == 0 ? x1 : corner(w);
  std::int64_t y1 = corner(h), y2 = corner(h);
  effects_test::SetArea(s, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  s.TintValue = pick(0, 7);  // 0, 6 and 7 count as the nearest of 1..5
  s.CurrentRed = pick(0, 255);
  s.CurrentGreen = pick(0, 255);
  s.CurrentBlue = pick(0, 255);
  s.WorkColor = pick(0, 0xFFFFFF);
  s.CurrentIndex = pick(0, 255);
  s.MatchBestColor = pick(0, 0xFFFFFF);
  s.BrushSizeCode = pick(0, 3);  // 0 and 3 count as the nearest of 1..2
  s.BrushSide = pick(0, 1) ? 3 : 1;
  s.BrushX = pick(-3, w + 2);
  s.BrushY = pick(-3, h + 2);
  s.PaintIndex = pick(0, 255);
  s.PaintColor = effects_test::ColourOf(s, s.PaintIndex);
  s.ViewScaleWidth = pick(0, 2) == 0 ? w + pick(0, 5) : w;  // now and then larger than the skin
  s.ViewScaleHeight = pick(0, 2) == 0 ? h + pick(0, 5) : h;
  // The same draws for both editors, with the exact halves among them.
  auto draws = std::make_shared<std::mt19937>(c.seed ^ 0x5bd1e995u);
  s.Rnd = [draws] {
    static constexpr float kHalves[] = {0.0f, 0.125f, 0.375f, 0.5f, 0.625f, 0.875f, 0.99999994f};
    const std::uint32_t r = (*draws)();
    return (r & 3) == 0 ? kHalves[(r >> 2) % 7] : static_cast<float>(r >> 8) * (1.0f / 16777216.0f);
  };
}

using Fast = void (*)(EditorState&, Host&);

void Compare(const char* name, Fast fast, void (*slow)(EditorState&), int cases, bool wide) {
  for (int i = 0; i < cases; ++i) {
    const Case c{static_cast<std::uint32_t>(i * 7919 + 17), static_cast<PaletteKind>(i % 4)};
    testing::StartedEditor a, b;
    testing::ScriptedHost host;
    Build(a, c, wide);
    Build(b, c, wide);
    fast(a, host);
    slow(b);
    const Outcome fa = Take(a), fb = Take(b);
    ASSERT_TRUE(fa == fb) << name << ": " << FirstDifference(fa, fb, b.SkinWidth) << ": " << c.Describe() << " area "
                          << b.AreaX1 << "," << b.AreaY1 << " - " << b.AreaX2 << "," << b.AreaY2;
  }
}

struct EffectCase {
  const char* name;
  Fast fast;
  void (*slow)(EditorState&);
};

const EffectCase kEffects[] = {
    {"blur", Blur_Area, [](EditorState& s) { reference::Area(s, Effect::Blur); }},
    {"sharpen", Sharp_Area, [](EditorState& s) { reference::Area(s, Effect::Sharpen); }},
    {"emboss", Emboss_Area, [](EditorState& s) { reference::Area(s, Effect::Emboss); }},
    {"lighten", Light_Area, [](EditorState& s) { reference::Area(s, Effect::Lighten); }},
    {"tint", Tint_Area, [](EditorState& s) { reference::Area(s, Effect::Tint); }},
    {"diffuse", Diffuse_Area, [](EditorState& s) { reference::Area(s, Effect::Diffuse); }},
    {"blur brush", [](EditorState& s, Host&) { BlurBr(s); }, reference::BrushBlur},
    {"airbrush", [](EditorState& s, Host& h) { Airbrush_Dab(s, h, s.BrushX, s.BrushY); },
     [](EditorState& s) { reference::Airbrush(s, s.BrushX, s.BrushY); }},
    {"lighten image", Lightt_Click, reference::LightenImage},
};

TEST(EffectsAgainstReference, SmallRandomSkins) {
  for (const EffectCase& e : kEffects) Compare(e.name, e.fast, e.slow, 1500, false);
}

TEST(EffectsAgainstReference, SkinsWiderThanTheOldFixedBuffer) {
  for (const EffectCase& e : kEffects) Compare(e.name, e.fast, e.slow, 8, true);
}

}  // namespace
}  // namespace tessaly
