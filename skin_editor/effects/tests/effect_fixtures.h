// Skins, palettes and checks for the effect tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/colour_match.h"
#include "document/editor_state.h"
#include "document/palette_display.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly::effects_test {

// The colour palette entry n stands for.
inline RgbColor ColourOf(const EditorState& s, int n) {
  const PaletteEntry& e = static_cast<const PaletteTable&>(s.SkinPalette)[static_cast<std::size_t>(n)];
  return EntryColour(e.R, e.G, e.B);
}

// A width x height skin whose pixel (x, y) has index pick(x, y); picture1 shows each index's
// colour as the palette entry shows it (also for components outside 0..255).
template <class Pick>
void Skin(EditorState& s, int width, int height, Pick pick) {
  testing::PutSkin(s, width, height, pick);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) s.picture1.PSet(x, y, ColourOf(s, pick(x, y)));
  s.ViewScaleWidth = width;
  s.ViewScaleHeight = height;
}

inline std::int16_t IndexAt(const EditorState& s, int x, int y) {
  return s.SkinIndex[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.SkinWidth) + static_cast<std::size_t>(x)];
}

// The screen is the file: every pixel of picture1 shows the colour of its SkinIndex entry.
inline ::testing::AssertionResult ScreenIsFile(const EditorState& s) {
  for (int y = 0; y < s.SkinHeight; ++y)
    for (int x = 0; x < s.SkinWidth; ++x) {
      const RgbColor want = ColourOf(s, IndexAt(s, x, y));
      if (s.picture1.Pixel(x, y) != want)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows " << s.picture1.Pixel(x, y)
                                             << " but its index " << IndexAt(s, x, y) << " is " << want;
    }
  return ::testing::AssertionSuccess();
}

// The Quake 2 palette the build places beside the test binaries.
inline void Quake2Palette(EditorState& s) {
  std::ifstream in(testing::ProgramDirectory() + "/Quake2.PAL", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 768u);
  for (int n = 0; n < 256; ++n) Store_Palette_Entry(s, n, 0, 0, bytes[3 * n], bytes[3 * n + 1], bytes[3 * n + 2]);
}

inline void SetArea(EditorState& s, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  s.AreaX1 = x1;
  s.AreaY1 = y1;
  s.AreaX2 = x2;
  s.AreaY2 = y2;
}

// A random source that answers the given values in turn, then 0.5 for ever.
inline std::function<float()> Draws(std::vector<float> values) {
  auto next = std::make_shared<std::size_t>(0);
  return [values = std::move(values), next] { return *next < values.size() ? values[(*next)++] : 0.5f; };
}

}  // namespace tessaly::effects_test
