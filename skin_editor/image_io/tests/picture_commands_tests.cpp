// The import and export commands over real files: pictures Pillow made from a skin come back as
// the skin's indices, exported PNGs are what Pillow expects of a paletted skin, and damaged files
// are refused with their reason while the skin shown stays.
#include <gtest/gtest.h>

#include <random>

#include "app/image_commands.h"
#include "document/colour_match.h"
#include "document/undo.h"
#include "picture_helpers.h"

namespace tessaly::pictures {
namespace {

// Calls the import and export commands directly on an editor state, with a host object that stands
// in for the user. A test queues the answers a command will ask for (file name, import choice, yes
// or no, save choice) before calling it, then reads the skin from the state and the messages,
// previews, questions and status from the host. With no import answer queued, the import goes
// ahead without dithering. Raw index or colour bytes become picture files through Pillow, and
// exported files are read back through it. The larger skins are 64 x 40, 2,560 pixels.
constexpr int kW = 64, kH = 40;

TEST(ImportImage, PillowPicturesOfASkinComeBackAsItsIndicesWithDuplicatesAtTheirLowestEntry) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "Pillow");
  fixtures::TempDir dir;
  const std::vector<std::uint8_t> idx = EveryEntry(kW, kH);
  fixtures::WriteBytes(dir / "skin.raw", idx);
  fixtures::WriteBytes(dir / "game.pal", GamePaletteBytes());
  for (const char* ext : {"png", "tga", "bmp"}) {
    SCOPED_TRACE(ext);
    const fs::path picture = dir / (std::string("skin.") + ext);
    ASSERT_TRUE(PillowSave(dir / "skin.raw", "P", kW, kH, picture, "RGB", dir / "game.pal"));
    PictureEditor ed;
    Import_Image_File(ed.state, ed.host, picture.string());
    ASSERT_TRUE(ed.host.Messages.empty()) << ed.host.Messages.front();
    ASSERT_EQ(ed.host.Previews.size(), 1u);
    // Saved as RGB, the file carries no indices, so the import has to match each colour again and
    // cannot know which of several equal entries a pixel had; the lowest is the rule.
    EXPECT_FALSE(ed.host.Previews[0].Indexed);
    EXPECT_FALSE(ed.host.Previews[0].ReplacesSkin);
    EXPECT_EQ(ed.state.SkinWidth, kW);
    EXPECT_EQ(SkinImageRows(ed.state), kH);
    EXPECT_EQ(ed.state.ImageState, Image::Loaded);
    const std::vector<int> lowest = LowestOfColour(ed.palette());
    int moved = 0;
    for (std::size_t i = 0; i < idx.size(); ++i) {
      ASSERT_EQ(ed.state.SkinIndex[i], lowest[idx[i]]) << "pixel " << i;
      // Counts the pixels whose entry was a higher copy of a duplicated colour. The check after
      // the loop needs at least one, or the test would pass without trying the rule for
      // duplicates.
      moved += lowest[idx[i]] != idx[i];
      const PaletteEntry& e = ed.palette()[idx[i]];
      // The displayed picture is checked as well: pixel 130 lies at x = 130 % 64 = 2, y = 130 / 64
      // = 2, and has the original colour whichever copy was chosen.
      ASSERT_EQ(ed.state.picture1.Pixel(static_cast<int>(i) % kW, static_cast<int>(i) / kW), MakeRgb(e.R, e.G, e.B));
    }
    EXPECT_GT(moved, 0) << "the skin uses duplicated colours' higher entries";
    EXPECT_EQ(ed.host.LastStatus(), "0 pixels matched to a nearest colour");
  }
}

// Random colours: without dithering every pixel is the matcher's answer for its colour, and the
// status counts the pixels the palette does not hold; with it, that count is of the result.
TEST(ImportImage, WithoutDitherEveryPixelIsTheMatchersAnswer) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "Pillow");
  fixtures::TempDir dir;
  // The fixed seed gives the same 7,680 colour bytes at each run, so a failing pixel can be found
  // again.
  std::mt19937 rng(11);
  fixtures::Bytes rgb;
  for (int i = 0; i < kW * kH * 3; ++i) rgb.push_back(static_cast<std::uint8_t>(rng()));
  fixtures::WriteBytes(dir / "noise.raw", rgb);
  ASSERT_TRUE(PillowSave(dir / "noise.raw", "RGB", kW, kH, dir / "noise.png", "RGB"));

  PictureEditor ed;
  Import_Image_File(ed.state, ed.host, (dir / "noise.png").string());
  std::int64_t inexact = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kW * kH); ++i) {
    const RgbColor c = MakeRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    const int want = ScanNearestEntry(ed.palette(), c);
    ASSERT_EQ(ed.state.SkinIndex[i], want) << "pixel " << i;
    const PaletteEntry& e = ed.palette()[static_cast<std::size_t>(want)];
    inexact += MakeRgb(e.R, e.G, e.B) != c;
  }
  EXPECT_EQ(ed.host.LastStatus(), WithThousands(inexact) + " pixels matched to a nearest colour");

  // The same picture dithered onto the skin just made: its size, so its pixels are replaced, as
  // one step of the history that Undo takes back and Redo does again.
  const std::vector<std::uint8_t> nearest = SkinBytes(ed.state, kH);
  // The choice is queued ahead of the call because the command asks for it while it runs; true
  // asks for dithering.
  ed.host.ImportAnswers.push_back(ImportChoice{true});
  Import_Image_File(ed.state, ed.host, (dir / "noise.png").string());
  ASSERT_TRUE(ed.host.Previews.back().ReplacesSkin);
  const std::vector<std::uint8_t> dithered = SkinBytes(ed.state, kH);
  EXPECT_NE(dithered, nearest);
  // The first import left no step in the history, and the second counts as a single one however
  // many pixels it changed.
  EXPECT_EQ(ed.state.History.UndoSteps(), 1u);
  Undo_Click(ed.state, ed.host);
  EXPECT_EQ(SkinBytes(ed.state, kH), nearest);
  EXPECT_FALSE(ed.state.History.CanUndo());  // the first import was a new skin: nothing before it
  Redo_Click(ed.state, ed.host);
  EXPECT_EQ(SkinBytes(ed.state, kH), dithered);
}

TEST(ExportPng, PillowSeesAPalettedPngWithTheCurrentPaletteAndTheSkinsIndices) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "Pillow");
  fixtures::TempDir dir;
  const std::vector<std::uint8_t> idx = EveryEntry(kW, kH);
  PictureEditor ed;
  testing::PutSkin(ed.state, kW, kH, [&](int x, int y) { return idx[static_cast<std::size_t>(y * kW + x)]; });

  ed.host.FileAnswers.push_back((dir / "out").string());  // no extension: ".png" is added
  ExportPng_Click(ed.state, ed.host);
  ASSERT_TRUE(ed.host.Messages.empty()) << ed.host.Messages.front();
  EXPECT_EQ(ed.host.Dialogs.back().Request.Title, "Export Skin PNG");
  const std::optional<PillowView> png = PillowRead(dir / "out.png", dir / "view");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Mode, "P");
  EXPECT_EQ(png->Width, kW);
  EXPECT_EQ(png->Height, kH);
  EXPECT_EQ(png->Palette, GamePaletteBytes());
  // Unlike a picture saved as RGB, the paletted file must keep the higher copies of duplicated
  // colours too, so the indices are compared directly rather than through LowestOfColour.
  EXPECT_EQ(png->Pixels, idx);

  ed.host.FileAnswers.push_back((dir / "rgb.png").string());
  ExportPngTrueColour_Click(ed.state, ed.host);
  const std::optional<PillowView> rgb = PillowRead(dir / "rgb.png", dir / "view");
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->Mode, "RGB");
  const fixtures::Bytes pal = GamePaletteBytes();
  ASSERT_EQ(rgb->Pixels.size(), idx.size() * 3);
  for (std::size_t i = 0; i < idx.size(); ++i)
    for (std::size_t k = 0; k < 3; ++k) ASSERT_EQ(rgb->Pixels[3 * i + k], pal[3 * idx[i] + k]) << "pixel " << i;

  // Imported again, by a fresh editor and over a skin painted black: the same skin, duplicated
  // colours' entries included; the paletted file's indices are kept, so dithering does not apply.
  PictureEditor fresh;
  fresh.host.ImportAnswers.push_back(ImportChoice{true});
  Import_Image_File(fresh.state, fresh.host, (dir / "out.png").string());
  EXPECT_TRUE(fresh.host.Previews.at(0).IndicesKept);
  EXPECT_EQ(SkinBytes(fresh.state, kH), idx);
  EXPECT_EQ(fresh.host.LastStatus(), "The image's own indices kept: its palette is the current palette");

  testing::PutSkin(ed.state, kW, kH, [](int, int) { return 0; });
  Import_Image_File(ed.state, ed.host, (dir / "out.png").string());
  EXPECT_EQ(SkinBytes(ed.state, kH), idx);
  // The skin had the picture's size, so the import replaced its pixels as a step that Undo can
  // take back, and the zeros from PutSkin return.
  Undo_Click(ed.state, ed.host);
  EXPECT_EQ(SkinBytes(ed.state, kH), std::vector<std::uint8_t>(idx.size(), 0));
}

TEST(ExportPng, AsksBeforeReplacingAndNeedsASkin) {
  fixtures::TempDir dir;
  PictureEditor ed;
  // With no skin loaded the command stops before it opens a file dialog. Its message stays in the
  // host's list, which is why the end of this test counts two.
  ExportPng_Click(ed.state, ed.host);
  EXPECT_EQ(ed.host.Messages, std::vector<std::string>{kImageNotLoadedMessage});
  EXPECT_TRUE(ed.host.Dialogs.empty());

  testing::PutSkin(ed.state, 8, 8, [](int x, int) { return x; });
  fixtures::WriteText(dir / "old.png", "keep");
  // After No the command asks for a file name again, so a second answer is needed; nullopt closes
  // that dialog and the file keeps its four bytes.
  ed.host.FileAnswers = {(dir / "old.png").string(), std::nullopt};  // No, then the dialog left
  ed.host.YesNoAnswers = {false};
  ExportPng_Click(ed.state, ed.host);
  EXPECT_EQ(ed.host.Questions, std::vector<std::string>{"old.png already exists. Do you want to replace it?"});
  EXPECT_EQ(fixtures::ReadBytes(dir / "old.png"), (fixtures::Bytes{'k', 'e', 'e', 'p'}));

  ed.host.FileAnswers = {(dir / "old.png").string()};
  ed.host.YesNoAnswers = {true};
  ExportPng_Click(ed.state, ed.host);
  const fixtures::Bytes written = fixtures::ReadBytes(dir / "old.png");
  // The size is asserted first so that reading byte 1 stays within the data. A PNG opens with 8
  // fixed bytes, the first 0x89 and the second P.
  ASSERT_GE(written.size(), 8u);
  EXPECT_EQ(written[1], 'P');  // "\x89PNG"

  // A folder that cannot be written: the reason, and nothing else is left behind.
  ed.host.FileAnswers = {(dir / "missing" / "x.png").string()};
  ExportPng_Click(ed.state, ed.host);
  ASSERT_EQ(ed.host.Messages.size(), 2u);
  // rfind from position 0 can match only at the very beginning, so this tests a prefix; the reason
  // that follows it is not compared.
  EXPECT_EQ(ed.host.Messages[1].rfind(std::string(kExportFailedMessage) + "\n\n", 0), 0u) << ed.host.Messages[1];
}

TEST(ImportImage, DamagedFilesGiveTheirReasonAndChangeNothing) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "Pillow");
  fixtures::TempDir dir;
  const std::vector<std::uint8_t> idx = EveryEntry(kW, kH);
  fixtures::WriteBytes(dir / "skin.raw", idx);
  fixtures::WriteBytes(dir / "game.pal", GamePaletteBytes());
  ASSERT_TRUE(PillowSave(dir / "skin.raw", "P", kW, kH, dir / "good.png", "RGB", dir / "game.pal"));
  const fixtures::Bytes good = fixtures::ReadBytes(dir / "good.png");
  fixtures::WriteBytes(dir / "truncated.png", fixtures::Bytes(good.begin(), good.begin() + good.size() / 2));
  fixtures::WriteBytes(dir / "zero.png", {});
  fixtures::WriteBytes(dir / "wide.raw", fixtures::Bytes(100000 * 3, 0));
  ASSERT_TRUE(PillowSave(dir / "wide.raw", "RGB", 100000, 1, dir / "wide.png", "RGB"));
  fixtures::WriteBytes(dir / "badheader.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 'J', 'U', 'N', 'K', 0xFF, 0xD9});
  fixtures::WriteText(dir / "notes.png", "this is not a picture\n");

  struct Case {
    const char* file;
    const char* reason;  // the start of the reason given
  };
  // The reasons follow the order of the reader's checks: the file's presence and length, then
  // whether the content is one of the four formats, then the picture's size, then the decoding. So
  // truncated.png, still recognised as a PNG, is called damaged, while notes.png is refused for
  // its content although its suffix names a format. wide.png is over 4096 on one side only, which
  // is enough.
  const Case cases[] = {
      {"truncated.png", "The picture data is damaged"},
      {"zero.png", "The file is empty."},
      {"wide.png", "The image is 100000 x 1 pixels; the largest the editor takes in is 4096 x 4096."},
      {"badheader.jpg", "The picture data is damaged"},
      {"notes.png", "It is not a picture the editor can read (PNG, TGA, BMP or JPEG)."},
      {"absent.png", "The file does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PictureEditor ed;
    // The values run from 0 to 15 * 3 + 7 = 52, so the skin is not one flat colour and an
    // overwritten pixel would show.
    testing::PutSkin(ed.state, 16, 8, [](int x, int y) { return (x * 3 + y) % 256; });
    const std::vector<std::int16_t> before = ed.state.SkinIndex;
    const EditSurface picture = ed.state.picture1;
    Import_Image_File(ed.state, ed.host, (dir / c.file).string());
    ASSERT_EQ(ed.host.Messages.size(), 1u);
    const std::string head = std::string(kImportFailedMessage) + "\n\n" + c.file + ": " + c.reason;
    // Only the start is compared, since a damaged file's reason goes on with Qt's own error text.
    EXPECT_EQ(ed.host.Messages[0].rfind(head, 0), 0u) << ed.host.Messages[0];
    EXPECT_TRUE(ed.host.Previews.empty());
    EXPECT_EQ(ed.state.SkinIndex, before);
    EXPECT_FALSE(ed.state.History.CanUndo());
    EXPECT_EQ(ed.state.SkinWidth, 16);
    EXPECT_TRUE(std::equal(picture.Bits(), picture.Bits() + 16 * 8, ed.state.picture1.Bits()));
    EXPECT_EQ(ed.host.LastStatus(), "Ready...");
  }
}

TEST(ImportImage, LeavingTheDialogChangesNothing) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "Pillow");
  fixtures::TempDir dir;
  fixtures::WriteBytes(dir / "red.raw", fixtures::Bytes(4 * 4 * 3, 200));
  ASSERT_TRUE(PillowSave(dir / "red.raw", "RGB", 4, 4, dir / "red.png", "RGB"));
  PictureEditor ed;
  testing::PutSkin(ed.state, 4, 4, [](int x, int y) { return x + 4 * y; });
  const std::vector<std::int16_t> before = ed.state.SkinIndex;
  // nullopt leaves the import dialog. The picture has the skin's size, so accepting it would have
  // replaced the pixels: the preview is shown, yet no step is recorded.
  ed.host.ImportAnswers.push_back(std::nullopt);
  // ImportImage_Click asks for the file itself, unlike Import_Image_File, which is given the path.
  ed.host.FileAnswers.push_back((dir / "red.png").string());
  ImportImage_Click(ed.state, ed.host);
  EXPECT_EQ(ed.host.Dialogs.at(0).Request.Title, "Import Image");
  ASSERT_EQ(ed.host.Previews.size(), 1u);
  EXPECT_TRUE(ed.host.Previews[0].ReplacesSkin);
  EXPECT_EQ(ed.state.SkinIndex, before);
  EXPECT_FALSE(ed.state.History.CanUndo());
  EXPECT_EQ(ed.host.LastStatus(), "Ready...");
}

// A picture of another size replaces the skin as opening a file does: unsaved changes are asked
// about first (Cancel keeps them), and the new skin is "Untitled" and unsaved until it is saved.
TEST(ImportImage, APictureOfAnotherSizeAsksAboutUnsavedChangesAndIsUnsavedItself) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "Pillow");
  fixtures::TempDir dir;
  fixtures::WriteBytes(dir / "red.raw", fixtures::Bytes(6 * 3 * 3, 200));
  ASSERT_TRUE(PillowSave(dir / "red.raw", "RGB", 6, 3, dir / "red.png", "RGB"));
  PictureEditor ed;
  testing::PutSkin(ed.state, 4, 4, [](int x, int y) { return x + 4 * y; });
  // The pixel is changed inside a history step, with its rectangle recorded before the write. The
  // assertion afterwards makes sure the skin counts as unsaved, without which the question below
  // would not be put to the test.
  Begin_Step(ed.state);
  Record_Rect(ed.state, SkinRect{0, 0, 0, 0});
  ed.state.SkinIndex[0] = 77;
  End_Step(ed.state);
  ASSERT_TRUE(Has_Unsaved_Changes(ed.state));
  const std::vector<std::int16_t> painted = ed.state.SkinIndex;

  ed.host.ChoiceAnswers = {Choice::Cancel};
  Import_Image_File(ed.state, ed.host, (dir / "red.png").string());
  ASSERT_EQ(ed.host.Questions.size(), 1u);
  EXPECT_EQ(ed.host.Questions[0].rfind("Save changes to ", 0), 0u) << ed.host.Questions[0];
  EXPECT_EQ(ed.state.SkinIndex, painted) << "Cancel keeps the skin and its changes";

  // No gives up the painted change and lets the import go on, so the width becomes the picture's
  // 6.
  ed.host.ChoiceAnswers = {Choice::No};
  Import_Image_File(ed.state, ed.host, (dir / "red.png").string());
  EXPECT_EQ(ed.state.SkinWidth, 6);
  EXPECT_TRUE(Has_Unsaved_Changes(ed.state)) << "the picture is in no file yet";
  EXPECT_EQ(Window_Title(ed.state), std::string("Untitled* - ") + kWindowTitle);
}

}  // namespace
}  // namespace tessaly::pictures
