/*
 * Drives the archive commands from end to end on files in a temporary directory: a small PACK
 * archive is built, a skin is opened from it, painted and saved, and the archive's bytes are read
 * back. PakFile and MembersOf write and read the layout themselves, without the editor's archive
 * code, so a mistake in that code cannot cancel itself out. Answers are queued on the host before
 * the command that asks for them runs, and the dialogs, questions and messages it recorded are
 * checked afterwards. The last test covers the splitting of an "archive:member" argument.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>

#include "app/archive_skin_commands.h"
#include "app/skin_file_commands.h"
#include "document/skin_pixels.h"
#include "document/undo.h"
#include "testing/fixture_files.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

using namespace fixtures;

using Members = std::vector<std::pair<std::string, Bytes>>;

// A PACK archive as the game reads it: the header, the members' data in order, the directory.
Bytes PakFile(const Members& members) {
  // The 12 header bytes are reserved as zeros and filled in last, because the directory's offset
  // is known only once all the member data has been appended.
  Bytes file(12, 0);
  Bytes directory;
  for (const auto& [name, data] : members) {
    Bytes entry(64, 0);
    // The entry starts as zeros, so the name ends in a null and its field is padded. A name must
    // stay within the 56 bytes before the offset.
    std::memcpy(entry.data(), name.data(), name.size());
    // The offset is the file's size before this member is appended: 12 for the first member, and
    // 12 + 300 = 312 for the second when the first holds 300 bytes.
    const std::int32_t offset = static_cast<std::int32_t>(file.size()), size = static_cast<std::int32_t>(data.size());
    std::memcpy(entry.data() + 56, &offset, 4);
    std::memcpy(entry.data() + 60, &size, 4);
    directory.insert(directory.end(), entry.begin(), entry.end());
    file.insert(file.end(), data.begin(), data.end());
  }
  const std::int32_t dir_offset = static_cast<std::int32_t>(file.size()), dir_length = static_cast<std::int32_t>(directory.size());
  file.insert(file.end(), directory.begin(), directory.end());
  std::memcpy(file.data(), "PACK", 4);
  std::memcpy(file.data() + 4, &dir_offset, 4);
  std::memcpy(file.data() + 8, &dir_length, 4);
  return file;
}

// The members of an archive by name, read the plain way.
std::map<std::string, Bytes> MembersOf(const fs::path& pak) {
  // Offsets and sizes are used unchecked, so the file must be a complete archive. Were a name
  // listed twice, the later entry would replace the earlier one in the map.
  const Bytes f = ReadBytes(pak);
  std::int32_t dir_offset = 0, dir_length = 0;
  std::memcpy(&dir_offset, f.data() + 4, 4);
  std::memcpy(&dir_length, f.data() + 8, 4);
  std::map<std::string, Bytes> out;
  for (std::int32_t at = dir_offset; at + 64 <= dir_offset + dir_length; at += 64) {
    const char* name = reinterpret_cast<const char*>(f.data() + at);
    std::int32_t offset = 0, size = 0;
    std::memcpy(&offset, f.data() + at + 56, 4);
    std::memcpy(&size, f.data() + at + 60, 4);
    // A name that fills all 56 bytes has no terminating null, so strnlen stops the read at the
    // offset field.
    out[std::string(name, strnlen(name, 56))] = Bytes(f.begin() + offset, f.begin() + offset + size);
  }
  return out;
}

class ArchiveSkins : public ::testing::Test {
 protected:
  ArchiveSkins() {
    // The palette file is written before the Editor is built on the same directory, so it is there
    // for the editor's start.
    WriteBytes(dir / "Quake2.PAL", PaletteBytes(RampPalette()));
    ed = std::make_unique<Editor>(dir.path());
    // PcxFile takes the last row, not the row count: 23 here goes with the 24 rows of
    // PatternPixels(32, 24).
    grunt = PcxFile(32, 23, PatternPixels(32, 24), RampPalette(90));
    athena = PcxFile(16, 9, PatternPixels(16, 10), RampPalette(7));
    members = {{"players/male/tris.md2", Bytes(300, 7)},
               {"players/male/grunt.pcx", grunt},
               {"sound/pain.wav", Bytes(1000, 3)},
               {"players/female/athena.PCX", athena}};
    pak = dir / "pak0.pak";
    WriteBytes(pak, PakFile(members));
  }
  EditorState& state() { return ed->state; }
  testing::ScriptedHost& host() { return ed->host; }

  // "From Archive...": the archive chosen in the open dialog, then the member in the chooser.
  void OpenFromArchive(const fs::path& archive, std::optional<std::string> member, bool import_palette = false) {
    host().FileAnswers.push_back(archive.string());
    host().ArchiveMemberAnswers.push_back(std::move(member));
    host().YesNoAnswers.push_back(import_palette);
    FromArchive_Click(state(), host());
  }
  // A pixel painted as a tool paints it, one step of the history.
  void Paint(int x, int y, int index) {
    // The cast makes the lookup use the table's const access, so reading the colour does not go
    // through the writable one.
    const PaletteEntry& e = static_cast<const PaletteTable&>(state().SkinPalette)[static_cast<std::size_t>(index)];
    Begin_Step(state());
    Put_Skin_Pixel(state(), x, y, MakeRgb(e.R & 255, e.G & 255, e.B & 255), index);
    End_Step(state());
  }

  // Declared before ed, so it is destroyed after it: the directory outlives the editor that works
  // in it.
  TempDir dir;
  std::unique_ptr<Editor> ed;
  Bytes grunt, athena;
  Members members;
  fs::path pak;
};

// The four members include two skins, one of them with an upper-case extension, so the filter must
// ignore letter case as well as leave out the model and the sound.
TEST_F(ArchiveSkins, TheChooserListsThePcxMembersAndTheChosenOneOpensAsASkin) {
  OpenFromArchive(pak, "players/male/grunt.pcx");
  const testing::ScriptedHost& h = host();
  ASSERT_EQ(h.Dialogs.size(), 1u);
  EXPECT_EQ(h.Dialogs[0].Request.Pattern, "*.pak");
  ASSERT_EQ(h.ArchiveChoosers.size(), 1u);
  const auto& listed = h.ArchiveChoosers[0].Members;
  ASSERT_EQ(listed.size(), 2u) << "only the skins, in directory order";
  EXPECT_EQ(listed[0].Name, "players/male/grunt.pcx");
  EXPECT_EQ(listed[0].Size, static_cast<std::int64_t>(grunt.size()));
  EXPECT_EQ(listed[1].Name, "players/female/athena.PCX");
  EXPECT_EQ(h.Questions, std::vector<std::string>{kImportPaletteQuestion});

  const EditorState& s = state();
  EXPECT_EQ(s.ImageState, Image::Loaded);
  EXPECT_EQ(s.SkinWidth, 32);
  const auto pixels = PatternPixels(32, 24);
  // Indices are compared, not colours, since the palette question was answered No and the colours
  // come from the editor's own palette. Pixel (x, y) lies at y * 32 + x.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(s.SkinIndex[static_cast<std::size_t>(y) * 32 + x], pixels[static_cast<std::size_t>(y) * 32 + x])
          << x << "," << y;
  EXPECT_EQ(s.SkinFileName, "pak0.pak: players/male/grunt.pcx");
  EXPECT_EQ(Window_Title(s), std::string("pak0.pak: players/male/grunt.pcx - ") + kWindowTitle);
  ASSERT_TRUE(s.ArchiveSource);
  EXPECT_EQ(s.ArchiveSource->Archive, pak.string());
  EXPECT_EQ(s.ArchiveSource->Member, "players/male/grunt.pcx");
  EXPECT_TRUE(h.Messages.empty());
}

// The member was built with RampPalette(7), while the editor's palette file holds RampPalette().
// Entries at both ends and in between are sampled, and red and blue are both compared so that
// swapped channels would show.
TEST_F(ArchiveSkins, YesToThePaletteQuestionTakesTheMembersOwnPalette) {
  OpenFromArchive(pak, "players/female/athena.PCX", /*import_palette=*/true);
  const auto own = RampPalette(7);
  const PaletteTable& palette = state().SkinPalette;
  for (int n : {0, 5, 128, 255}) {
    EXPECT_EQ(palette[static_cast<std::size_t>(n)].R, own[static_cast<std::size_t>(n)][0]) << n;
    EXPECT_EQ(palette[static_cast<std::size_t>(n)].B, own[static_cast<std::size_t>(n)][2]) << n;
  }
}

TEST_F(ArchiveSkins, SaveSkinWritesTheMemberBackAndLeavesEveryOtherMemberAsItWas) {
  OpenFromArchive(pak, "players/male/grunt.pcx");
  Paint(3, 4, 200);
  // The last pixel of the 32 x 24 skin, entry 23 * 32 + 31 = 767: a save that dropped the last row
  // or column would lose it.
  Paint(31, 23, 17);
  ASSERT_TRUE(Has_Unsaved_Changes(state()));
  EXPECT_EQ(Window_Title(state()), std::string("pak0.pak: players/male/grunt.pcx* - ") + kWindowTitle);
  // Counted before the save, because opening the archive has already used one dialog.
  const std::size_t dialogs = host().Dialogs.size();

  ex_Click(state(), host());
  EXPECT_EQ(host().Dialogs.size(), dialogs) << "Save Skin of an archive's skin asks for no file";
  EXPECT_TRUE(host().Messages.empty()) << (host().Messages.empty() ? "" : host().Messages[0]);
  EXPECT_FALSE(Has_Unsaved_Changes(state()));

  const std::map<std::string, Bytes> now = MembersOf(pak);
  // The count catches a member lost or added; the loop below compares contents by name, so members
  // may move within the file.
  ASSERT_EQ(now.size(), members.size());
  for (const auto& [name, data] : members) {
    if (name == "players/male/grunt.pcx") continue;
    EXPECT_EQ(now.at(name), data) << name << " changed";
  }
  const Bytes saved = now.at("players/male/grunt.pcx");
  EXPECT_EQ(saved, Encode_Skin(state()));
  // Read back as a skin, the member holds the painted pixels.
  Editor again(dir.path());
  again.host.FileAnswers.push_back(pak.string());
  again.host.ArchiveMemberAnswers.push_back("players/male/grunt.pcx");
  FromArchive_Click(again.state, again.host);
  EXPECT_EQ(again.state.SkinIndex[4 * 32 + 3], 200);
  EXPECT_EQ(again.state.SkinIndex[23 * 32 + 31], 17);
  EXPECT_EQ(again.state.SkinIndex[0], PatternPixels(32, 24)[0]);
  EXPECT_FALSE(fs::exists(fs::path(pak.string() + ".journal"))) << "the update finished and took its journal away";
}

// The chosen name has no extension, so the file written is "athena-copy.PCX". The archive is
// compared byte for byte, which also rules out a rewrite that merely kept the members.
TEST_F(ArchiveSkins, SaveSkinAsWritesAFileOfItsOwnWhichTheSkinThenBelongsTo) {
  OpenFromArchive(pak, "players/female/athena.PCX");
  Paint(0, 0, 99);
  const Bytes archive_before = ReadBytes(pak);
  const fs::path copy = dir / "athena-copy";
  host().FileAnswers.push_back(copy.string());
  SKas_Click(state(), host());
  EXPECT_EQ(ReadBytes(pak), archive_before) << "Save Skin As leaves the archive alone";
  const fs::path written = dir / "athena-copy.PCX";
  ASSERT_TRUE(fs::exists(written));
  EXPECT_EQ(ReadBytes(written), Encode_Skin(state()));
  EXPECT_FALSE(state().ArchiveSource);
  EXPECT_EQ(state().SkinFileName, written.string());

  // The next Save Skin goes to that file's dialog, not into the archive.
  Paint(1, 0, 98);
  host().FileAnswers.push_back(written.string());
  host().YesNoAnswers.push_back(true);  // replace the file
  const std::size_t dialogs = host().Dialogs.size();
  ex_Click(state(), host());
  EXPECT_EQ(host().Dialogs.size(), dialogs + 1);
  EXPECT_EQ(ReadBytes(pak), archive_before);
}

// If ArchiveSource outlived the load of a plain file, the next Save Skin would write that file's
// picture into the archive's member.
TEST_F(ArchiveSkins, AnotherLoadEndsTheSkinsTieToTheArchive) {
  OpenFromArchive(pak, "players/male/grunt.pcx");
  const fs::path file = dir / "plain.pcx";
  WriteBytes(file, PcxFile(8, 7, PatternPixels(8, 8), RampPalette(3)));
  host().FileAnswers.push_back(file.string());
  host().YesNoAnswers.push_back(false);
  pcxIm_Click(state(), host());
  EXPECT_FALSE(state().ArchiveSource);
  EXPECT_EQ(state().SkinFileName, file.string());
}

// What cannot be opened is said, and the skin shown stays as it was.
TEST_F(ArchiveSkins, WhatCannotBeOpenedIsSaidAndTheSkinShownStays) {
  const fs::path skin = dir / "shown.pcx";
  WriteBytes(skin, PcxFile(8, 7, PatternPixels(8, 8), RampPalette(3)));
  Open_PCX_File(state(), host(), skin.string());
  // A copy, not a reference, so that the comparisons below are with the picture as it was before
  // the failing loads.
  const std::vector<std::int16_t> shown = state().SkinIndex;

  const fs::path not_pak = dir / "notes.pak";
  WriteText(not_pak, "these are not the droids");
  const fs::path no_skins = dir / "sounds.pak";
  WriteBytes(no_skins, PakFile({{"sound/a.wav", Bytes(10, 1)}}));
  const fs::path short_skin = dir / "short.pak";
  WriteBytes(short_skin, PakFile({{"players/x/bad.pcx", Bytes(10, 1)}}));
  struct Case {
    fs::path archive;
    std::optional<std::string> member;
    std::string message_begins;
  };
  // The cases stop at successive stages: a file without the PACK mark, no file, an archive with no
  // skin to list, and a sound archive whose 10-byte member is shorter than the 128-byte PCX header
  // and so fails in the skin load itself.
  const std::vector<Case> cases = {
      {not_pak, "x.pcx", kArchiveReadFailedMessage},
      {dir / "missing.pak", "x.pcx", kArchiveReadFailedMessage},
      {no_skins, std::nullopt, kArchiveHasNoSkinsMessage},
      {short_skin, "players/x/bad.pcx", kLoadFailedMessage},
      {pak, std::nullopt, ""},  // the chooser left: nothing is said, nothing changes
  };
  for (const Case& c : cases) {
    // A case that stops before a dialog leaves its answer unused: each case starts with its own.
    host().Messages.clear();
    host().FileAnswers.clear();
    host().ArchiveMemberAnswers.clear();
    host().YesNoAnswers.clear();
    OpenFromArchive(c.archive, c.member);
    if (c.message_begins.empty()) {
      EXPECT_TRUE(host().Messages.empty()) << c.archive;
    } else {
      ASSERT_EQ(host().Messages.size(), 1u) << c.archive;
      // rfind with position 0 looks at the start alone, so this asks whether the message begins
      // with the expected text; more may follow it.
      EXPECT_EQ(host().Messages[0].rfind(c.message_begins, 0), 0u) << host().Messages[0];
    }
    EXPECT_EQ(state().SkinIndex, shown) << c.archive;
    EXPECT_EQ(state().SkinFileName, skin.string()) << c.archive;
    EXPECT_FALSE(state().ArchiveSource) << c.archive;
  }
}

TEST(ArchiveMemberArgument, SplitsAtTheArchiveThatExists) {
  fixtures::TempDir dir;
  // An archive without members is 12 bytes of header and an empty directory. That is enough here:
  // the split succeeds although no member of the given name is inside.
  WriteBytes(dir / "pak0.pak", PakFile({}));
  WriteBytes(dir / "UPPER.PAK", PakFile({}));
  const std::string d = dir.path().string();
  struct Case {
    std::string argument;
    std::optional<std::pair<std::string, std::string>> split;
  };
  // A split needs an archive file that exists and a member name that is not empty, and the
  // extension may be in capitals. Anything else gives nullopt.
  const std::vector<Case> cases = {
      {d + "/pak0.pak:players/male/grunt.pcx", std::make_pair(d + "/pak0.pak", std::string("players/male/grunt.pcx"))},
      {d + "/UPPER.PAK:a.pcx", std::make_pair(d + "/UPPER.PAK", std::string("a.pcx"))},
      {d + "/missing.pak:a.pcx", std::nullopt},
      {d + "/pak0.pak:", std::nullopt},
      {d + "/skin.pcx", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitArchiveMember(c.argument), c.split) << c.argument;
  EXPECT_EQ(ArchiveSkinLabel(d + "/pak0.pak", "players/male/grunt.pcx"), "pak0.pak: players/male/grunt.pcx");
}

}  // namespace
}  // namespace tessaly
