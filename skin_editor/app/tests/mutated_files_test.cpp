// Seeded random damage to valid skins and models, run through the open commands: whatever the bytes
// say, an open either fails with the load's message or leaves a consistent document, and never
// reads or writes outside its buffers (the sanitizer build runs the same cases).
#include <gtest/gtest.h>

#include <random>

#include "formats/md2.h"
#include "app/skin_file_commands.h"
#include "app/model_commands.h"
#include "testing/fixture_files.h"
#include "testing/skin_fixture.h"

namespace tessaly {
namespace {

using namespace fixtures;

// Flips bytes, overwrites the header's size fields, cuts the file or appends to it.
Bytes Damage(Bytes f, std::mt19937& rng, std::size_t size_field_offsets_end) {
  const int kind = static_cast<int>(rng() % 4);
  if (kind == 0 || f.empty()) {
    for (int i = 0, n = 1 + static_cast<int>(rng() % 8); i < n && !f.empty(); ++i)
      f[rng() % f.size()] = static_cast<std::uint8_t>(rng());
  } else if (kind == 1) {
    const std::size_t at = rng() % size_field_offsets_end;
    if (at < f.size()) f[at] = static_cast<std::uint8_t>(rng());
    if (at + 1 < f.size()) f[at + 1] = static_cast<std::uint8_t>(rng());
  } else if (kind == 2) {
    f.resize(rng() % (f.size() + 1));
  } else {
    for (int i = 0, n = static_cast<int>(rng() % 300); i < n; ++i) f.push_back(static_cast<std::uint8_t>(0xC0 | rng()));
  }
  return f;
}

class MutatedFiles : public ::testing::Test {
 protected:
  MutatedFiles() {
    WriteBytes(dir / "Quake2.PAL", PaletteBytes(RampPalette()));
    ed = std::make_unique<Editor>(dir.path());
  }
  TempDir dir;
  std::unique_ptr<Editor> ed;
};

TEST_F(MutatedFiles, SkinsOpenConsistentlyOrFailWithTheMessage) {
  EditorState& s = ed->state;
  testing::ScriptedHost& h = ed->host;
  const Bytes good = PcxFile(40, 20, PatternPixels(40, 21), RampPalette(3));
  std::mt19937 rng(2024);
  int opened = 0, failed = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    WriteBytes(dir / "m.pcx", Damage(good, rng, 12));
    h.Messages.clear();
    h.YesNoAnswers = {rng() % 2 == 0};
    Open_PCX_File(s, h, (dir / "m.pcx").string());
    if (!h.Messages.empty()) {
      ASSERT_EQ(h.Messages, std::vector<std::string>{kLoadFailedMessage});
      ++failed;
      continue;
    }
    ++opened;
    ASSERT_TRUE(EditorState::SkinSizeHoldable(s.SkinWidth, s.SkinHeight));
    const std::size_t pixels = static_cast<std::size_t>(s.SkinWidth) * static_cast<std::size_t>(s.SkinHeight);
    ASSERT_EQ(s.SkinIndex.size(), pixels + 1001);
    ASSERT_EQ(s.picture1.Width(), s.SkinWidth);
    ASSERT_EQ(s.picture1.Height(), s.SkinHeight);
    for (std::size_t i = 0; i < pixels; ++i) ASSERT_TRUE(s.SkinIndex[i] >= 0 && s.SkinIndex[i] <= 255) << i;
    EXPECT_EQ(h.LastStatus(), "Ready...");
  }
  // The damage must have produced both outcomes, or the table tests nothing.
  EXPECT_GT(opened, 50);
  EXPECT_GT(failed, 5);
}

TEST_F(MutatedFiles, ModelsLoadOrFailWithoutLeavingTheArrays) {
  EditorState& s = ed->state;
  testing::ScriptedHost& h = ed->host;
  std::vector<Md2St> st;
  std::vector<Md2Tri> tris;
  for (int i = 0; i < 60; ++i) st.push_back({static_cast<std::int16_t>(i * 3), static_cast<std::int16_t>(i * 2)});
  for (int i = 0; i < 58; ++i)
    tris.push_back({static_cast<std::int16_t>(i), static_cast<std::int16_t>(i + 1), static_cast<std::int16_t>(i + 2)});
  const Bytes good = Md2File(64, 64, st, tris);
  std::mt19937 rng(77);
  int made = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    WriteBytes(dir / "m.md2", Damage(good, rng, 56));
    h.Messages.clear();
    h.FileAnswers = {(dir / "m.md2").string()};
    NewSkin_Click(s, h);
    if (h.Messages.size() == 1 && h.Messages[0] == kLoadFailedMessage) {
      ++refused;
    } else {
      ASSERT_EQ(h.Messages, std::vector<std::string>{kNewSkinAdvice});
      ASSERT_EQ(s.SkinWidth, s.MdlSkinWidth);
      ASSERT_EQ(s.SkinHeight, s.MdlSkinHeight);
      ++made;
    }
    // The same file as an overlay on whatever is loaded, shown then hidden.
    h.FileAnswers = {(dir / "m.md2").string()};
    s.WireLoaded = false;
    wF_Click(s, h);
    wF_Click(s, h);
    ASSERT_TRUE(!s.WireLoaded || s.WireST.size() == kWireArraySize);
  }
  EXPECT_GT(made, 50);
  EXPECT_GT(refused, 5);
}

}  // namespace
}  // namespace tessaly
