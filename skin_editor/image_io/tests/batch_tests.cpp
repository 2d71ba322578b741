// tessaly --import and --export-png run as a program with no display at all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "picture_helpers.h"

namespace tessaly::pictures {
namespace {

// Runs the tessaly program itself through the shell, with the display variables taken out of its
// environment, and judges it by its exit code, its printed text and the files it saves. A test
// writes its inputs into a temporary folder, starts the program through one helper that gathers
// the exit code and both output streams, and then has Pillow read the saved PCX or PNG. Expected
// pixels are worked out in the test from the same indices and palettes that made the inputs. The
// failure cases need no Pillow.
struct ProgramRun {
  int Exit = -1;
  std::string Out, Err;
};

// The args go into the shell command as they are, so a caller must quote the paths in them. Output
// goes to files named after scratch (run.out and run.err for dir / "run"), which the shell empties
// at each start, so a later run does not show an earlier one's text. Exit is -1 when the shell did
// not end normally, a value no test accepts.
ProgramRun Tessaly(const std::string& args, const fs::path& scratch) {
  const std::string out = scratch.string() + ".out", err = scratch.string() + ".err";
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + peers::Quote(TESSALY_EXECUTABLE) +
                          " " + args + " >" + peers::Quote(out) + " 2>" + peers::Quote(err);
  const int status = std::system(cmd.c_str());
  return ProgramRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, peers::ReadToolText(out), peers::ReadToolText(err)};
}

// The indices of a PCX file as Pillow reads them.
std::optional<PillowView> PcxAsPillowSees(const fs::path& pcx, const fs::path& scratch) {
  return PillowRead(pcx, scratch);
}

TEST(BatchImport, APictureBecomesAPcxSkinOnThePaletteWithoutADisplay) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "Pillow");
  fixtures::TempDir dir;
  const int w = 48, h = 20;
  const std::vector<std::uint8_t> idx = EveryEntry(w, h);
  fixtures::WriteBytes(dir / "skin.raw", idx);
  fixtures::WriteBytes(dir / "game.pal", GamePaletteBytes());
  ASSERT_TRUE(PillowSave(dir / "skin.raw", "P", w, h, dir / "in.png", "RGB", dir / "game.pal"));

  // The palette holds each colour of the picture, so dithering has no error to spread and both
  // passes must give the same indices and a count of 0. The picture was saved as RGB, which drops
  // the indices: a pixel drawn with a duplicated colour comes back as the lowest entry of that
  // colour.
  for (const char* dither : {"", " --dither"}) {
    SCOPED_TRACE(dither);
    const ProgramRun r = Tessaly("--import " + peers::Quote((dir / "in.png").string()) + " --save " +
                                     peers::Quote((dir / "out.PCX").string()) + dither,
                                 dir / "run");
    ASSERT_EQ(r.Exit, 0) << r.Err;
    EXPECT_NE(r.Out.find("0 pixels matched to a nearest colour"), std::string::npos) << r.Out;
    const std::optional<PillowView> pcx = PcxAsPillowSees(dir / "out.PCX", dir / "view");
    ASSERT_TRUE(pcx);
    EXPECT_EQ(pcx->Mode, "P");
    EXPECT_EQ(pcx->Width, w);
    EXPECT_EQ(pcx->Height, h);
    PictureEditor ed;  // for the game palette
    const std::vector<int> lowest = LowestOfColour(ed.palette());
    for (std::size_t i = 0; i < idx.size(); ++i) ASSERT_EQ(pcx->Pixels[i], lowest[idx[i]]) << "pixel " << i;
  }

  // Onto another palette: a grey ramp in a raw palette file; every pixel the scan's answer there.
  fixtures::Bytes grey;
  for (int n = 0; n < 256; ++n)
    grey.insert(grey.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n)});
  fixtures::WriteBytes(dir / "grey.act", grey);
  const ProgramRun r =
      Tessaly("--import " + peers::Quote((dir / "in.png").string()) + " --save " +
                  peers::Quote((dir / "grey.PCX").string()) + " --palette " + peers::Quote((dir / "grey.act").string()),
              dir / "run");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::optional<PillowView> pcx = PcxAsPillowSees(dir / "grey.PCX", dir / "view");
  ASSERT_TRUE(pcx);
  const fixtures::Bytes saved = fixtures::ReadBytes(dir / "grey.PCX");
  // A 256-colour PCX file ends with its palette, 256 x 3 = 768 bytes, so the tail shows that the
  // palette given with --palette was saved with the skin.
  EXPECT_EQ(fixtures::Bytes(saved.end() - 768, saved.end()), grey);
  PaletteTable greys;
  for (std::size_t n = 0; n < 256; ++n) greys[n] = {int(n), int(n), int(n), static_cast<std::int16_t>(n), 0, 0};
  const fixtures::Bytes game = GamePaletteBytes();
  for (std::size_t i = 0; i < idx.size(); ++i) {
    // The expected entry starts from the colour the pixel had under the game palette: entry 10 has
    // its colour in bytes 30 to 32, and the scan over the grey ramp answers for that colour.
    const std::size_t e = idx[i];
    ASSERT_EQ(pcx->Pixels[i], ScanNearestEntry(greys, MakeRgb(game[3 * e], game[3 * e + 1], game[3 * e + 2])));
  }
}

TEST(BatchExport, ASkinBecomesAPalettedOrAnRgbPngWithoutADisplay) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "Pillow");
  fixtures::TempDir dir;
  const int w = 40, h = 12;
  const std::vector<std::uint8_t> idx = EveryEntry(w, h);
  // A skin with a palette of its own (the export gives the skin's palette, not the start-up one).
  const auto ramp = fixtures::RampPalette(5);
  // 11 is passed for 12 rows, the last row's number counted from 0; all 40 x 12 = 480 indices must
  // come back from the export.
  fixtures::WriteBytes(dir / "skin.pcx", fixtures::PcxFile(w, h - 1, idx, ramp));
  const ProgramRun r = Tessaly(
      "--export-png " + peers::Quote((dir / "skin.pcx").string()) + " " + peers::Quote((dir / "skin.png").string()),
      dir / "run");
  ASSERT_EQ(r.Exit, 0) << r.Err;
  const std::optional<PillowView> png = PillowRead(dir / "skin.png", dir / "view");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Mode, "P");
  EXPECT_EQ(png->Palette, fixtures::PaletteBytes(ramp));
  EXPECT_EQ(png->Pixels, idx);

  const ProgramRun t = Tessaly("--export-png " + peers::Quote((dir / "skin.pcx").string()) + " " +
                                   peers::Quote((dir / "rgb.png").string()) + " --true-colour",
                               dir / "run");
  ASSERT_EQ(t.Exit, 0) << t.Err;
  const std::optional<PillowView> rgb = PillowRead(dir / "rgb.png", dir / "view");
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->Mode, "RGB");
  EXPECT_EQ(rgb->Pixels[3 * 5], ramp[idx[5]][0]);
}

TEST(BatchRuns, FailuresExitWithOneAndTheirReason) {
  fixtures::TempDir dir;
  fixtures::WriteBytes(dir / "zero.png", {});
  struct Case {
    std::string args;
    std::string said;
  };
  const std::string zero = peers::Quote((dir / "zero.png").string());
  const std::string out = peers::Quote((dir / "out.PCX").string());
  // The order of the program's checks shows here: a missing --save is reported although zero.png
  // is empty as well, and a missing palette file is named ahead of the empty picture. none.pcx and
  // none.pal are not created.
  const Case cases[] = {
      {"--import " + zero + " --save " + out, "zero.png: The file is empty."},
      {"--import " + zero, "--import needs --save SKIN.PCX"},
      {"--save " + out + " --dither", "give either --import IMAGE --save SKIN or --export-png SKIN OUT.png"},
      {"--export-png " + zero + " x.png", "The file is not a PCX skin the editor can read."},
      {"--export-png " + peers::Quote((dir / "none.pcx").string()) + " x.png", "none.pcx: The file cannot be read."},
      {"--import " + zero + " --save " + out + " --palette " + peers::Quote((dir / "none.pal").string()),
       "none.pal: The palette file cannot be read."},
  };
  for (const Case& c : cases) {
    const ProgramRun r = Tessaly(c.args, dir / "run");
    EXPECT_EQ(r.Exit, 1) << c.args;
    EXPECT_NE(r.Err.find(c.said), std::string::npos) << c.args << "\n" << r.Err;
    // Checked after each case, so a failed import may not leave a skin file, not even an
    // incomplete one.
    EXPECT_FALSE(fs::exists(dir / "out.PCX")) << c.args;
  }
}

}  // namespace
}  // namespace tessaly::pictures
