#include "formats/md2.h"

#include <gtest/gtest.h>

#include "formats/binary_file.h"
#include "testing/fixture_files.h"

namespace tessaly {
namespace {

using namespace fixtures;

class Md2Reader : public ::testing::Test {
 protected:
  bool Read(const Bytes& file) {
    WriteBytes(dir / "m.md2", file);
    return ReadPath((dir / "m.md2").string());
  }
  // As the editor reads a model: the header first, then the records into fresh arrays.
  bool ReadPath(const std::string& path) {
    records = Md2Records{};
    header = Md2Header{};
    BinaryReader in(path);
    if (!in.IsOpen()) return false;
    const std::optional<Md2Header> h = Read_Md2_Header(in);
    if (!h) return false;
    header = *h;
    return Read_Md2_Records(in, header, records);
  }
  TempDir dir;
  Md2Header header;
  Md2Records records;
};

TEST_F(Md2Reader, ReadsTheSkinSpaceRecords) {
  ASSERT_TRUE(Read(Md2File(296, 182, {{-1, 5}, {10, 20}, {30000, -32768}}, {{0, 1, 2}, {2, 1, 0}})));
  EXPECT_EQ(header.SkinWidth, 296);
  EXPECT_EQ(header.SkinHeight, 182);
  EXPECT_EQ(header.NumSt, 3);
  EXPECT_EQ(header.NumTris, 2);
  EXPECT_EQ(header.OfsSt, 68);
  EXPECT_EQ(header.OfsTris, 68 + 12);
  ASSERT_EQ(records.St.size(), kWireArraySize);
  ASSERT_EQ(records.Tris.size(), kWireArraySize);
  EXPECT_EQ(records.St[0].S, -1);
  EXPECT_EQ(records.St[0].T, 5);
  EXPECT_EQ(records.St[2].S, 30000);
  EXPECT_EQ(records.St[2].T, -32768);
  // Texture-coordinate indices come from bytes 6..11 of a record, not the vertex indices before.
  EXPECT_EQ(records.Tris[0].A, 0);
  EXPECT_EQ(records.Tris[0].B, 1);
  EXPECT_EQ(records.Tris[0].C, 2);
  EXPECT_EQ(records.Tris[1].A, 2);
  EXPECT_EQ(records.St[3].S, 0);
  EXPECT_EQ(records.Tris[2].A, 0);
}

TEST_F(Md2Reader, ZeroTrianglesReadNone) {
  ASSERT_TRUE(Read(Md2File(8, 8, {{1, 1}}, {})));
  EXPECT_EQ(header.NumTris, 0);
  for (const WireTriangle& t : records.Tris) ASSERT_EQ(t.A | t.B | t.C, 0);
}

// Damaged or hostile models: none may make the reader touch memory outside its arrays or the
// file, or allocate for a count it cannot hold. (The sanitizer build runs the same table.)
TEST_F(Md2Reader, DamagedModels) {
  std::vector<Md2St> many_st(10002, Md2St{7, 8});
  many_st[10000] = {42, 43};
  std::vector<Md2Tri> many_tris(10002, Md2Tri{1, 1, 1});
  const Bytes good = Md2File(64, 64, {{1, 2}, {3, 4}, {5, 6}}, {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}});

  struct Case {
    const char* name;
    Bytes file;
    bool ok;
    int st_read;    // texture coordinates expected to hold the file's values
    int tris_read;  // triangles expected to hold the file's values
  };
  auto with = [&](Bytes f, std::size_t off, std::int32_t v) {
    Put32(f, off, v);
    return f;
  };
  Bytes cut = good;
  cut.resize(good.size() - 14);  // the last triangle and part of the one before
  Bytes short_header = good;
  short_header.resize(50);
  Bytes garbage_magic = good;
  garbage_magic[0] = 'X', garbage_magic[4] = 99;

  const Case cases[] = {
      {"header cut short", short_header, false, 0, 0},
      {"10002 texture coordinates", Md2File(64, 64, many_st, {}), false, 10001, 0},
      {"10002 triangles", Md2File(64, 64, {{1, 1}, {1, 1}}, many_tris), false, 2, 10001},
      {"texture coordinates past the end", with(good, 48, 100000), false, 0, 0},
      {"triangles past the end", with(good, 52, 1 << 30), false, 3, 0},
      {"records cut short", cut, false, 3, 1},
      {"negative offset", with(good, 48, -4), false, 0, 0},
      {"negative offset of the triangles", with(good, 52, -100), false, 3, 0},
      {"the largest count", with(good, 32, 0x7FFFFFFF), false, 3, 3},
      {"negative counts read nothing", with(with(good, 28, -5), 32, -1), true, 0, 0},
      {"another magic is read all the same", garbage_magic, true, 3, 3},
      {"exactly 10001 triangles", Md2File(64, 64, {{1, 1}, {1, 1}}, std::vector<Md2Tri>(10001, Md2Tri{1, 1, 1})), true,
       2, 10001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.file), c.ok);
    ASSERT_EQ(records.St.size(), kWireArraySize);
    ASSERT_EQ(records.Tris.size(), kWireArraySize);
    int st = 0, tris = 0;
    while (st < static_cast<int>(kWireArraySize) && (records.St[st].S != 0 || records.St[st].T != 0)) ++st;
    while (tris < static_cast<int>(kWireArraySize) &&
           records.Tris[tris].A + records.Tris[tris].B + records.Tris[tris].C != 0)
      ++tris;
    EXPECT_EQ(st, c.st_read);
    EXPECT_EQ(tris, c.tris_read);
  }
  // The arrays hold what was read before the count ran out of room.
  EXPECT_FALSE(Read(Md2File(64, 64, many_st, {})));
  EXPECT_EQ(records.St[10000].S, 42);
}

TEST_F(Md2Reader, MissingFile) { EXPECT_FALSE(ReadPath((dir / "none.md2").string())); }

}  // namespace
}  // namespace tessaly
