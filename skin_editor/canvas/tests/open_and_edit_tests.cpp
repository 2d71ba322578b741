// A whole editing run on a real file: open a PCX skin, zoom, paint with a plugged-in pencil, undo.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/start_up.h"
#include "canvas/canvas.h"
#include "canvas/view.h"
#include "document/undo.h"
#include "app/skin_file_commands.h"
#include "testing/fixture_files.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"
#include "testing/stand_in_tools.h"

namespace tessaly {
namespace {

// A w x h PCX skin whose pixel (x, y) has index (x + 2 * y) % 150, each byte on its own (no runs).
std::string WriteSkin(const std::filesystem::path& dir, int w, int h) {
  std::vector<unsigned char> bytes(128, 0);
  bytes[0] = 10;
  bytes[1] = 5;
  bytes[2] = 1;
  bytes[3] = 8;
  bytes[8] = static_cast<unsigned char>((w - 1) & 255);
  bytes[9] = static_cast<unsigned char>((w - 1) >> 8);
  bytes[10] = static_cast<unsigned char>((h - 1) & 255);
  bytes[11] = static_cast<unsigned char>((h - 1) >> 8);
  bytes[65] = 1;  // one colour plane
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bytes.push_back(static_cast<unsigned char>((x + 2 * y) % 150));
  bytes.push_back(12);
  for (int n = 0; n < 256; ++n) bytes.insert(bytes.end(), {static_cast<unsigned char>(n), 0, 0});
  const std::string path = (dir / "skin.pcx").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(OpenAndEdit, ZoomPaintAndUndoOnAnOpenedSkin) {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  host.Window = {24000, 18000};
  s.ProgramDirectory = testing::ProgramDirectory();
  Form_Load(s, host);
  const fixtures::TempDir dir;
  const std::string path = WriteSkin(dir.path(), 40, 30);
  host.YesNoAnswers = {false};  // keep the game palette
  Open_PCX_File(s, host, path);
  ASSERT_TRUE(host.Messages.empty()) << host.Messages.front();
  ASSERT_EQ(s.ImageState, Image::Loaded);
  ASSERT_EQ(s.CurrentTool, ToolMode::Zoom);
  ASSERT_EQ(s.PixelWidth, 40);

  // Zoom in twice with the zoom tool: the canvas is 4 times the skin and centred.
  Picture7_MouseDown(s, host, kLeftButton, 0, 20, 15);
  Picture7_MouseDown(s, host, kLeftButton, 0, 40, 30);
  EXPECT_EQ(s.ZoomFactor, 4);
  EXPECT_EQ(s.ZoomX, 4);
  EXPECT_EQ(s.ZoomY, 4);
  EXPECT_DOUBLE_EQ(s.Picture7.Left, 12000 - 40 * 4 * 15 / 2.0);
  EXPECT_EQ(s.Picture7.Point(4 * 7 + 3, 4 * 5 + 1), s.picture1.Pixel(7, 5));

  // A pencil plugged into the table paints through the canvas mapping.
  testing::PlugPencil(s);
  const auto before = s.SkinIndex;
  const RgbColor old_pixel = s.picture1.Pixel(10, 10);
  s.CurrentRed = 255;
  s.CurrentGreen = s.CurrentBlue = 255;
  Picture7_MouseDown(s, host, kLeftButton, 0, 41, 42);  // skin (10, 10)
  Picture7_MouseMove(s, host, kLeftButton, 0, 45, 42);  // skin (11, 10)
  Picture7_MouseUp(s, host, kLeftButton, 0, 45, 42);
  EXPECT_NE(*s.IndexAt(10, 10), before[10 * 40 + 10]);
  EXPECT_EQ(*s.IndexAt(11, 10), *s.IndexAt(10, 10));
  EXPECT_EQ(s.Picture7.Point(41, 42), s.PaintColor);
  EXPECT_EQ(host.ControlText[Field::PointerX], "11");
  Undo_Click(s, host);
  EXPECT_EQ(s.SkinIndex, before);
  EXPECT_EQ(s.picture1.Pixel(10, 10), old_pixel);
  EXPECT_EQ(s.Picture7.Point(41, 42), old_pixel);
}

}  // namespace
}  // namespace tessaly
