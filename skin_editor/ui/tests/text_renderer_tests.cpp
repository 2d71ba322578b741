// The window's text renderer, judged by properties rather than by golden images: one colour, a
// stem is one solid bar, bold covers more, underline adds one run, and the same text gives the
// same pixels. The font files are registered here, so that no substitute font is measured.

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "document/edit_surface.h"
#include "ui/qt_text_renderer.h"

namespace {

using Pixels = std::set<std::pair<int, int>>; // (x, y)

class QtText : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    for (const char *file : {TESSALY_DEJAVU_SANS, TESSALY_DEJAVU_SANS_BOLD})
      ASSERT_GE(QFontDatabase::addApplicationFont(QString::fromLatin1(file)), 0) << file;
  }
  // The non-black pixels of text rendered at (1, 1) on a black 233 x 99 surface.
  static Pixels render(const char *text, tessaly::FontChoice font = {"DejaVu Sans", 8.25},
                       tessaly::RgbColor colour = tessaly::MakeRgb(200, 30, 90), tessaly::EditSurface *out = nullptr) {
    tessaly::EditSurface surface(233, 99, 0);
    QtTextRenderer().Render(surface, 1, 1, text, font, colour);
    Pixels on;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x)
        if (surface.Pixel(x, y) != 0)
          on.insert({x, y});
    if (out)
      out->CopyPictureFrom(surface);
    return on;
  }
};

TEST_F(QtText, TheFontIsTheRegisteredOne) {
  const QFontInfo info(QtTextRenderer::fontOf({"DejaVu Sans", 8.25}));
  EXPECT_EQ(info.family(), QStringLiteral("DejaVu Sans"));
}

TEST_F(QtText, EveryPixelSetHasThePenColourAndLiesRightOfAndBelowTheStart) {
  for (const tessaly::RgbColor colour : {tessaly::MakeRgb(200, 30, 90), tessaly::MakeRgb(1, 1, 1), 0xFFFFFF}) {
    SCOPED_TRACE(colour);
    tessaly::EditSurface surface;
    const Pixels on = render("Tessaly Wg", {"DejaVu Sans", 8.25}, colour, &surface);
    ASSERT_GT(on.size(), 50u);
    for (const auto &[x, y] : on) {
      ASSERT_EQ(surface.Pixel(x, y), colour) << x << "," << y;
      ASSERT_GE(x, 1);
      ASSERT_GE(y, 1);
    }
  }
}

TEST_F(QtText, AnIIsOneSolidVerticalBar) {
  const Pixels on = render("I");
  ASSERT_FALSE(on.empty());
  int left = 1000, right = -1, top = 1000, bottom = -1;
  for (const auto &[x, y] : on) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // Every pixel of the bounding box is set, and the box is far taller than wide.
  EXPECT_EQ(on.size(), static_cast<std::size_t>((right - left + 1) * (bottom - top + 1)));
  EXPECT_GE(bottom - top + 1, 3 * (right - left + 1));
}

TEST_F(QtText, BoldCoversMoreThanRegular) {
  tessaly::FontChoice bold{"DejaVu Sans", 8.25};
  bold.Bold = true;
  EXPECT_GT(render("Tessaly", bold).size(), render("Tessaly").size());
}

TEST_F(QtText, UnderlineAddsOneHorizontalRunBelowTheText) {
  tessaly::FontChoice underlined{"DejaVu Sans", 8.25};
  underlined.Underline = true;
  const Pixels plain = render("II");
  const Pixels lined = render("II", underlined);
  ASSERT_TRUE(std::includes(lined.begin(), lined.end(), plain.begin(), plain.end()));
  std::map<int, std::set<int>> addedRows; // row -> columns
  for (const auto &p : lined)
    if (!plain.count(p))
      addedRows[p.second].insert(p.first);
  ASSERT_FALSE(addedRows.empty());
  int plainBottom = 0;
  for (const auto &p : plain)
    plainBottom = std::max(plainBottom, p.second);
  int previous = -1;
  for (const auto &[row, columns] : addedRows) {
    EXPECT_GT(row, plainBottom); // below the stems
    if (previous >= 0) {
      EXPECT_EQ(row, previous + 1); // the rows of the line touch
    }
    previous = row;
    // Each row of the line is one run at least as wide as the two stems.
    EXPECT_EQ(*columns.rbegin() - *columns.begin() + 1, static_cast<int>(columns.size()));
    EXPECT_GT(columns.size(), 3u);
  }
}

TEST_F(QtText, TheSameTextGivesTheSamePixels) {
  EXPECT_EQ(render("Tessaly Wg 123"), render("Tessaly Wg 123"));
  EXPECT_NE(render("Tessaly"), render("Tessalx"));
}

TEST_F(QtText, TextBeyondTheSurfaceIsCutAtItsEdges) {
  tessaly::EditSurface small(40, 20, 0);
  QtTextRenderer().Render(small, 1, 1, "WWWWWWWWWWWWWWWWWWWWWWWW", {"DejaVu Sans", 40}, 0xFFFFFF);
  QtTextRenderer().Render(small, 20, 20, "W", {"DejaVu Sans", 8.25}, 0xFFFFFF);
  int set = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      set += small.Pixel(x, y) != 0;
  EXPECT_GT(set, 0);
  EXPECT_EQ(small.Width(), 40);
}

} // namespace
