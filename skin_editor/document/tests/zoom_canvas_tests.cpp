#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <vector>

#include "document/zoom_canvas.h"

namespace tessaly {
namespace {

EditSurface Gradient(int w, int h) {
  EditSurface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.PSet(x, y, MakeRgb(x & 255, y & 255, (x * 7 + y) & 255));
  return s;
}

std::vector<std::uint32_t> RenderRect(const ZoomCanvas& c, int x, int y, int w, int h) {
  std::vector<std::uint32_t> buf(static_cast<std::size_t>(w) * h, 0xDEADBEEF);
  c.Render(x, y, w, h, buf.data(), static_cast<std::size_t>(w) * 4);
  return buf;
}

TEST(ZoomCanvas, ShowsPictureStretchedAndMinusOneOutside) {
  EditSurface skin(2, 1, 0);
  skin.PSet(1, 0, 0x0000FF);
  ZoomCanvas canvas(&skin);
  canvas.SetInnerSize(8, 4);
  canvas.Repaint();
  EXPECT_EQ(canvas.Point(3, 3), 0);
  EXPECT_EQ(canvas.Point(4, 0), 0x0000FF);
  EXPECT_EQ(canvas.Point(7.9, 3.9), 0x0000FF);
  EXPECT_EQ(canvas.Point(8, 0), kNoPixel);
  EXPECT_EQ(canvas.Point(-0.1, 0), kNoPixel);
  EXPECT_EQ(canvas.Point(0, 4), kNoPixel);
}

TEST(ZoomCanvas, ClearShowsTheBackgroundUntilTheNextRepaint) {
  EditSurface skin = Gradient(4, 4);
  ZoomCanvas canvas(&skin);
  canvas.SetInnerSize(8, 8);
  canvas.BackColor = 0x808080;
  canvas.Repaint();
  canvas.Line(0, 0, 7, 7, 0xFFFFFF);
  canvas.Clear();
  EXPECT_EQ(canvas.Point(3, 3), 0x808080);
  EXPECT_EQ(canvas.OverlayFigures(), 0u);
  canvas.Repaint();
  EXPECT_EQ(canvas.Point(3, 3), skin.Pixel(1, 1));
}

// The two ways of reading the canvas (one pixel, a rendered rectangle) must agree everywhere, also
// with an overlay of every kind of figure in both draw modes and partly off the canvas.
TEST(ZoomCanvas, RenderAgreesWithPointUnderAnOverlay) {
  EditSurface skin = Gradient(37, 23);
  ZoomCanvas canvas(&skin);
  canvas.SetInnerSize(37 * 8, 23 * 8);  // several grid cells
  canvas.Repaint();
  std::mt19937 rng(3);
  auto coord = [&](int extent) { return static_cast<std::int64_t>(rng() % (extent + 80)) - 40; };
  for (int i = 0; i < 60; ++i) {
    canvas.Mode = (i % 3 == 0) ? DrawMode::Invert : DrawMode::Copy;
    const RgbColor c = static_cast<RgbColor>(rng() & 0xFFFFFF);
    const auto x1 = coord(296), y1 = coord(184), x2 = coord(296), y2 = coord(184);
    switch (i % 4) {
      case 0:
        canvas.Line(x1, y1, x2, y2, c);
        break;
      case 1:
        canvas.Box(x1, y1, x2, y2, c);
        break;
      case 2:
        canvas.FilledBox(x1, y1, x1 + (x2 & 15), y1 + (y2 & 15), c);
        break;
      case 3:
        canvas.PSet(static_cast<int>(x1), static_cast<int>(y1), c);
        break;
    }
  }
  struct Rect {
    int x, y, w, h;
  } rects[] = {{0, 0, 296, 184}, {-10, -5, 50, 40}, {100, 60, 77, 33}, {280, 170, 40, 40}};
  for (const Rect& r : rects) {
    auto buf = RenderRect(canvas, r.x, r.y, r.w, r.h);
    for (int j = 0; j < r.h; ++j)
      for (int i = 0; i < r.w; ++i) {
        const RgbColor p = canvas.Point(r.x + i, r.y + j);
        const std::uint32_t want = p == kNoPixel ? EditSurface::Word(canvas.BackColor) : EditSurface::Word(p);
        ASSERT_EQ(buf[static_cast<std::size_t>(j) * r.w + i], want) << (r.x + i) << "," << (r.y + j);
      }
  }
}

TEST(ZoomCanvas, OverlayMatchesTheSameFiguresDrawnOnARealSurface) {
  EditSurface skin = Gradient(20, 20);
  ZoomCanvas canvas(&skin);
  canvas.SetInnerSize(160, 160);
  canvas.Repaint();
  EditSurface reference(160, 160);
  reference.StretchFrom(skin);
  auto both = [&](auto draw) {
    draw(canvas);
    draw(reference);
  };
  both([](auto& s) { s.Line(3, 150, 140, 9, 0x00FF00); });
  both([](auto& s) { s.Mode = DrawMode::Invert; });
  both([](auto& s) { s.Box(10, 10, 90, 70, 0xFFFFFF); });
  both([](auto& s) { s.FilledBox(50, 50, 60, 120, 0x0000FF); });
  both([](auto& s) { s.Line(0, 0, 159, 159, 0x123456); });
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 160; ++x) ASSERT_EQ(canvas.Point(x, y), reference.Pixel(x, y)) << x << "," << y;
}

TEST(ZoomCanvas, AnInvertedFigureDrawnTwiceLeavesNoOverlay) {
  EditSurface skin = Gradient(10, 10);
  ZoomCanvas canvas(&skin);
  canvas.SetInnerSize(100, 100);
  canvas.Repaint();
  canvas.Mode = DrawMode::Invert;
  for (int i = 0; i < 1000; ++i) {  // a rubber band redrawn at every move
    canvas.Box(5, 5, 20 + i % 50, 30, 0xFFFFFF);
    canvas.Box(5, 5, 20 + i % 50, 30, 0xFFFFFF);
  }
  EXPECT_EQ(canvas.OverlayFigures(), 0u);
  EXPECT_EQ(canvas.Point(5, 5), skin.Pixel(0, 0));
}

TEST(ZoomCanvas, HugeCanvasAndFarAwayFiguresStayCheap) {
  EditSurface skin = Gradient(1024, 1024);
  ZoomCanvas canvas(&skin);
  canvas.SetInnerSize(kMaxCanvasSide, kMaxCanvasSide);
  canvas.Repaint();
  // A wireframe line across the whole zoomed skin, and figures entirely off the canvas.
  canvas.Line(0, 0, kMaxCanvasSide - 1, kMaxCanvasSide / 2, 0x0000FF);
  canvas.Line(-5000000, -5000000, -4000000, 3, 0x00FF00);
  canvas.FilledBox(kMaxCanvasSide + 10, 0, kMaxCanvasSide + 20, 10, 0x00FF00);
  EXPECT_EQ(canvas.OverlayFigures(), 1u);
  EXPECT_EQ(canvas.Point(kMaxCanvasSide - 1, kMaxCanvasSide / 2), 0x0000FF);
  EXPECT_EQ(canvas.Point(64 * 100 + 3, 64 * 200 + 5), skin.Pixel(100, 200));
  auto buf = RenderRect(canvas, 40000, 25000, 64, 8);
  EXPECT_EQ(buf[0], EditSurface::Word(skin.Pixel(40000 / 64, 25000 / 64)));
  auto on_line = RenderRect(canvas, 40000, 19990, 1, 20);  // the line crosses x = 40000 at y = 20000
  EXPECT_EQ(on_line[10], EditSurface::Word(0x0000FF));
  EXPECT_EQ(on_line[9], EditSurface::Word(skin.Pixel(40000 / 64, 19999 / 64)));
  EXPECT_EQ(canvas.Point(kMaxCanvasSide, 0), kNoPixel);
}

TEST(ZoomCanvas, SizesAreBoundedAndFollowTheOuterSize) {
  EditSurface skin = Gradient(4, 4);
  ZoomCanvas canvas(&skin);
  canvas.SetOuterSize(296 * 15 * 2, 256 * 15 * 2);
  EXPECT_EQ(canvas.Width(), 592);
  EXPECT_EQ(canvas.Height(), 512);
  canvas.SetOuterSize(277.5, 30);
  EXPECT_EQ(canvas.Width(), 18);
  EXPECT_EQ(canvas.Height(), 2);
  canvas.SetInnerSize(kMaxCanvasSide * 2, -3);
  EXPECT_EQ(canvas.Width(), kMaxCanvasSide);
  EXPECT_EQ(canvas.Height(), 0);
  EXPECT_EQ(canvas.Point(0, 0), kNoPixel);
}

// The rubber band shows exactly what the same box outline drawn inverted into the skin itself would
// show, stretched (the band the skin editor always had), at any zoom, for any corner order, for
// bands one pixel wide or high and for bands partly off the skin; the skin itself is untouched, and
// the rendered view agrees with Point() everywhere.
TEST(ZoomCanvas, TheBandShowsTheInvertedOutlineOfItsSkinPixels) {
  struct Zoom {
    int skin_w, skin_h, canvas_w, canvas_h;
  } zooms[] = {{12, 9, 12, 9}, {12, 9, 36, 27}, {37, 23, 18, 11}, {7, 5, 50, 41}};
  struct Band {
    std::int64_t x1, y1, x2, y2;
  } bands[] = {{2, 3, 6, 5},  {6, 5, 2, 3},   {4, 1, 4, 7},       {1, 4, 10, 4},    {3, 3, 3, 3},
               {-4, 2, 5, 6}, {5, -2, 40, 6}, {-9, -9, 100, 100}, {20, 20, 30, 30}, {0, 0, 0, 8}};
  for (const Zoom& z : zooms)
    for (const Band& b : bands) {
      SCOPED_TRACE(::testing::Message() << z.skin_w << "x" << z.skin_h << " on " << z.canvas_w << "x" << z.canvas_h
                                        << ", band " << b.x1 << "," << b.y1 << " - " << b.x2 << "," << b.y2);
      EditSurface skin = Gradient(z.skin_w, z.skin_h);
      const EditSurface untouched = skin;
      EditSurface inverted = skin;
      inverted.Mode = DrawMode::Invert;
      inverted.Box(static_cast<int>(b.x1), static_cast<int>(b.y1), static_cast<int>(b.x2), static_cast<int>(b.y2),
                   0xFFFFFF);
      EditSurface expected(z.canvas_w, z.canvas_h);
      expected.StretchFrom(inverted);

      ZoomCanvas canvas(&skin);
      canvas.SetInnerSize(z.canvas_w, z.canvas_h);
      canvas.Repaint();
      canvas.SetBand(b.x1, b.y1, b.x2, b.y2);
      const auto shown = RenderRect(canvas, -2, -2, z.canvas_w + 4, z.canvas_h + 4);
      for (int y = 0; y < z.canvas_h; ++y)
        for (int x = 0; x < z.canvas_w; ++x) {
          ASSERT_EQ(canvas.Point(x, y), expected.Pixel(x, y)) << x << "," << y;
          ASSERT_EQ(shown[static_cast<std::size_t>(y + 2) * (z.canvas_w + 4) + x + 2],
                    EditSurface::Word(expected.Pixel(x, y)))
              << x << "," << y;
        }
      EXPECT_EQ(shown[0], EditSurface::Word(canvas.BackColor));  // outside the canvas: no band
      for (int y = 0; y < z.skin_h; ++y)
        for (int x = 0; x < z.skin_w; ++x) ASSERT_EQ(skin.Pixel(x, y), untouched.Pixel(x, y));
    }
}

// The band is a layer of its own: repaints and overlay figures come and go under it, and only
// ClearBand() takes it away, leaving nothing behind. Corners as far off as a drag far outside a
// zoomed-out canvas gives cost nothing.
TEST(ZoomCanvas, TheBandOutlivesRepaintsAndLeavesNoTrace) {
  EditSurface skin = Gradient(16, 16);
  ZoomCanvas canvas(&skin);
  canvas.SetInnerSize(64, 64);
  canvas.Repaint();
  canvas.SetBand(2, 2, 9, 9);
  const RgbColor on_band = canvas.Point(8, 9);  // skin (2, 2)
  EXPECT_EQ(on_band, skin.Pixel(2, 2) ^ 0xFFFFFF);
  canvas.Repaint();
  canvas.Line(0, 0, 63, 63, 0x00FF00);
  canvas.Clear();
  canvas.Repaint();
  EXPECT_TRUE(canvas.HasBand());
  EXPECT_EQ(canvas.Point(8, 9), on_band);
  canvas.SetBand(-9000000000000000, -9000000000000000, 9000000000000000, 9000000000000000);
  EXPECT_EQ(canvas.Point(8, 9), skin.Pixel(2, 2));  // the old band is gone, the new one is off the skin
  canvas.ClearBand();
  EXPECT_FALSE(canvas.HasBand());
  const auto shown = RenderRect(canvas, 0, 0, 64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(shown[static_cast<std::size_t>(y) * 64 + x], EditSurface::Word(skin.Pixel(x / 4, y / 4)));
}

// What the window repaints: after a change and its repaint, every canvas pixel that shows
// something else lies inside the damage the canvas reports. A change noted as a few skin pixels
// damages only their canvas pixels while the overlay is empty; everything else damages the whole
// canvas.
TEST(ZoomCanvas, TheDamageCoversEveryChangedPixelAndNoMoreThanANotedChangeNeeds) {
  struct Case {
    const char* what;
    std::function<void(EditSurface&, ZoomCanvas&)> change;
    bool whole;                // the whole canvas is damaged
    bool with_figure = false;  // a wireframe line is on the canvas before the change
  } cases[] = {
      {"noted pixel",
       [](EditSurface& s, ZoomCanvas& c) {
         s.PSet(5, 6, 0x00FF00);
         c.NoteSkinChange(5, 6, 5, 6);
         c.Repaint();
       },
       false},
      {"noted 3x3 at the corner, partly off the skin",
       [](EditSurface& s, ZoomCanvas& c) {
         s.FilledBox(0, 0, 1, 1, 0x00FF00);
         c.NoteSkinChange(-1, -1, 1, 1);
         c.Repaint();
       },
       false},
      {"two notes add up",
       [](EditSurface& s, ZoomCanvas& c) {
         s.PSet(1, 1, 0x00FF00);
         c.NoteSkinChange(1, 1, 1, 1);
         s.PSet(14, 12, 0x00FF00);
         c.NoteSkinChange(14, 12, 14, 12);
         c.Repaint();
       },
       false},
      {"band moved",
       [](EditSurface&, ZoomCanvas& c) {
         c.SetBand(3, 3, 10, 4);
         c.NoteSkinChange(0, 0, -1, -1);
         c.Repaint();
       },
       false},
      {"band taken away",
       [](EditSurface&, ZoomCanvas& c) {
         c.ClearBand();
         c.Repaint();
       },
       true},
      {"unnoted change",
       [](EditSurface& s, ZoomCanvas& c) {
         s.PSet(9, 9, 0x00FF00);
         c.Repaint();
       },
       true},
      {"noted, but a figure is dropped",
       [](EditSurface& s, ZoomCanvas& c) {
         s.PSet(9, 9, 0x00FF00);
         c.NoteSkinChange(9, 9, 9, 9);
         c.Repaint();
       },
       true, true},
      {"noted, then forgotten",
       [](EditSurface& s, ZoomCanvas& c) {
         s.PSet(9, 9, 0x00FF00);
         c.NoteSkinChange(9, 9, 9, 9);
         c.ForgetSkinChange();
         s.FilledBox(0, 0, 15, 15, 0x0000FF);
         c.Repaint();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditSurface skin = Gradient(16, 16);
    ZoomCanvas canvas(&skin);
    canvas.SetInnerSize(64, 64);
    canvas.Repaint();
    canvas.SetBand(2, 2, 6, 6);
    if (c.with_figure) canvas.Line(0, 63, 63, 0, 0x0000FF);
    canvas.TakeDamage();
    const auto before = RenderRect(canvas, 0, 0, 64, 64);
    c.change(skin, canvas);
    const ZoomCanvas::Area damage = canvas.TakeDamage();
    const auto after = RenderRect(canvas, 0, 0, 64, 64);
    int changed = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        if (before[static_cast<std::size_t>(y) * 64 + x] == after[static_cast<std::size_t>(y) * 64 + x]) continue;
        ++changed;
        ASSERT_TRUE(x >= damage.X && x < damage.X + damage.W && y >= damage.Y && y < damage.Y + damage.H)
            << x << "," << y << " changed outside the damage";
      }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(damage == (ZoomCanvas::Area{0, 0, 64, 64}), c.whole);
    EXPECT_TRUE(canvas.TakeDamage().Empty());  // taken
  }
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// The pixel grid at 800 % and above: every canvas pixel on the first row or column of a skin pixel
// is flipped (XOR 0x808080) in what Render paints, whatever rectangle is rendered; below 800 % and
// while it is off nothing changes; Point() never shows it.
TEST(ZoomCanvasGrid, LinesAtEverySkinPixelsTopAndLeftFromEightHundredPercent) {
  EditSurface skin = Gradient(5, 4);
  for (int zoom : {4, 8, 12}) {
    SCOPED_TRACE(zoom);
    ZoomCanvas canvas(&skin);
    canvas.SetInnerSize(5 * zoom, 4 * zoom);
    canvas.Repaint();
    const std::vector<std::uint32_t> plain = RenderRect(canvas, 0, 0, 5 * zoom, 4 * zoom);
    canvas.SetGrid(true);
    EXPECT_EQ(canvas.GridShown(), zoom >= 8);
    // The whole canvas, and a rectangle that starts inside a skin pixel.
    for (const auto& [rx, ry, rw, rh] : {std::array{0, 0, 5 * zoom, 4 * zoom}, std::array{3, 5, 2 * zoom, zoom + 3}}) {
      const std::vector<std::uint32_t> grid = RenderRect(canvas, rx, ry, rw, rh);
      for (int y = 0; y < rh; ++y)
        for (int x = 0; x < rw; ++x) {
          const int cx = rx + x, cy = ry + y;
          const bool line = zoom >= 8 && (cx % zoom == 0 || cy % zoom == 0);
          const std::uint32_t want = plain[static_cast<std::size_t>(cy) * 5 * zoom + cx] ^ (line ? 0x808080u : 0u);
          ASSERT_EQ(grid[static_cast<std::size_t>(y) * rw + x], want) << cx << "," << cy;
        }
    }
    EXPECT_EQ(canvas.Point(0, 0), skin.Pixel(0, 0)) << "the tools read the skin, not the grid";
    canvas.SetGrid(false);
    EXPECT_EQ(RenderRect(canvas, 0, 0, 5 * zoom, 4 * zoom), plain);
  }
}

}  // namespace
}  // namespace tessaly
