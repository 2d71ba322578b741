/*
 * Checks the commands that use an MD2 model's texture layout: making a new skin from its outlines,
 * and laying those outlines over an open skin. Small models and skins are written to a temporary
 * directory, the dialog answers are queued on a scripted host, and the commands are called as the
 * menu would call them. Skin data is checked in SkinIndex and picture1, while the overlay is
 * looked for on the canvas, Picture7, since it must never enter the skin. New skins are also saved
 * and decoded by other programs, to show that header, rows and palette agree.
 */
#include "app/model_commands.h"

#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "canvas/view.h"
#include "formats/pcx_codec.h"
#include "app/skin_file_commands.h"
#include "testing/fixture_files.h"
#include "testing/peer_decoders.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

using namespace fixtures;

// One triangle (10,10) (50,10) (10,40) and one whose third corner is far outside the skin.
const std::vector<Md2St> kPoints = {{10, 10}, {50, 10}, {10, 40}, {-1, 5}};
// The default model uses points 0, 1 and 2. Point 3, left of the skin, is there for tests that
// pass triangles of their own.
const std::vector<Md2Tri> kTris = {{0, 1, 2}};

class Wireframe : public ::testing::Test {
 protected:
  Wireframe() {
    WriteBytes(dir / "Quake2.PAL", PaletteBytes(RampPalette()));
    ed = std::make_unique<Editor>(dir.path());
  }
  EditorState& state() { return ed->state; }
  testing::ScriptedHost& host() { return ed->host; }

  // A second call with the same name overwrites the earlier model, so tests can reuse "m.md2".
  fs::path Model(const std::string& name, int w, int h, const std::vector<Md2St>& st = kPoints,
                 const std::vector<Md2Tri>& tris = kTris) {
    WriteBytes(dir / name, Md2File(w, h, st, tris));
    return dir / name;
  }
  void NewSkin(const fs::path& model) {
    host().FileAnswers.push_back(model.string());
    NewSkin_Click(state(), host());
  }
  // A plain skin of one colour (index 3) to lay the overlay on.
  void OpenSkin(int w, int ymax) {
    // ymax is the last row, so the picture has ymax + 1 of them: OpenSkin(64, 59) makes 64 x 60
    // pixels. The palette question is answered No, which leaves the editor's palette in place.
    WriteBytes(dir / "s.pcx",
               PcxFile(w, ymax, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * (ymax + 1), 3), RampPalette()));
    host().FileAnswers.push_back((dir / "s.pcx").string());
    host().YesNoAnswers.push_back(false);
    pcxIm_Click(state(), host());
  }
  void LoadOverlay(const fs::path& model) {
    host().FileAnswers.push_back(model.string());
    wF_Click(state(), host());
  }
  // Takes canvas positions, not skin positions: at zoom 4 the skin's (30, 10) is found at (120,
  // 40). The overlay shows here and not in picture1.
  RgbColor Canvas(int x, int y) { return state().Picture7.Point(x, y); }

  // "bad.md2" holding bytes, or no such file at all.
  fs::path BadModel(const std::optional<Bytes>& bytes) {
    const fs::path p = dir / "bad.md2";
    // Clears away the file of the case before; without this the "no such file" case could find
    // one.
    fs::remove(p);
    if (bytes) WriteBytes(p, *bytes);
    return p;
  }
  // Must stay above ed: members are destroyed in reverse order, so the directory outlives the
  // editor.
  TempDir dir;
  std::unique_ptr<Editor> ed;
};

TEST_F(Wireframe, NewSkinIsTheOutlinesAsIndexFifteenOnZero) {
  NewSkin(Model("m.md2", 296, 182));
  const EditorState& s = state();
  EXPECT_EQ(s.SkinWidth, 296);
  EXPECT_EQ(s.SkinHeight, 182);
  // The array is longer than the picture, 53872 pixels plus 1001 entries, so loops over pixels
  // must stop at width times height and not at size().
  ASSERT_EQ(s.SkinIndex.size(), 296u * 182u + 1001u);
  // The header holds the last column and row, one less than the width and height: 295 for 296, 181
  // for 182.
  EXPECT_EQ(pcx::XMaxOf(s.PcxHeader), 295);
  EXPECT_EQ(pcx::YMaxOf(s.PcxHeader), 181);
  // With no PCX opened before, every other header byte is the template's, except the bytes per
  // line, which are the skin's width.
  pcx::Header t = pcx::TemplateHeader();
  pcx::SetXMax(t, 295);
  pcx::SetYMax(t, 181);
  pcx::SetBytesPerLine(t, 296);
  EXPECT_EQ(s.PcxHeader, t);

  auto at = [&](int x, int y) { return s.SkinIndex[static_cast<std::size_t>(y) * 296 + x]; };
  // The corners (10,10), (50,10) and (10,40), and the middle of each side; (30, 25) is halfway
  // between (50, 10) and (10, 40). Both stores of the picture, the indices and the colours, must
  // agree there.
  for (auto [x, y] : {std::pair{10, 10}, {50, 10}, {30, 10}, {10, 40}, {10, 25}, {30, 25}}) {
    EXPECT_EQ(at(x, y), 15) << x << "," << y;
    EXPECT_EQ(s.picture1.Point(x, y), 0xFFFFFF) << x << "," << y;
  }
  // This point lies inside the triangle, so it would be set if the outline were filled.
  EXPECT_EQ(at(20, 15), 0);
  EXPECT_EQ(s.picture1.Point(20, 15), 0);
  for (int i = 0; i < 296 * 182; ++i) ASSERT_TRUE(s.SkinIndex[i] == 0 || s.SkinIndex[i] == 15) << i;

  EXPECT_EQ(s.ImageState, Image::Loaded);
  EXPECT_EQ(s.CurrentTool, ToolMode::Zoom);
  EXPECT_EQ(s.ModelFileName, (dir / "m.md2").string());
  // The model serves to draw the skin and is not kept as an overlay: nothing counts as loaded, and
  // each array is left with a single entry.
  EXPECT_EQ(s.WireLoaded, false);
  EXPECT_EQ(s.WireST.size(), 1u);
  EXPECT_EQ(s.WireTris.size(), 1u);
  EXPECT_FALSE(s.IsChecked(MenuMark::WireFrame));
  EXPECT_EQ(s.Picture7.Width(), 296);
  EXPECT_EQ(s.PixelWidth, 296);
  EXPECT_EQ(s.PixelHeight, 182);

  const testing::ScriptedHost& h = host();
  ASSERT_EQ(h.Dialogs.size(), 1u);
  EXPECT_EQ(h.Dialogs[0].Request.Title, "New Skin From Base MD2 Wireframe.");
  EXPECT_EQ(h.Dialogs[0].Request.FileName, "*.MD2");
  EXPECT_EQ(h.Dialogs[0].Request.FileKind, "Quake 2 Model Files");
  EXPECT_EQ(h.Dialogs[0].Request.Pattern, "*.MD2");
  EXPECT_EQ(h.Messages, std::vector<std::string>{kNewSkinAdvice});
  EXPECT_EQ(h.StatusTexts, (std::vector<std::string>{"Select Image", "Importing Image...", "Ready"}));
  EXPECT_EQ(h.PanelGeometry.at(Panel::ActualPixels).Height, 182 * 15 + 400);
  EXPECT_EQ(h.ControlText.at(Field::ToolCaption), "Zoom");
}

// The triangle {0, 1, 1} repeats a corner, so it comes down to one line, and a stray pixel can
// come only from a misread coordinate.
TEST_F(Wireframe, TextureCoordinatesAreSignedWhenDrawn) {
  // The side from (-1, 5) to (10, 10) enters the skin at column 0. Read as unsigned, its start would
  // be (65535, 5) and the side would cross the whole skin near row 10.
  NewSkin(Model("m.md2", 64, 16, {{-1, 5}, {10, 10}}, {{0, 1, 1}}));
  const EditorState& s = state();
  auto at = [&](int x, int y) { return s.SkinIndex[static_cast<std::size_t>(y) * 64 + x]; };
  EXPECT_EQ(at(0, 5), 15);
  EXPECT_EQ(at(10, 10), 15);
  // The line ends at column 10, so any pixel set from column 11 on means that the start was taken
  // to lie on the right.
  for (int x = 11; x < 64; ++x)
    for (int y = 0; y < 16; ++y) ASSERT_EQ(at(x, y), 0) << x << "," << y;
}

TEST_F(Wireframe, NewSkinKeepsTheFileNamePaletteAndSaveAsFlag) {
  state().SkinFileName = "earlier.pcx";
  state().SaveAsPending = true;
  const auto before = state().SkinPalette[9].R;
  NewSkin(Model("m.md2", 300, 300));
  EXPECT_EQ(state().SkinFileName, "earlier.pcx");
  EXPECT_TRUE(state().SaveAsPending);
  EXPECT_EQ(state().SkinPalette[9].R, before);
  // XMax is 299 for a width of 300, stored low byte first: 299 = 1 * 256 + 43. Both bytes are
  // needed here, so a writer that kept just the low one would be caught. Bytes 10 and 11 hold YMax
  // in the same way.
  EXPECT_EQ(state().PcxHeader[8], 43);
  EXPECT_EQ(state().PcxHeader[9], 1);
  EXPECT_EQ(state().PcxHeader[10], 43);
  EXPECT_EQ(state().PcxHeader[11], 1);
}

TEST_F(Wireframe, BrokenModelsEndTheNewSkinWithTheLoadMessage) {
  Bytes truncated = Md2File(64, 64, kPoints, kTris);
  // Cuts into the last records while the header still promises them all.
  truncated.resize(truncated.size() - 5);
  // The sizes and counts are rejected by the same message as a missing file. The 100000 x 100000
  // case would need 10,000,000,000 pixels, more than a 32-bit product can hold.
  const std::pair<const char*, std::optional<Bytes>> cases[] = {
      {"no such file", std::nullopt},
      {"header cut short", Bytes(30, 1)},
      {"records cut short", truncated},
      {"skin too large", Md2File(100000, 100000, kPoints, kTris)},
      {"skin of no pixels", Md2File(0, 64, kPoints, kTris)},
      {"negative skin size", Md2File(-5, -5, kPoints, kTris)},
      {"too many triangles", Md2File(64, 64, kPoints, std::vector<Md2Tri>(10002, Md2Tri{0, 1, 2}))},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    host().Messages.clear();
    NewSkin(BadModel(bytes));
    EXPECT_EQ(host().Messages,
              std::vector<std::string>{"There was a problem loading the file. Check the filename and/or format."});
    EXPECT_EQ(host().LastStatus(), "Ready");
    // Empty, and not the single entry that a finished new skin leaves: a refused model must leave
    // none of its points behind.
    EXPECT_TRUE(state().WireST.empty());
    EXPECT_TRUE(state().WireTris.empty());
    EXPECT_EQ(state().WireLoaded, false);
    EXPECT_FALSE(state().Picture7.Visible);
  }
  // With no model loaded, "&Wire Frame" asks for one.
  const std::size_t dialogs = host().Dialogs.size();
  // A nullopt answer stands for leaving the dialog; the count shows that the dialog was opened at
  // all.
  host().FileAnswers = {std::nullopt};
  wF_Click(state(), host());
  EXPECT_EQ(host().Dialogs.size(), dialogs + 1);
}

TEST_F(Wireframe, LeavingTheNewSkinDialogChangesNothing) {
  OpenSkin(20, 9);
  // Copied before the command runs, so a change to any entry would show.
  const std::vector<std::int16_t> index = state().SkinIndex;
  host().FileAnswers = {std::nullopt};
  NewSkin_Click(state(), host());
  EXPECT_EQ(state().SkinIndex, index);
  EXPECT_TRUE(state().Picture7.Visible);
  EXPECT_TRUE(host().Messages.empty());
}

// A new skin made after opening a PCX of the same width keeps that file's header fields (bytes
// per line included) and saves exactly the rows its header describes: such a file is what other
// programs' decoders expect, the strict ones included.
class NewSkinPeers : public Wireframe {
 protected:
  // Opens a 64 x 10 skin first, so that the new 64 x 48 skin takes its header from a file and not
  // from the template. The name chosen is "new.pcx", but no such file exists yet, so the save
  // replaces the extension and "new.PCX" is the path returned.
  fs::path MakeAndSave() {
    OpenSkin(64, 9);
    NewSkin(Model("m.md2", 64, 48));
    host().FileAnswers.push_back((dir / "new.pcx").string());
    ex_Click(state(), host());
    return dir / "new.PCX";
  }
  void Expect(const std::optional<peers::Rgb>& img, const std::string& error) {
    ASSERT_TRUE(img.has_value()) << error;
    ASSERT_EQ(img->width, 64);
    ASSERT_EQ(img->height, 48);
    // The decoders give colours, so each index of the skin is looked up in the palette that the
    // editor started with, and the three channels are compared in turn.
    const auto pal = RampPalette();
    for (int i = 0; i < 64 * 48; ++i) {
      const int v = state().SkinIndex[static_cast<std::size_t>(i)];
      ASSERT_EQ(img->pixels[3 * i], pal[v][0]) << i;
      ASSERT_EQ(img->pixels[3 * i + 1], pal[v][1]) << i;
      ASSERT_EQ(img->pixels[3 * i + 2], pal[v][2]) << i;
    }
  }
};

TEST_F(NewSkinPeers, SavedFileHasTheHeaderRowsAndPalette) {
  const fs::path saved = MakeAndSave();
  const Bytes f = ReadBytes(saved);
  const Bytes opened = ReadBytes(dir / "s.pcx");
  // 128 header bytes, 3072 pixels and 769 palette bytes make 3969. The pixels take one byte each:
  // the values 0 and 15 need no escape, and equal neighbours are not joined into runs.
  ASSERT_EQ(f.size(), 128u + 64u * 48u + 769u);
  EXPECT_EQ(f[66] + 256 * f[67], 64) << "bytes per line of the opened file";
  EXPECT_EQ(f[70], opened[70]);
  EXPECT_EQ(pcx::YMaxOf(state().PcxHeader), 47);
  // The byte of pixel (10, 10), a corner of the outline, at 128 + 640 + 10 = 778.
  EXPECT_EQ(f[128 + 64 * 10 + 10], 15);
  // Right after the last row, at byte 3200, comes 12, the value that marks the start of a PCX
  // file's 256-colour palette.
  EXPECT_EQ(f[128 + 64 * 48], 12);
}

TEST_F(NewSkinPeers, PcxToPpmReadsIt) {
  TESSALY_NEED_PEER(!peers::PcxToPpmTool().empty(), "pcxtoppm");
  const fs::path saved = MakeAndSave();
  std::string error;
  // Expect takes error by reference, so it sees the text the decoder stored there, in whichever
  // order the two arguments are evaluated.
  Expect(peers::DecodeWithPcxToPpm(saved, dir / "n.ppm", &error), error);
}

TEST_F(NewSkinPeers, PillowReadsIt) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "a Python with Pillow");
  const fs::path saved = MakeAndSave();
  std::string error;
  Expect(peers::DecodeWithPillow(saved, dir / "n.rgb", &error), error);
}

// A new skin made with no PCX opened before, saved and read back by other programs: its header's
// bytes per line must be the width of the rows written (the template says 284), or ImageMagick
// and pcxtoppm find the file cut short (256 wide) or read it as something else (296, 1024 wide).
// The odd width shows that the rows are not padded to an even length.
class NewSkinFromTemplate : public Wireframe {
 protected:
  fs::path MakeAndSave(int w, int h) {
    // Keeps the triangle one pixel inside the skin's edges: for 37 x 20 its corners are (1, 1),
    // (35, 1) and (1, 18).
    const auto right = static_cast<std::int16_t>(w - 2), bottom = static_cast<std::int16_t>(h - 2);
    NewSkin(Model("m.md2", w, h, {{1, 1}, {right, 1}, {1, bottom}}, {{0, 1, 2}}));
    EXPECT_EQ(pcx::BytesPerLineOf(state().PcxHeader), w);
    // The width is the file's name, so the sizes in kSizes need different widths; a repeated one
    // would meet an existing file and bring up the replace question.
    const fs::path saved = dir / ("n" + std::to_string(w) + ".PCX");
    host().FileAnswers.push_back(saved.string());
    ex_Click(state(), host());
    return saved;
  }
  void Expect(const std::optional<peers::Rgb>& img, const std::string& error, int w, int h) {
    ASSERT_TRUE(img.has_value()) << error;
    ASSERT_EQ(img->width, w);
    ASSERT_EQ(img->height, h);
    const auto pal = RampPalette();
    int lines = 0;
    for (int i = 0; i < w * h; ++i) {
      const int v = state().SkinIndex[static_cast<std::size_t>(i)];
      lines += v == 15;
      ASSERT_EQ(img->pixels[3 * i], pal[v][0]) << i;
      ASSERT_EQ(img->pixels[3 * i + 1], pal[v][1]) << i;
      ASSERT_EQ(img->pixels[3 * i + 2], pal[v][2]) << i;
    }
    // The top side alone has w - 2 pixels, so a count above w needs the other sides too.
    EXPECT_GT(lines, w);  // the outline is there, not a picture of one colour
  }
  // The widths lie on both sides of the template's 284, so a bytes-per-line value left over from
  // it would be too large for some and too small for others.
  static constexpr std::pair<int, int> kSizes[] = {{256, 256}, {296, 182}, {1024, 1024}, {37, 20}};
};

TEST_F(NewSkinFromTemplate, ImageMagickReadsIt) {
  TESSALY_NEED_PEER(!peers::ImageMagickConvert().empty() && !peers::ImageMagickIdentify().empty(), "ImageMagick");
  for (const auto& [w, h] : kSizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const fs::path saved = MakeAndSave(w, h);
    std::string error;
    // Identify reports the format and the size; the decode below then compares every pixel.
    EXPECT_EQ(peers::IdentifyWithImageMagick(saved, dir / "id", &error),
              "PCX " + std::to_string(w) + "x" + std::to_string(h))
        << error;
    Expect(peers::DecodeWithImageMagick(saved, dir / "im.ppm", &error), error, w, h);
  }
}

TEST_F(NewSkinFromTemplate, PcxToPpmReadsIt) {
  TESSALY_NEED_PEER(!peers::PcxToPpmTool().empty(), "pcxtoppm");
  for (const auto& [w, h] : kSizes) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const fs::path saved = MakeAndSave(w, h);
    std::string error;
    Expect(peers::DecodeWithPcxToPpm(saved, dir / "n.ppm", &error), error, w, h);
  }
}

TEST_F(Wireframe, OverlayLoadsHidesAndShowsWithoutAskingAgain) {
  OpenSkin(64, 59);
  const RgbColor skin = ColourOf(RampPalette()[3]);
  ASSERT_EQ(Canvas(30, 10), skin);
  // Opening the skin has used a dialog already, so the counts below are taken relative to this
  // one.
  const std::size_t dialogs = host().Dialogs.size();

  LoadOverlay(Model("m.md2", 64, 64));
  ASSERT_EQ(host().Dialogs.size(), dialogs + 1);
  EXPECT_EQ(host().Dialogs.back().Request.Title, "Import Base MD2 Wireframe.");
  EXPECT_EQ(host().Dialogs.back().Request.FileName, "*.MD2");
  EXPECT_EQ(host().Dialogs.back().Request.FileKind, "Quake 2 Model Files");
  EXPECT_EQ(host().Dialogs.back().Request.Pattern, "*.MD2");
  EXPECT_EQ(host().LastStatus(), "Importing Image...");
  EXPECT_EQ(state().WireLoaded, true);
  EXPECT_EQ(state().WireVisible, Wire::Shown);
  EXPECT_TRUE(state().IsChecked(MenuMark::WireFrame));
  EXPECT_TRUE(state().IsChecked(MenuMark::PopupWireFrame));
  // 15 is a colour here, with red in the low byte, and not the palette index 15 that a new skin's
  // outlines have.
  EXPECT_EQ(Canvas(30, 10), 15) << "the default wire colour is red 15";
  EXPECT_EQ(Canvas(10, 25), 15);
  EXPECT_EQ(Canvas(20, 15), skin);
  EXPECT_EQ(state().SkinIndex[10 * 64 + 30], 3) << "the overlay is not part of the skin";
  EXPECT_EQ(state().picture1.Point(30, 10), skin);

  // With a model loaded the command is a switch: this call hides the overlay and the next shows
  // it. Neither queues a file answer, and the count at the end confirms that no dialog was opened.
  wF_Click(state(), host());
  EXPECT_EQ(state().WireVisible, Wire::Hidden);
  EXPECT_FALSE(state().IsChecked(MenuMark::WireFrame));
  EXPECT_FALSE(state().IsChecked(MenuMark::PopupWireFrame));
  EXPECT_EQ(Canvas(30, 10), skin);

  wF_Click(state(), host());
  EXPECT_EQ(state().WireVisible, Wire::Shown);
  EXPECT_TRUE(state().IsChecked(MenuMark::WireFrame));
  EXPECT_EQ(Canvas(30, 10), 15);
  EXPECT_EQ(host().Dialogs.size(), dialogs + 1);
}

TEST_F(Wireframe, OverlayFollowsTheZoom) {
  OpenSkin(64, 59);
  ASSERT_TRUE(Zoom_Step(state(), host(), true));
  ASSERT_TRUE(Zoom_Step(state(), host(), true));
  // Two steps in, each doubling: 1, 2, 4.
  ASSERT_EQ(state().ZoomFactor, 4);
  LoadOverlay(Model("m.md2", 64, 64));
  // The skin's (30, 10) and (10, 25) times 4. The unscaled (30, 10) must be clear, because the top
  // side now lies at row 40.
  EXPECT_EQ(Canvas(120, 40), 15);
  EXPECT_EQ(Canvas(40, 100), 15);
  EXPECT_NE(Canvas(30, 10), 15);
}

TEST_F(Wireframe, ReleaseRedrawsAShownOverlay) {
  OpenSkin(64, 59);
  LoadOverlay(Model("m.md2", 64, 64));
  // Refreshing repaints the canvas from the skin and so wipes the lines; the check after it makes
  // sure that they are gone before the release is tested.
  ri_Click(state(), host());
  ASSERT_NE(Canvas(30, 10), 15);
  Picture7_MouseUp(state(), host(), kLeftButton, 0, 1, 1);
  EXPECT_EQ(Canvas(30, 10), 15);
}

TEST_F(Wireframe, RecolourDrawsOverTheOldLines) {
  OpenSkin(64, 59);
  LoadOverlay(Model("m.md2", 64, 64));
  // Two answers for two calls: green for the first, and a dialog that is left for the second.
  host().ColorAnswers = {0x00FF00, std::nullopt};
  wFc_Click(state(), host());
  EXPECT_EQ(state().WireColor, 0x00FF00);
  EXPECT_EQ(Canvas(30, 10), 0x00FF00);
  wFc_Click(state(), host());
  EXPECT_EQ(state().WireColor, 0x00FF00) << "leaving the colour dialog keeps the colour";
}

TEST_F(Wireframe, UnloadRemovesTheLinesAndTheNextLoadAsksAgain) {
  OpenSkin(64, 59);
  LoadOverlay(Model("m.md2", 64, 64));
  UCW_Click(state(), host());
  EXPECT_EQ(state().WireLoaded, false);
  EXPECT_EQ(state().WireVisible, Wire::Shown) << "unloading keeps WireVisible";
  EXPECT_FALSE(state().IsChecked(MenuMark::WireFrame));
  EXPECT_NE(Canvas(30, 10), 15);
  // Recolouring with nothing loaded draws nothing.
  host().ColorAnswers = {0x00FF00};
  wFc_Click(state(), host());
  // Points read from emptied arrays would be zero and put a mark at (0, 0), so that is the pixel
  // to look at.
  EXPECT_NE(Canvas(0, 0), 0x00FF00);

  const std::size_t dialogs = host().Dialogs.size();
  LoadOverlay(Model("m.md2", 64, 64));
  EXPECT_EQ(host().Dialogs.size(), dialogs + 1);
  // The colour chosen while nothing was loaded was still kept, and the next overlay is drawn in
  // it.
  EXPECT_EQ(Canvas(30, 10), 0x00FF00);
}

TEST_F(Wireframe, AFailedOverlayLoadSaysSoAndLeavesNoOverlay) {
  OpenSkin(64, 59);
  const Bytes good = Md2File(64, 64, kPoints, kTris);
  // Returns a copy of the good model with one 32-bit header field replaced, so each case has a
  // single fault. Offset 28 holds the number of texture coordinates, 48 and 52 the offsets of the
  // coordinates and of the triangles.
  auto with = [&](std::size_t offset, std::int32_t v) {
    Bytes b = good;
    Put32(b, offset, v);
    return b;
  };
  const std::pair<const char*, std::optional<Bytes>> cases[] = {
      {"no such file", std::nullopt},
      {"header cut short", Bytes(20, 0)},
      {"records cut short", Bytes(good.begin(), good.end() - 5)},
      {"more texture coordinates than the file holds", with(28, 500)},
      {"triangles' offset past the end", with(52, 1 << 20)},
      {"negative offset", with(48, -8)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    host().Messages.clear();
    LoadOverlay(BadModel(bytes));
    EXPECT_EQ(state().WireLoaded, false);
    EXPECT_EQ(host().Messages, std::vector<std::string>{kModelUnreadableMessage});
    EXPECT_FALSE(state().IsChecked(MenuMark::WireFrame));
    EXPECT_NE(state().WireVisible, Wire::Shown);
  }
  // Leaving the dialog is not a failure: nothing is said.
  host().Messages.clear();
  host().FileAnswers = {std::nullopt};
  wF_Click(state(), host());
  EXPECT_EQ(state().WireLoaded, false);
  // Stays at NeverLoaded and not Hidden, so the next "Wire Frame" asks for a model instead of
  // switching an overlay on.
  EXPECT_EQ(state().WireVisible, Wire::NeverLoaded);
  EXPECT_TRUE(host().Messages.empty());
  // The good model still loads and is drawn.
  WriteBytes(dir / "good.md2", good);
  LoadOverlay(dir / "good.md2");
  EXPECT_EQ(state().WireLoaded, true);
  EXPECT_EQ(Canvas(30, 10), 15);
  EXPECT_TRUE(host().Messages.empty());
}

TEST_F(Wireframe, IndicesOutsideTheArraysAreSkipped) {
  OpenSkin(64, 59);
  // Triangle 0 points past the arrays, triangle 1 has a negative index, triangle 2 is fine; an
  // index inside the arrays but past the model's points reads the zero entry at (0, 0).
  LoadOverlay(Model("m.md2", 64, 64, kPoints, {{0, 1, 20000}, {-1, 0, 1}, {0, 2, 500}}));
  EXPECT_EQ(state().WireLoaded, true);
  // Triangle 0 has two usable corners, 0 and 1, yet the side between them is missing: one bad
  // index drops the whole triangle.
  EXPECT_NE(Canvas(30, 10), 15) << "the side 0-1 belongs only to the skipped triangles";
  EXPECT_EQ(Canvas(10, 25), 15);
  // Corner 500 reads as (0, 0), so the third triangle has a side from there to (10, 10), which
  // passes through (5, 5).
  EXPECT_EQ(Canvas(5, 5), 15);
}

TEST_F(Wireframe, ASkinLoadEmptiesTheArraysAndTheOverlayThenDrawsNothing) {
  OpenSkin(64, 59);
  LoadOverlay(Model("m.md2", 64, 64));
  OpenSkin(64, 59);
  // The load empties the arrays but leaves the flag and the count, so drawing cannot rely on
  // MdlNumTris to say how many triangles the arrays hold.
  EXPECT_EQ(state().WireLoaded, true);
  EXPECT_EQ(state().MdlNumTris, 1);
  wF_Click(state(), host());  // hide
  wF_Click(state(), host());  // show: nothing to draw
  EXPECT_NE(Canvas(30, 10), 15);
  Picture7_MouseUp(state(), host(), kLeftButton, 0, 1, 1);
  EXPECT_NE(Canvas(30, 10), 15);
}

TEST_F(Wireframe, ModelAttributes) {
  ma_Click(state(), host());
  // With no model the name is empty, which leaves three line breaks in a row before the count.
  EXPECT_EQ(host().Messages.back(), "Model Attributes: \n\n\nNumber of Triangles: 0");
  OpenSkin(64, 59);
  LoadOverlay(Model("m.md2", 64, 64, kPoints, {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}}));
  // Noted before the command, since opening the skin and the overlay may have asked for repaints
  // of their own.
  const int repaints = host().Repaints;
  ma_Click(state(), host());
  EXPECT_EQ(host().Messages.back(), "Model Attributes: \n" + (dir / "m.md2").string() + "\n\nNumber of Triangles: 3");
  EXPECT_GT(host().Repaints, repaints);
}

}  // namespace
}  // namespace tessaly
