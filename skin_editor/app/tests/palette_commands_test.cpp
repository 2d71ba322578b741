/*
 * Drives the palette loaders with small generated files and checks what lands in SkinPalette and
 * on the Picture2 swatches. Tests either set PaletteFile and call Get_Pal (binary triples) or
 * Get_PSPal (text lines) directly, or queue answers on the scripted host and go through ACT_Click
 * or PAL2_Click, which ask for the file first. PaletteFromSkin carries over between calls: Yes
 * makes the next Get_Pal read the end of a skin file, and that load resets it. The ramp palette
 * loaded at start-up gives known old colours, so entries a load left alone can be told from those
 * it wrote.
 */
#include "app/palette_commands.h"

#include <gtest/gtest.h>

#include "app/skin_file_commands.h"
#include "testing/fixture_files.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

using namespace fixtures;

class PaletteFiles : public ::testing::Test {
 protected:
  PaletteFiles() {
    // Must be on disk before the Editor is built, because start-up reads the default palette from
    // this directory.
    WriteBytes(dir / "Quake2.PAL", PaletteBytes(RampPalette()));
    ed = std::make_unique<Editor>(dir.path());
  }
  EditorState& state() { return ed->state; }
  testing::ScriptedHost& host() { return ed->host; }
  // Compares the colour only; Index and the cell position are checked separately where they
  // matter.
  void ExpectEntry(int n, int r, int g, int b) {
    const PaletteEntry& e = state().SkinPalette[static_cast<std::size_t>(n)];
    EXPECT_EQ(e.R, r) << "entry " << n;
    EXPECT_EQ(e.G, g) << "entry " << n;
    EXPECT_EQ(e.B, b) << "entry " << n;
  }

  // Declared before ed, so the directory exists before the editor and outlives it.
  TempDir dir;
  std::unique_ptr<Editor> ed;
};

TEST_F(PaletteFiles, DefaultPaletteFillsSixteenBySixteenCells) {
  const auto ramp = RampPalette();
  for (int n = 0; n < 256; ++n) {
    const PaletteEntry& e = state().SkinPalette[static_cast<std::size_t>(n)];
    ASSERT_EQ(e.R, ramp[n][0]);
    ASSERT_EQ(e.G, ramp[n][1]);
    ASSERT_EQ(e.B, ramp[n][2]);
    ASSERT_EQ(e.Index, n);
    // Cells are 11 apart in rows of 16: entry 17 has 17 % 16 = 1 and 17 / 16 = 1, so it sits at
    // (11, 11).
    ASSERT_EQ(e.CellX, 11 * (n % 16));
    ASSERT_EQ(e.CellY, 11 * (n / 16));
  }
  EXPECT_EQ(state().SkinPalette[17].CellX, 11);
  EXPECT_EQ(state().SkinPalette[17].CellY, 11);
  // Squares from (x, y) to (x + 10, y + 10) in the entry's colour.
  EXPECT_EQ(state().Picture2.Point(11, 11), ColourOf(ramp[17]));
  // The far corner is inclusive: 11 + 10 = 21, and the next square starts at 22.
  EXPECT_EQ(state().Picture2.Point(21, 21), ColourOf(ramp[17]));
  // Entry 255 starts at 11 * 15 = 165, so 175 is its last pixel both ways.
  EXPECT_EQ(state().Picture2.Point(175, 175), ColourOf(ramp[255]));
  EXPECT_EQ(state().SkinPalette[256].Index, 0) << "entries past the file are not loaded";
  EXPECT_TRUE(host().Messages.empty());
}

TEST_F(PaletteFiles, ExtraTriplesFillEntries256And257AndDrawOneMore) {
  Bytes b = PaletteBytes(RampPalette(1));
  // Bytes 200 to 211: entry 256 takes 200-202, entry 257 takes 203-205, 206-208 is only drawn, and
  // 209-211 leaves no trace.
  for (int i = 0; i < 4 * 3; ++i) b.push_back(static_cast<std::uint8_t>(200 + i));  // 4 extra colours
  WriteBytes(dir / "big.ACT", b);
  state().PaletteFile = (dir / "big.ACT").string();
  Get_Pal(state(), host());
  ExpectEntry(256, 200, 201, 202);
  ExpectEntry(257, 203, 204, 205);
  EXPECT_EQ(state().SkinPalette[256].CellY, 176);
  EXPECT_EQ(state().SkinPalette[257].CellX, 11);
  EXPECT_EQ(state().SkinPalette[258].Index, 0) << "entry 258 is never stored";
  EXPECT_EQ(state().Picture2.Point(22, 176), MakeRgb(206, 207, 208)) << "its square is drawn";
  // A fourth extra square would start at 11 * (259 % 16) = 33 in the row at 176.
  EXPECT_EQ(state().Picture2.Point(33, 176), state().Picture2.BackColor) << "but nothing after it";
}

TEST_F(PaletteFiles, AShortFileChangesOnlyTheEntriesItHolds) {
  // 48 bytes make 16 whole colours, exactly the first row of cells.
  WriteBytes(dir / "short.ACT", Bytes(16 * 3, 9));
  state().PaletteFile = (dir / "short.ACT").string();
  Get_Pal(state(), host());
  for (int n = 0; n < 16; ++n) ExpectEntry(n, 9, 9, 9);
  const auto ramp = RampPalette();
  ExpectEntry(16, ramp[16][0], ramp[16][1], ramp[16][2]);
  ExpectEntry(255, ramp[255][0], ramp[255][1], ramp[255][2]);
  // The display is drawn over, not cleared: the squares of entries 16 up still show the old colours.
  EXPECT_EQ(state().Picture2.Point(5, 16), ColourOf(ramp[16]));
  EXPECT_EQ(state().Picture2.Point(170, 170), ColourOf(ramp[255]));
}

TEST_F(PaletteFiles, AMissingFileChangesNothingAndSaysNothing) {
  state().PaletteFile = (dir / "none.ACT").string();
  const auto before = state().SkinPalette[5];
  // Both loaders get the same missing path, the binary one first, then the text one.
  Get_Pal(state(), host());
  Get_PSPal(state(), host());
  EXPECT_EQ(state().SkinPalette[5].R, before.R);
  EXPECT_TRUE(host().Messages.empty());
}

TEST_F(PaletteFiles, FromSkinReadsTheLast768BytesOnceOnly) {
  Bytes skin(1000, 0xEE);  // anything before the palette
  const Bytes pal = PaletteBytes(RampPalette(50));
  skin.insert(skin.end(), pal.begin(), pal.end());
  WriteBytes(dir / "s.PCX", skin);
  state().PaletteFile = (dir / "s.PCX").string();
  state().PaletteFromSkin = Answer::Yes;
  // The file is 1000 + 768 bytes, so the palette is found at offset 1000, counted back from the
  // end.
  Get_Pal(state(), host());
  const auto p50 = RampPalette(50);
  ExpectEntry(0, p50[0][0], p50[0][1], p50[0][2]);
  ExpectEntry(255, p50[255][0], p50[255][1], p50[255][2]);
  EXPECT_EQ(state().PaletteFromSkin, Answer::None);
  // The next binary load reads from the start of its file again.
  Get_Pal(state(), host());
  ExpectEntry(0, 0xEE, 0xEE, 0xEE);

  // A file too short to end in a palette gives no colours; the question's answer is used up all the same.
  WriteBytes(dir / "tiny.PCX", Bytes(767, 0x11));
  state().PaletteFile = (dir / "tiny.PCX").string();
  state().PaletteFromSkin = Answer::Yes;
  Get_Pal(state(), host());
  ExpectEntry(0, 0xEE, 0xEE, 0xEE);
  EXPECT_EQ(state().PaletteFromSkin, Answer::None);
}

TEST_F(PaletteFiles, TextPaletteChangesOnlyItsLines) {
  std::string text = "JASC-PAL\r\n0100\r\n16\r\n";
  for (int i = 0; i < 15; ++i) text += std::to_string(i) + " 1 2\r\n";
  // The 128 ends up in no component.
  text += "255  0 128\r\n";  // two spaces: green ends at once, blue is 0
  WriteText(dir / "p.PAL", text);
  host().FileAnswers = {(dir / "p.PAL").string()};
  PAL2_Click(state(), host());
  ASSERT_EQ(host().Dialogs.size(), 1u);
  const FileDialogRequest& r = host().Dialogs[0].Request;
  EXPECT_EQ(host().Dialogs[0].Kind, "open");
  EXPECT_EQ(r.Title, ".PAL 256 Color Palette");
  EXPECT_EQ(r.FileName, "*.PAL");
  EXPECT_EQ(r.FileKind, "Color Palette's");
  EXPECT_EQ(r.Pattern, "*.PAL");
  EXPECT_EQ(state().PaletteFile, (dir / "p.PAL").string());
  for (int i = 0; i < 15; ++i) ExpectEntry(i, i, 1, 2);
  ExpectEntry(15, 255, 0, 0);
  const auto ramp = RampPalette();
  ExpectEntry(16, ramp[16][0], ramp[16][1], ramp[16][2]);
}

TEST_F(PaletteFiles, TextComponentsAboveTwoFiftyFiveAreStoredAndDrawnAsTwoFiftyFive) {
  // Three lines of arbitrary text come before the colours and lines end in \n alone, so loading
  // depends on neither the JASC-PAL heading nor \r\n.
  WriteText(dir / "p.PAL", "a\nb\nc\n300 20 999\n");
  state().PaletteFile = (dir / "p.PAL").string();
  Get_PSPal(state(), host());
  // Components must be held in more than a byte: 999 is kept as read, and the limit of 255 applies
  // only to drawing.
  ExpectEntry(0, 300, 20, 999);
  EXPECT_EQ(state().Picture2.Point(5, 5), MakeRgb(255, 20, 255));
}

TEST_F(PaletteFiles, ActImportAsksWithItsOwnDialogAndLeavingItChangesNothing) {
  WriteBytes(dir / "c.ACT", Bytes(768, 77));
  // Answers are used in order: the first click leaves the dialog, the second picks the file. Both
  // open a dialog, so the request checked below is Dialogs[1].
  host().FileAnswers = {std::nullopt, (dir / "c.ACT").string()};
  const std::string before = state().PaletteFile;
  ACT_Click(state(), host());
  EXPECT_EQ(state().PaletteFile, before);
  ExpectEntry(3, RampPalette()[3][0], RampPalette()[3][1], RampPalette()[3][2]);

  ACT_Click(state(), host());
  ASSERT_EQ(host().Dialogs.size(), 2u);
  const FileDialogRequest& r = host().Dialogs[1].Request;
  EXPECT_EQ(r.Title, "Load ACT Color Table Palette");
  EXPECT_EQ(r.FileName, "*.ACT");
  EXPECT_EQ(r.FileKind, "Color Tables");
  EXPECT_EQ(r.Pattern, "*.ACT");
  ExpectEntry(3, 77, 77, 77);
  EXPECT_EQ(state().DialogFileName, (dir / "c.ACT").string());
}

TEST_F(PaletteFiles, ImportKeepsTheSkinAndTheNextSaveWritesTheNewPalette) {
  // ymax is the last row's number, so the skin has 4 rows.
  const int w = 8, ymax = 3;
  WriteBytes(dir / "s.pcx", PcxFile(w, ymax, PatternPixels(w, ymax + 1), RampPalette()));
  host().FileAnswers = {(dir / "s.pcx").string()};
  // No to the palette question, so the start-up ramp stays in use until the ACT import.
  host().YesNoAnswers = {false};
  pcxIm_Click(state(), host());
  const std::vector<std::int16_t> index = state().SkinIndex;
  const RgbColor pixel = state().picture1.Point(5, 2);

  WriteBytes(dir / "new.ACT", Bytes(768, 33));
  // The first answer is for the import, the second for the save. out.PCX does not exist yet, so no
  // replace question needs an answer.
  host().FileAnswers = {(dir / "new.ACT").string(), (dir / "out.PCX").string()};
  ACT_Click(state(), host());
  EXPECT_EQ(state().SkinIndex, index);
  // The drawn skin keeps its old colour, although the palette entry for that pixel's index is now
  // (33, 33, 33).
  EXPECT_EQ(state().picture1.Point(5, 2), pixel);

  ex_Click(state(), host());
  const Bytes saved = ReadBytes(dir / "out.PCX");
  // 768 palette bytes and the marker before them; stopping here on a shorter file keeps end() -
  // 768 within the buffer.
  ASSERT_GE(saved.size(), 769u);
  EXPECT_EQ(Bytes(saved.end() - 768, saved.end()), Bytes(768, 33));
}

}  // namespace
}  // namespace tessaly
