// An opened skin is the image its header describes: the rows a file holds below it (files saved
// before the writer kept to the header's rows have three) are not part of the skin anywhere. The
// canvas and the actual-size picture show the image rows only, the tools do not paint below them,
// the area filters read the nearest image pixel at the bottom edge as at the other three, and the
// attributes and the printout give the header's height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/accessories.h"
#include "app/start_up.h"
#include "canvas/canvas.h"
#include "effects/effect_commands.h"
#include "effects/lighten_image.h"
#include "app/skin_file_commands.h"
#include "testing/fixture_files.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

constexpr int kW = 20, kH = 12;
constexpr int kGrey = 4;  // grey 63 in the game palette

class ImageRows : public ::testing::Test {
 protected:
  ImageRows() {
    host.Window = {24000, 18000};
    s.ProgramDirectory = testing::ProgramDirectory();
    Form_Load(s, host);
    // Written as the writer used to: the image rows, then three rows of index 0 that the header
    // does not count.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kW) * (kH + 3), 0);
    std::fill(pixels.begin(), pixels.begin() + kW * kH, kGrey);
    fixtures::WriteBytes(dir / "grey.pcx", fixtures::PcxFile(kW, kH - 1, pixels, fixtures::RampPalette()));
    host.YesNoAnswers = {false};  // the game palette
    Open_PCX_File(s, host, (dir / "grey.pcx").string());
    EXPECT_TRUE(host.Messages.empty());
    grey = s.picture1.Pixel(0, 0);
  }
  // A left-button drag on the canvas (zoom 1: canvas units are skin pixels).
  void Drag(double x1, double y1, double x2, double y2) {
    Picture7_MouseDown(s, host, kLeftButton, 0, x1, y1);
    Picture7_MouseMove(s, host, kLeftButton, 0, x2, y2);
    Picture7_MouseUp(s, host, kLeftButton, 0, x2, y2);
  }
  ::testing::AssertionResult RowIsGrey(int y) {
    for (int x = 0; x < kW; ++x) {
      if (s.picture1.Pixel(x, y) != grey || *s.IndexAt(x, y) != kGrey)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " shows " << s.picture1.Pixel(x, y)
                                             << " index " << *s.IndexAt(x, y);
    }
    return ::testing::AssertionSuccess();
  }

  fixtures::TempDir dir;
  testing::StartedEditor s;
  testing::ScriptedHost host;
  RgbColor grey = 0;
};

TEST_F(ImageRows, TheCanvasAndTheActualSizePictureShowTheImageRowsOnly) {
  EXPECT_EQ(s.SkinHeight, kH);
  EXPECT_EQ(s.picture1.Height(), kH);
  EXPECT_EQ(s.Picture7.Height(), kH);
  EXPECT_EQ(s.ViewScaleHeight, kH);
  EXPECT_TRUE(RowIsGrey(kH - 1));
}

TEST_F(ImageRows, ThePencilDoesNotPaintBelowTheImage) {
  const std::vector<std::int16_t> before = s.SkinIndex;
  s.CurrentTool = ToolMode::Draw;
  s.OneDabPerEvent = true;  // only the dabs where the events are
  s.CurrentRed = 255, s.CurrentGreen = s.CurrentBlue = 0;
  // A press on the image, then a move below it: the move paints nothing.
  Picture7_MouseDown(s, host, kLeftButton, 0, 5.5, kH - 4.5);
  Picture7_MouseMove(s, host, kLeftButton, 0, 7.5, kH + 1.5);
  Picture7_MouseUp(s, host, kLeftButton, 0, 7.5, kH + 1.5);
  const std::int16_t painted = *s.IndexAt(5, kH - 5);
  EXPECT_NE(painted, kGrey) << "the press painted";
  std::vector<std::int16_t> want = before;
  want[static_cast<std::size_t>(kH - 5) * kW + 5] = painted;
  EXPECT_EQ(s.SkinIndex, want) << "nothing else, and nothing below the image";
  EXPECT_EQ(s.picture1.Height(), kH);
}

// On a skin of one grey, a filter dragged across the bottom edge gives the last row what it gives
// the rows above it (they read grey all round, and so does an edge that reads the nearest image
// pixel), as one dragged across the top edge does for the first row.
TEST_F(ImageRows, FiltersDraggedAcrossTheBottomEdgeReadTheImageOnly) {
  auto sameRows = [&](int a, int b) -> ::testing::AssertionResult {
    for (int x = 5; x < 14; ++x)
      if (s.picture1.Pixel(x, a) != s.picture1.Pixel(x, b) || *s.IndexAt(x, a) != *s.IndexAt(x, b))
        return ::testing::AssertionFailure() << "column " << x << ": row " << a << " shows " << s.picture1.Pixel(x, a)
                                             << ", row " << b << " " << s.picture1.Pixel(x, b);
    return ::testing::AssertionSuccess();
  };
  auto allGrey = [&] {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        s.picture1.PSet(x, y, grey);
        *s.IndexAt(x, y) = kGrey;
      }
  };
  struct Case {
    const char* name;
    void (*choose)(EditorState&, Host&);
  } cases[] = {{"Blur", Blur_Click}, {"Emboss", Emboss_Click}, {"Sharpen", Sharpen_Click}, {"Diffuse", Diffuse_Click}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.choose(s, host);
    // A press needs the canvas 3 units around it: the drags start inside and end beyond the edge.
    allGrey();
    Drag(4.5, 3.5, 17.5, kH + 2.5);
    EXPECT_TRUE(sameRows(kH - 1, kH - 3));
    EXPECT_TRUE(sameRows(kH - 2, kH - 3));
    allGrey();
    Drag(15.5, kH - 3.5, 1.5, -2.5);
    EXPECT_TRUE(sameRows(0, 2));
    EXPECT_TRUE(sameRows(1, 2));
  }
  // The drags reach the filters: a white pixel inside the dragged area is blurred.
  allGrey();
  s.picture1.PSet(10, kH - 4, 0xFFFFFF);
  *s.IndexAt(10, kH - 4) = 15;
  Blur_Click(s, host);
  Drag(4.5, 3.5, 17.5, kH + 2.5);
  EXPECT_NE(s.picture1.Pixel(10, kH - 4), 0xFFFFFF) << "the blur ran";
}

TEST_F(ImageRows, LightenImageTreatsTheLastRowAsTheFirst) {
  Lightt_Click(s, host);
  EXPECT_TRUE(RowIsGrey(0)) << "the first row stays";
  EXPECT_TRUE(RowIsGrey(kH - 1)) << "the last row stays as the first does";
  EXPECT_NE(s.picture1.Pixel(5, kH - 2), grey) << "the row above it is lightened";
}

TEST_F(ImageRows, AttributesAndThePrintoutGiveTheHeadersHeight) {
  EXPECT_NE(Image_Attributes_Text(s).find("Skin Height:  12"), std::string::npos) << Image_Attributes_Text(s);
  EXPECT_EQ(Print_Form_Fill(s, host).DimensionsLine, "Skin Dimensions = Width:  20 Height:  12");
  EXPECT_EQ(Print_Form_Fill(s, host).Skin->Height(), kH);
}

}  // namespace
}  // namespace tessaly
