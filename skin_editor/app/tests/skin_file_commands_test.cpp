#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "formats/md2.h"
#include "formats/pcx_codec.h"
#include "app/skin_file_commands.h"
#include "document/undo.h"
#include "app/model_commands.h"
#include "testing/fixture_files.h"
#include "testing/peer_decoders.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

using namespace fixtures;

class PcxFiles : public ::testing::Test {
 protected:
  PcxFiles() {
    WriteBytes(dir / "Quake2.PAL", PaletteBytes(RampPalette()));
    ed = std::make_unique<Editor>(dir.path());
  }
  EditorState& state() { return ed->state; }
  testing::ScriptedHost& host() { return ed->host; }

  // Opens path with the open command, answering the palette question.
  void Open(const fs::path& path, bool import_palette = false) {
    host().FileAnswers.push_back(path.string());
    host().YesNoAnswers.push_back(import_palette);
    pcxIm_Click(state(), host());
  }
  fs::path Skin(const std::string& name, int w, int ymax) {
    const fs::path p = dir / name;
    WriteBytes(p, PcxFile(w, ymax, PatternPixels(w, ymax + 1), RampPalette(90)));
    return p;
  }

  TempDir dir;
  std::unique_ptr<Editor> ed;
};

TEST_F(PcxFiles, OpeningAQuake2SizedSkin) {
  const fs::path p = Skin("skin.pcx", 296, 181);
  Open(p);
  const EditorState& s = state();
  // The skin is the image the header describes: 296 x 182, no rows below it.
  EXPECT_EQ(s.SkinWidth, 296);
  EXPECT_EQ(s.SkinHeight, 182);
  ASSERT_EQ(s.SkinIndex.size(), 296u * 182u + 1001u);
  EXPECT_EQ(s.picture1.Width(), 296);
  EXPECT_EQ(s.picture1.Height(), 182);
  EXPECT_EQ(s.History.Bytes(), 0u) << "the history holds nothing after a load";
  EXPECT_EQ(s.Picture4.Width(), 0) << "the decoder's scratch picture is not kept";
  const auto pix = PatternPixels(296, 182);
  const auto ramp = RampPalette();
  for (int y = 0; y < 182; ++y) {
    for (int x = 0; x < 296; ++x) {
      const int want = pix[static_cast<std::size_t>(y) * 296 + x];
      ASSERT_EQ(s.SkinIndex[static_cast<std::size_t>(y) * 296 + x], want) << x << "," << y;
      ASSERT_EQ(s.picture1.Point(x, y), ColourOf(ramp[want])) << x << "," << y;
    }
  }
  for (std::size_t i = 296u * 182u; i < s.SkinIndex.size(); ++i) ASSERT_EQ(s.SkinIndex[i], 0) << "spare " << i;
  const Bytes file = ReadBytes(p);
  EXPECT_TRUE(std::equal(s.PcxHeader.begin(), s.PcxHeader.end(), file.begin()));
  EXPECT_EQ(s.Picture7.Width(), 296);
  EXPECT_EQ(s.Picture7.Height(), 182);
  EXPECT_EQ(s.PixelWidth, 296);
  EXPECT_EQ(s.PixelHeight, 182);
  EXPECT_EQ(s.ViewScaleWidth, 296);
  EXPECT_EQ(s.ViewScaleHeight, 182);
  EXPECT_EQ(s.ImageState, Image::Loaded);
  EXPECT_EQ(s.CurrentTool, ToolMode::Zoom);
  EXPECT_EQ(s.SkinFileName, p.string());
  EXPECT_TRUE(s.Picture7.Visible);
  EXPECT_TRUE(s.picture1.Visible);
  EXPECT_TRUE(s.IsChecked(MenuMark::ActualPixels));

  const testing::ScriptedHost& h = host();
  ASSERT_EQ(h.Dialogs.size(), 1u);
  EXPECT_EQ(h.Dialogs[0].Kind, "open");
  EXPECT_EQ(h.Dialogs[0].Request.Title, "Load Quake 2 PCX Skin Image");
  EXPECT_EQ(h.Dialogs[0].Request.FileName, "*.PCX");
  EXPECT_EQ(h.Dialogs[0].Request.FileKind, "Quake 2 Skins");
  EXPECT_EQ(h.Dialogs[0].Request.Pattern, "*.PCX");
  EXPECT_EQ(h.Questions, std::vector<std::string>{"Import Palette From Skin?"});
  EXPECT_EQ(h.StatusTexts, (std::vector<std::string>{"Select Image", "Importing Image...", "Ready..."}));
  EXPECT_TRUE(h.Messages.empty());
  EXPECT_EQ(h.ControlText.at(Field::ToolCaption), "Zoom");
  EXPECT_TRUE(h.PanelVisible.at(Panel::ActualPixels));
  EXPECT_EQ(h.PanelGeometry.at(Panel::ActualPixels).Width, 296 * 15 + 100);
  EXPECT_EQ(h.PanelGeometry.at(Panel::ActualPixels).Height, 182 * 15 + 450);
  EXPECT_EQ(h.PanelGeometry.at(Panel::ActualPixelsStrip).Width, 296 * 15 + 100 - 75);
  EXPECT_EQ(h.PanelGeometry.at(Panel::ActualPixelsClose).Left, 296 * 15 + 100 - 350);
  ASSERT_FALSE(h.BusyChanges.empty());
  EXPECT_FALSE(h.BusyChanges.back());
  // Centred in the window.
  EXPECT_DOUBLE_EQ(s.Picture7.Left, h.Window.Width / 2 - 296 * 15 / 2.0);
  EXPECT_DOUBLE_EQ(s.Picture7.Top, h.Window.Height / 2 - 182 * 15 / 2.0);
}

TEST_F(PcxFiles, ImportingThePaletteFromTheSkinColoursItsPixels) {
  const fs::path p = Skin("skin.pcx", 20, 9);
  Open(p, true);
  const auto own = RampPalette(90);
  EXPECT_EQ(state().SkinPalette[7].B, own[7][2]);
  EXPECT_EQ(state().PaletteFromSkin, Answer::None);
  EXPECT_EQ(state().PaletteFile, p.string());
  const auto pix = PatternPixels(20, 10);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(state().picture1.Point(i % 20, i / 20), ColourOf(own[pix[i]])) << i;

  // Answering No keeps the palette.
  Open(Skin("other.pcx", 20, 9), false);
  EXPECT_EQ(state().PaletteFromSkin, Answer::No);
  EXPECT_EQ(state().SkinPalette[7].B, own[7][2]);
}

TEST_F(PcxFiles, OpeningByPathNeedsNoDialog) {
  const fs::path p = Skin("cmd.pcx", 12, 4);
  host().YesNoAnswers = {false};
  Open_PCX_File(state(), host(), p.string());
  EXPECT_TRUE(host().Dialogs.empty());
  EXPECT_EQ(host().Questions, std::vector<std::string>{"Import Palette From Skin?"});
  EXPECT_EQ(state().SkinWidth, 12);
  EXPECT_EQ(state().SkinHeight, 5);
  EXPECT_EQ(state().SkinFileName, p.string());
  EXPECT_EQ(host().LastStatus(), "Ready...");
}

TEST_F(PcxFiles, LeavingTheDialogChangesNothing) {
  Open(Skin("a.pcx", 10, 2));
  const std::vector<std::int16_t> index = state().SkinIndex;
  host().FileAnswers = {std::nullopt};
  pcxIm_Click(state(), host());
  EXPECT_EQ(state().SkinIndex, index);
  EXPECT_TRUE(state().Picture7.Visible);
  EXPECT_EQ(state().picture1.Point(3, 1), ColourOf(RampPalette()[PatternPixels(10, 3)[13]]));
  EXPECT_EQ(host().Questions.size(), 1u) << "no palette question after leaving the dialog";
  EXPECT_EQ(host().LastStatus(), "Ready...");
  EXPECT_TRUE(host().Messages.empty());
}

TEST_F(PcxFiles, OpeningEmptiesTheWireframeArrays) {
  state().WireST.assign(kWireArraySize, WireTexCoord{3, 4});
  state().WireTris.assign(kWireArraySize, WireTriangle{});
  state().WireLoaded = true;
  state().WireVisible = Wire::Shown;
  Open(Skin("a.pcx", 10, 2));
  EXPECT_TRUE(state().WireST.empty());
  EXPECT_TRUE(state().WireTris.empty());
  EXPECT_EQ(state().WireLoaded, true);
  EXPECT_EQ(state().WireVisible, Wire::Shown);
}

// Files that are not a skin the editor reads and holds. Each is refused with the load's fixed
// message and "Ready..." before anything changes: the palette question is not asked, the skin shown
// before stays, with its views, and nothing is decoded or allocated (the sanitizer build runs the
// same table).
TEST_F(PcxFiles, FilesThatAreNotSkinsAreRefusedBeforeAnythingChanges) {
  const Bytes good = PcxFile(8, 3, PatternPixels(8, 4), RampPalette());
  Bytes header_only = good;
  header_only.resize(128);
  Bytes short_header = header_only;
  short_header.resize(60);
  Bytes huge = good;
  huge[8] = 0xFF, huge[9] = 0xFF, huge[10] = 0xFF, huge[11] = 0x7F;  // 65536 x 32771
  Bytes tall = huge;
  tall[8] = 0, tall[9] = 0;  // 1 x 32771: too high
  Bytes negative = good;
  negative[10] = 0x00, negative[11] = 0x80;  // YMax -32768
  Bytes many_pixels = huge;
  many_pixels[8] = 0xFF, many_pixels[9] = 0x1F, many_pixels[10] = 0xFF, many_pixels[11] = 0x1F;  // 8192 x 8195
  // The first bytes of a PNG file, then enough for a header: as a PCX header it says 1 x 3329.
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'};
  png.resize(2000, 0x0D);
  auto with = [&](std::size_t offset, std::uint8_t value) {
    Bytes b = good;
    b[offset] = value;
    return b;
  };

  struct Case {
    const char* name;
    std::optional<Bytes> bytes;  // nullopt: no such file
  };
  const Case cases[] = {
      {"no such file", std::nullopt},
      {"empty file", Bytes{}},
      {"shorter than the header", short_header},
      {"65536 x 32771", huge},
      {"too high", tall},
      {"negative height", negative},
      {"too many pixels", many_pixels},
      {"a PNG file", png},
      {"manufacturer 0", with(0, 0)},
      {"not run-length encoded", with(2, 0)},
      {"16 colours: 4 bits per pixel", with(3, 4)},
      {"1 bit per pixel", with(3, 1)},
      {"24-bit colour: 3 planes", with(65, 3)},
      {"16 colours: 4 planes", with(65, 4)},
      {"no plane", with(65, 0)},
  };
  Open(Skin("good.pcx", 10, 2));
  const std::vector<std::int16_t> index = state().SkinIndex;
  const RgbColor shown = state().picture1.Point(3, 1);
  const std::string name = state().SkinFileName;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host().Messages.clear();
    host().Questions.clear();
    const fs::path p = dir / "broken.pcx";
    fs::remove(p);
    if (c.bytes) WriteBytes(p, *c.bytes);
    host().FileAnswers.push_back(p.string());
    host().YesNoAnswers = {true};  // would import the file's palette if the question were asked
    pcxIm_Click(state(), host());
    ASSERT_EQ(host().Messages.size(), 1u);
    EXPECT_EQ(host().Messages[0], "There was a problem loading the file. Check the filename and/or format.");
    EXPECT_TRUE(host().Questions.empty()) << "nothing is asked about a file that is not a skin";
    EXPECT_EQ(host().LastStatus(), "Ready...");
    EXPECT_EQ(state().SkinWidth, 10);
    EXPECT_EQ(state().SkinHeight, 3);
    EXPECT_EQ(state().SkinIndex, index);
    EXPECT_EQ(state().SkinFileName, name);
    EXPECT_EQ(state().picture1.Point(3, 1), shown);
    EXPECT_TRUE(state().Picture7.Visible) << "the skin shown before stays on the canvas";
  }
  // The good skin still opens after them, and a header-only file is a skin (its pixels are 0).
  WriteBytes(dir / "broken.pcx", header_only);
  host().Messages.clear();
  Open(dir / "broken.pcx");
  EXPECT_TRUE(host().Messages.empty());
  EXPECT_EQ(state().SkinWidth, 8);
}

// Files that are damaged but describe a skin the editor can hold: they open, and whatever the data
// lacks decodes as index 0.
TEST_F(PcxFiles, DamagedDataStillOpens) {
  struct Case {
    const char* name;
    int width, ymax;
    std::size_t keep;  // bytes of the file kept
  };
  const Case cases[] = {
      {"header only", 50, 10, 128},     {"cut inside the pixel data", 50, 10, 400},
      {"no palette", 50, 10, 0},        {"wider than the spare elements", 1500, 2, 0},
      {"the widest skin", 32768, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes f = PcxFile(c.width, c.ymax, PatternPixels(c.width, c.ymax + 1), RampPalette());
    if (c.keep) f.resize(c.keep);
    if (std::string(c.name) == "no palette") f.resize(f.size() - 769);
    WriteBytes(dir / "d.pcx", f);
    host().Messages.clear();
    Open(dir / "d.pcx");
    EXPECT_TRUE(host().Messages.empty());
    EXPECT_EQ(state().SkinWidth, c.width);
    EXPECT_EQ(state().SkinHeight, c.ymax + 1);
    const std::size_t pixels = static_cast<std::size_t>(c.width) * (c.ymax + 1);
    ASSERT_EQ(state().SkinIndex.size(), pixels + 1001);
    // Where the data ends, the pixels are index 0.
    if (c.keep == 128)
      for (std::size_t i = 0; i < pixels; ++i) ASSERT_EQ(state().SkinIndex[i], 0) << i;
    else
      EXPECT_EQ(state().SkinIndex[0], PatternPixels(c.width, 1)[0]);
  }
}

// A pixel whose palette entry was never loaded repeats the pixel before it. Start-up read a palette
// of 16 colours, so entries 16 and up were never loaded; entry 0 always counts as loaded (its Index
// field is 0 whether or not it was).
TEST(PcxUnloadedEntries, RepeatThePixelBefore) {
  TempDir dir;
  const auto ramp = RampPalette();
  const Bytes full = PaletteBytes(ramp);
  WriteBytes(dir / "Quake2.PAL", Bytes(full.begin(), full.begin() + 16 * 3));
  Editor ed(dir.path());
  ASSERT_EQ(ed.state.SkinPalette[16].Index, 0);
  const std::vector<std::uint8_t> pixels = {20, 3, 20, 200, 0, 20, 15, 16};
  WriteBytes(dir / "s.pcx", PcxFile(8, 0, pixels, RampPalette(40)));
  ed.host.FileAnswers = {(dir / "s.pcx").string()};
  ed.host.YesNoAnswers = {false};
  pcxIm_Click(ed.state, ed.host);
  ASSERT_TRUE(ed.host.Messages.empty());
  const int want[] = {0, 3, 3, 3, 0, 0, 15, 15};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(ed.state.SkinIndex[static_cast<std::size_t>(x)], want[x]) << x;
    const RgbColor colour = x == 0 ? 0 : ColourOf(ramp[static_cast<std::size_t>(want[x])]);
    EXPECT_EQ(ed.state.picture1.Point(x, 0), colour) << x;
  }
}

// Every skin up to 4096 pixels a side opens; one pixel more on either side is refused with the load's message.
TEST_F(PcxFiles, EverySkinUpTo4096ASideOpensAndLargerOnesAreRefused) {
  struct Case {
    int w, h;
    bool opens;
  } cases[] = {{4094, 4094, true},  {4095, 4095, true}, {4096, 4096, true}, {4097, 4096, false},
               {4096, 4097, false}, {32768, 512, true}, {32769, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    host().Messages.clear();
    // One colour in long runs: a small file, and the last image row is index 9 like the rest.
    const fs::path p = dir / "big.pcx";
    WriteBytes(p,
               PcxFile(c.w, c.h - 1, std::vector<std::uint8_t>(static_cast<std::size_t>(c.w) * c.h, 9), RampPalette()));
    Open(p);
    if (!c.opens) {
      EXPECT_EQ(host().Messages, std::vector<std::string>{kLoadFailedMessage});
      continue;
    }
    EXPECT_TRUE(host().Messages.empty());
    ASSERT_EQ(state().SkinWidth, c.w);
    ASSERT_EQ(state().SkinHeight, c.h);
    const std::size_t last = static_cast<std::size_t>(c.h) * c.w - 1;
    EXPECT_EQ(state().SkinIndex[last], 9);
    EXPECT_EQ(state().SkinIndex[last + 1], 0);
    EXPECT_EQ(state().picture1.Point(c.w - 1, c.h - 1), ColourOf(RampPalette()[9]));
  }
}

TEST(PcxTargetName, ExtensionBecomesPCX) {
  const std::pair<const char*, const char*> cases[] = {
      {"skin", "skin.PCX"},           {"skin.pcx", "skin.PCX"},         {"skin.PCX", "skin.PCX"},
      {"skin.bmp", "skin.PCX"},       {"a/b.c/skin", "a/b.c/skin.PCX"}, {"dir/.hidden", "dir/.hidden.PCX"},
      {"my.skin.pcx", "my.skin.PCX"}, {"skin.jpeg", "skin.PCX"},        {"x.p", "x.PCX"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(PcxTargetName(in), out) << in;
}

TEST_F(PcxFiles, SaveTargetKeepsAnExistingFileThatDiffersOnlyInCase) {
  WriteBytes(dir / "a.pcx", {1});
  WriteBytes(dir / "b.Pcx", {1});
  WriteBytes(dir / "c.bmp", {1});
  WriteBytes(dir / "e", {1});
  fs::create_directory(dir / "d.pcx");
  WriteBytes(dir / "f.PCX", {1});
  WriteBytes(dir / "f.pcx", {1});
  WriteBytes(dir / "g.pCx", {1});
  WriteBytes(dir / "g.pcX", {1});
  const std::pair<std::string, std::string> cases[] = {
      {"a.pcx", "a.pcx"},  // exists: replaced itself
      {"b.Pcx", "b.Pcx"},
      {"new.pcx", "new.PCX"},  // no such file: the ".PCX" rule
      {"c.bmp", "c.PCX"},      // another extension is replaced whether or not the file exists
      {"d.pcx", "d.PCX"},      // a directory is not a skin to replace
      {"e", "e.PCX"},
      // The ".PCX" name stands for an existing skin of that name in any letter case.
      {"a", "a.pcx"},
      {"A", "a.pcx"},
      {"b.bmp", "b.Pcx"},
      {"B.PCX", "b.Pcx"},
      {"d", "d.PCX"},  // not the directory
      {"f.pcx", "f.PCX"},
      {"f", "f.PCX"},  // the exact name first
      {"g.pcX", "g.pcX"},
      {"g", "g.pCx"},
      {"g.PCx", "g.pCx"},  // then the chosen one, then the first by name
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(PcxSaveTarget((dir / in).string()), (dir / out).string()) << in;
}

// The question before a save names the file that is written, and is asked whenever that file
// exists, whatever the dialog started with or was given. No shows the dialog again.
TEST_F(PcxFiles, SaveAsksAboutTheFileItWritesAndNoGoesBackToTheDialog) {
  WriteBytes(dir / "box256.md2", Md2File(256, 64, {{1, 1}, {200, 1}, {1, 60}}, {{0, 1, 2}}));
  WriteBytes(dir / "case.pcx", {7});
  const std::string md2 = (dir / "box256.md2").string(), written = (dir / "box256.PCX").string();
  host().FileAnswers = {md2};
  NewSkin_Click(state(), host());
  ASSERT_EQ(state().SkinWidth, 256);
  host() = testing::ScriptedHost{};

  // The dialog starts with the model's name; accepted as it is, the skin goes to box256.PCX, which
  // does not exist yet: no question, and the model is left alone.
  host().FileAnswers = {std::nullopt};
  ex_Click(state(), host());
  ASSERT_EQ(host().Dialogs.size(), 1u);
  EXPECT_EQ(host().Dialogs[0].Request.FileName, md2);
  host() = testing::ScriptedHost{};
  host().FileAnswers = {md2};
  ex_Click(state(), host());
  EXPECT_TRUE(host().Questions.empty());
  EXPECT_TRUE(fs::exists(written));
  EXPECT_EQ(ReadBytes(dir / "box256.md2").size(), 68u + 3 * 4 + 12);

  struct Case {
    const char* what;
    std::string chosen;
    std::string asked_about;  // also the file that is replaced on Yes
  } cases[] = {
      {"the model's name again", md2, "box256.PCX"},
      {"the target itself", written, "box256.PCX"},
      {"a name without an extension", (dir / "box256").string(), "box256.PCX"},
      {"a skin that differs in letter case", (dir / "case").string(), "case.pcx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path replaced = dir / c.asked_about;
    WriteBytes(replaced, {1, 2, 3});
    const std::string question = c.asked_about + " already exists. Do you want to replace it?";
    // No: the dialog comes back with the chosen name; leaving it writes nothing.
    host() = testing::ScriptedHost{};
    host().FileAnswers = {c.chosen, std::nullopt};
    host().YesNoAnswers = {false};
    ex_Click(state(), host());
    EXPECT_EQ(host().Questions, std::vector<std::string>{question});
    ASSERT_EQ(host().Dialogs.size(), 2u);
    EXPECT_EQ(host().Dialogs[1].Request.FileName, c.chosen);
    EXPECT_EQ(host().Dialogs[1].Request.Title, "Save Skin PCX ");
    EXPECT_EQ(ReadBytes(replaced), (Bytes{1, 2, 3}));
    EXPECT_EQ(host().LastStatus(), "Ready...");
    EXPECT_TRUE(state().Picture7.Visible);
    // Yes: that file is replaced and no other appears.
    host() = testing::ScriptedHost{};
    host().FileAnswers = {c.chosen};
    host().YesNoAnswers = {true};
    ex_Click(state(), host());
    EXPECT_EQ(host().Questions, std::vector<std::string>{question});
    EXPECT_EQ(ReadBytes(replaced).size(), 128u + 256u * 64u + 769u);
  }
  EXPECT_FALSE(fs::exists(dir / "case.PCX"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 4);  // palette, model, two skins
}

TEST_F(PcxFiles, SavingAnOpenedLowerCaseSkinReplacesThatFile) {
  const fs::path p = Skin("grunt.pcx", 16, 3);
  Open(p);
  state().SkinIndex[5] = 250;
  Put_Skin_Pixel(state(), 6, 0, MakeRgb(1, 2, 3), 250);
  ASSERT_TRUE(Has_Unsaved_Changes(state()));
  host().FileAnswers = {p.string()};  // the save dialog starts with the opened name; accepted as it is
  host().YesNoAnswers = {true};
  ex_Click(state(), host());
  EXPECT_FALSE(Has_Unsaved_Changes(state())) << "a save that succeeded";
  ASSERT_FALSE(host().Questions.empty());
  EXPECT_EQ(host().Questions.back(), "grunt.pcx already exists. Do you want to replace it?");
  EXPECT_TRUE(host().Messages.empty());
  EXPECT_FALSE(fs::exists(dir / "grunt.PCX"));
  const Bytes saved = ReadBytes(p);
  ASSERT_GT(saved.size(), 128u + 7u);
  EXPECT_EQ(saved[128 + 5], 0xC1);
  EXPECT_EQ(saved[128 + 6], 250);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2);  // the palette and the skin
}

TEST_F(PcxFiles, SavingWritesHeaderEveryRowMarkerAndPalette) {
  const fs::path p = Skin("skin.pcx", 296, 181);
  Open(p);
  host().FileAnswers = {(dir / "out.pcx").string()};
  const std::uint64_t palette_generation = state().SkinPalette.Generation();
  ex_Click(state(), host());
  EXPECT_EQ(state().SkinPalette.Generation(), palette_generation) << "a save only reads the palette";
  ASSERT_GE(host().StatusTexts.size(), 2u);
  EXPECT_EQ(host().StatusTexts[host().StatusTexts.size() - 2], "Exporting Image....");
  EXPECT_EQ(host().LastStatus(), "Ready...");

  ASSERT_EQ(host().Dialogs.size(), 2u);
  const auto& d = host().Dialogs[1];
  EXPECT_EQ(d.Kind, "save");
  EXPECT_EQ(d.Request.Title, "Save Skin PCX ");
  EXPECT_EQ(d.Request.FileName, p.string()) << "starts with the name the last dialog ended with";
  EXPECT_EQ(d.Request.FileKind, "Quake 2 Skins");
  EXPECT_FALSE(fs::exists(dir / "out.pcx"));
  const Bytes saved = ReadBytes(dir / "out.PCX");
  const Bytes original = ReadBytes(p);

  // The opened header unchanged (XMax 295, YMax 181, filler included), then the 182 rows it
  // counts, not the three rows the editor holds below them.
  ASSERT_GE(saved.size(), 128u);
  EXPECT_TRUE(std::equal(original.begin(), original.begin() + 128, saved.begin()));
  std::size_t pixel_bytes = 0;
  for (int i = 0; i < 296 * 182; ++i) pixel_bytes += state().SkinIndex[i] < 192 ? 1 : 2;
  ASSERT_EQ(saved.size(), 128 + pixel_bytes + 769);
  EXPECT_EQ(saved[128 + pixel_bytes], 12);
  const Bytes pal(saved.end() - 768, saved.end());
  EXPECT_EQ(pal, PaletteBytes(RampPalette()));

  // Opening the saved file gives back every index of the SkinHeight rows.
  const std::vector<std::int16_t> index = state().SkinIndex;
  Open(dir / "out.PCX");
  EXPECT_EQ(state().SkinHeight, 182);
  EXPECT_TRUE(std::equal(index.begin(), index.begin() + 296 * 182, state().SkinIndex.begin()));
}

// Files saved before the writer kept to the header's rows hold three rows more than the header
// counts; they still open, with the image the header describes.
TEST_F(PcxFiles, OldFilesWithThreeExtraRowsStillOpen) {
  std::vector<std::uint8_t> pixels = PatternPixels(20, 8);
  pixels.resize(20 * 11, 0);
  WriteBytes(dir / "old.pcx", PcxFile(20, 7, pixels, RampPalette()));
  Open(dir / "old.pcx");
  ASSERT_TRUE(host().Messages.empty());
  EXPECT_EQ(state().SkinHeight, 8);
  EXPECT_EQ(state().picture1.Height(), 8);
  const auto want = PatternPixels(20, 8);
  for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(state().SkinIndex[i], want[i]) << i;
}

TEST_F(PcxFiles, SavingBeforeAnySkinWritesTheTemplateAndThePalette) {
  host().FileAnswers = {(dir / "empty").string()};
  ex_Click(state(), host());
  const Bytes saved = ReadBytes(dir / "empty.PCX");
  ASSERT_EQ(saved.size(), 128u + 769u);
  const pcx::Header t = pcx::TemplateHeader();
  EXPECT_TRUE(std::equal(t.begin(), t.end(), saved.begin()));
  EXPECT_EQ(saved[128], 12);
  EXPECT_EQ(host().LastStatus(), "Ready...");
  EXPECT_TRUE(state().Picture7.Visible);
}

TEST_F(PcxFiles, SaveAsStartsEmptyAndTheNextSaveStartsWithItsName) {
  Open(Skin("skin.pcx", 10, 2));
  host().FileAnswers = {(dir / "first.pcx").string(), (dir / "second.pcx").string()};
  SKas_Click(state(), host());
  EXPECT_FALSE(state().SaveAsPending);
  ex_Click(state(), host());
  ASSERT_EQ(host().Dialogs.size(), 3u);
  EXPECT_EQ(host().Dialogs[1].Request.Title, "Save Skin PCX as Filename:");
  EXPECT_EQ(host().Dialogs[1].Request.FileName, "");
  EXPECT_EQ(host().Dialogs[2].Request.Title, "Save Skin PCX ");
  EXPECT_EQ(host().Dialogs[2].Request.FileName, (dir / "first.pcx").string());
  EXPECT_TRUE(fs::exists(dir / "first.PCX"));
  EXPECT_TRUE(fs::exists(dir / "second.PCX"));
  EXPECT_EQ(state().SkinFileName, (dir / "skin.pcx").string()) << "a save does not rename the skin";
}

TEST_F(PcxFiles, LeavingTheSaveDialogWritesNothing) {
  Open(Skin("skin.pcx", 10, 2));
  host().FileAnswers = {std::nullopt};
  ex_Click(state(), host());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2);  // the palette and the skin
  EXPECT_TRUE(host().Messages.empty());
  EXPECT_TRUE(state().Picture7.Visible);
  EXPECT_EQ(host().LastStatus(), "Ready...");
}

TEST_F(PcxFiles, AFailedSaveLeavesTheOldFileAndSaysSo) {
  Open(Skin("skin.pcx", 64, 40));
  WriteBytes(dir / "keep.PCX", {1, 2, 3});
  EXPECT_FALSE(Has_Unsaved_Changes(state())) << "as opened";
  Put_Skin_Pixel(state(), 5, 5, MakeRgb(1, 2, 3), 9);
  EXPECT_TRUE(Has_Unsaved_Changes(state()));

  // The write runs out of space part way (a file-size limit stands in for a full disk).
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  host().FileAnswers = {(dir / "keep.pcx").string()};
  host().YesNoAnswers = {true};  // replace keep.PCX
  ex_Click(state(), host());
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, handler);

  EXPECT_EQ(ReadBytes(dir / "keep.PCX"), (Bytes{1, 2, 3}));
  ASSERT_EQ(host().Messages.size(), 1u);
  EXPECT_EQ(host().Messages[0].rfind("There was a problem saving the file. The skin was not saved.", 0), 0u);
  EXPECT_EQ(host().LastStatus(), "Ready...");
  EXPECT_TRUE(state().Picture7.Visible);
  EXPECT_TRUE(Has_Unsaved_Changes(state())) << "the skin was not saved";

  // A target in a directory that does not exist.
  host().Messages.clear();
  host().FileAnswers = {(dir / "missing" / "x.pcx").string()};
  ex_Click(state(), host());
  EXPECT_EQ(host().Messages.size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A saved skin read by other decoders, as a game or an image tool would read it: every pixel of the
// image rows has the colour of its index. The skin uses all 256 indices and is wider than 1001
// pixels. ImageMagick and netpbm's pcxtoppm expect the palette marker right after the rows the
// header counts, so they catch a row too many.
class PeerDecoders : public PcxFiles {
 protected:
  static constexpr int kWidth = 1030, kYMax = 40;

  fs::path SaveEdited() {
    Open(Skin("wide.pcx", kWidth, kYMax), true);
    // Change some pixels as painting would, including values of 192 and more.
    for (int x = 0; x < 256; ++x)
      state().SkinIndex[static_cast<std::size_t>(5) * kWidth + x] = static_cast<std::int16_t>(x);
    host().FileAnswers = {(dir / "peer.pcx").string()};
    ex_Click(state(), host());
    return dir / "peer.PCX";
  }

  void ExpectSkinPixels(const std::optional<peers::Rgb>& img, const std::string& error) {
    ASSERT_TRUE(img.has_value()) << error;
    ASSERT_EQ(img->width, kWidth);
    ASSERT_EQ(img->height, kYMax + 1);
    const auto own = RampPalette(90);
    for (int y = 0; y <= kYMax; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int v = state().SkinIndex[static_cast<std::size_t>(y) * kWidth + x];
        const std::uint8_t* px = &img->pixels[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        ASSERT_EQ(px[0], own[v][0]) << "at " << x << "," << y;
        ASSERT_EQ(px[1], own[v][1]) << "at " << x << "," << y;
        ASSERT_EQ(px[2], own[v][2]) << "at " << x << "," << y;
      }
    }
  }
};

TEST_F(PeerDecoders, ImageMagickReadsTheSavedPixels) {
  TESSALY_NEED_PEER(!peers::ImageMagickConvert().empty(), "ImageMagick");
  const fs::path saved = SaveEdited();
  std::string error;
  ExpectSkinPixels(peers::DecodeWithImageMagick(saved, dir / "peer.ppm", &error), error);
}

TEST_F(PeerDecoders, PcxToPpmReadsTheSavedPixels) {
  TESSALY_NEED_PEER(!peers::PcxToPpmTool().empty(), "pcxtoppm");
  const fs::path saved = SaveEdited();
  std::string error;
  ExpectSkinPixels(peers::DecodeWithPcxToPpm(saved, dir / "peer.ppm", &error), error);
}

TEST_F(PeerDecoders, PillowReadsTheSavedPixels) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "a Python with Pillow");
  const fs::path saved = SaveEdited();
  std::string error;
  ExpectSkinPixels(peers::DecodeWithPillow(saved, dir / "peer.rgb", &error), error);
}

}  // namespace
}  // namespace tessaly
