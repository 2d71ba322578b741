// The whole-mesh reader of the 3D view: frames, triangles with their vertex indices, and every way a
// file can lie about its records.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/binary_file.h"
#include "formats/md2.h"
#include "testing/fixture_files.h"
#include "testing/md2_model_file.h"

namespace tessaly {
namespace {

using namespace fixtures;

// Google Test builds a fresh fixture for each test, so no test sees a file left in the directory
// by another.
class Md2ModelReader : public ::testing::Test {
 protected:
  // The bytes go through a real file so that the size and end-of-file checks run as they do for a
  // model on disk. The reader is local and gone before the next call rewrites the same path, and
  // the result has to stand without it.
  Md2ModelRead Read(const Bytes& file) {
    WriteBytes(dir / "m.md2", file);
    BinaryReader in((dir / "m.md2").string());
    return Read_Md2_Model(in);
  }
  TempDir dir;
};

TEST_F(Md2ModelReader, ReadsFramesTrianglesAndTextureCoordinates) {
  const Md2ModelRead r = Read(Md2ModelFile(FacingSquare(40, 30)));
  // A fatal check, because the next line dereferences Model, which is empty after a refusal.
  ASSERT_TRUE(r.Model) << r.Problem;
  const Md2Model& m = *r.Model;
  EXPECT_EQ(m.SkinWidth, 40);
  EXPECT_EQ(m.SkinHeight, 30);
  EXPECT_EQ(m.NumXyz, 4);
  ASSERT_EQ(m.St.size(), 4u);
  EXPECT_EQ(m.St[2].S, 39);
  EXPECT_EQ(m.St[2].T, 29);
  ASSERT_EQ(m.Faces.size(), 2u);
  EXPECT_EQ(m.Faces[1].Vertex[1], 2);
  EXPECT_EQ(m.Faces[1].Vertex[2], 3);
  EXPECT_EQ(m.Faces[1].St[2], 3);
  ASSERT_EQ(m.Frames.size(), 2u);
  EXPECT_EQ(m.Frames[0].Name, "stand01");
  EXPECT_EQ(m.Frames[1].Name, "shrunk");
  EXPECT_FLOAT_EQ(m.Frames[1].Scale[1], 0.25f);
  EXPECT_FLOAT_EQ(m.Frames[1].Translate[2], -32.0f);
  ASSERT_EQ(m.Frames[0].Vertices.size(), 4u);
  // Vertices keep the bytes stored in the file: 255 stays 255, and the frame's Scale and Translate
  // are kept beside them, not applied.
  EXPECT_EQ(m.Frames[0].Vertices[1].Y, 255);
  EXPECT_EQ(m.Frames[0].Vertices[1].Z, 255);
  EXPECT_EQ(m.Frames[0].Vertices[3].Y, 0);
}

TEST_F(Md2ModelReader, FrameNameOfSixteenBytesAndNormalIndexKept) {
  Md2ModelParts parts = FacingSquare(8, 8);
  parts.Frames[0].Name = "abcdefghijklmnop";  // no terminating 0 inside the record
  // The fourth byte of a vertex record, after its three coordinates, is the normal index.
  parts.Frames[0].Vertices[2][3] = 161;
  const Md2ModelRead r = Read(Md2ModelFile(parts));
  ASSERT_TRUE(r.Model) << r.Problem;
  EXPECT_EQ(r.Model->Frames[0].Name, "abcdefghijklmnop");
  EXPECT_EQ(r.Model->Frames[0].Vertices[2].NormalIndex, 161);
}

// Every damaged file is refused with a reason, never read past its end; the offsets and counts are
// those of the header (16 frame size, 24 vertices, 28 st, 32 triangles, 40 frames, 48/52/56 offsets).
TEST_F(Md2ModelReader, RefusesWhatLiesOutsideTheFile) {
  const Bytes good = Md2ModelFile(FacingSquare(16, 16));
  // Patches one little-endian 32-bit header field in a copy, so each case has a single fault. For
  // example, 52 is stored as 52, 0, 0, 0 and -1 as four bytes of 255.
  auto with = [&](std::size_t off, std::int32_t v) {
    Bytes f = good;
    for (int i = 0; i < 4; ++i) f.at(off + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    return f;
  };
  Bytes cut = good;
  cut.resize(good.size() - 1);
  Md2ModelParts nan_parts = FacingSquare(16, 16);
  // Every ordered comparison with NaN is false, so a plain "larger than the limit" test would let
  // it through.
  nan_parts.Frames[1].Scale[0] = NAN;
  Md2ModelParts far_parts = FacingSquare(16, 16);
  far_parts.Frames[0].Translate[2] = -999999;  // plus 255 * 0.5 reaches past a million
  Md2ModelParts bad_index = FacingSquare(16, 16);
  // The square has four vertices, 0 to 3, so 4 is the first index out of range.
  bad_index.Faces[1].Vertex[2] = 4;
  Md2ModelParts bad_st = FacingSquare(16, 16);
  bad_st.Faces[0].St[0] = -1;
  // Several values sit right at a limit. The header takes 68 bytes, so 67 is one short. A frame
  // takes 40 bytes plus 4 per vertex, so four vertices need 56 and 52 holds three. 0x40000000
  // coordinates of 4 bytes make 2^32, which wraps to 0 in 32-bit arithmetic.
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"shorter than the header", Bytes(good.begin(), good.begin() + 67)},
      {"last frame cut short", cut},
      {"more frames than the file holds", with(40, 3)},
      {"no frames", with(40, 0)},
      {"negative frame count", with(40, -1)},
      {"frames' offset past the end", with(56, static_cast<std::int32_t>(good.size()))},
      {"negative frames' offset", with(56, -4)},
      {"frame size too small for its vertices", with(16, 40 + 4 * 3)},
      {"more vertices than a frame holds", with(24, 5)},
      {"negative vertex count", with(24, -1)},
      {"huge triangle count", with(32, 0x7FFFFFFF)},
      {"no triangles", with(32, 0)},
      {"huge texture-coordinate count", with(28, 0x40000000)},
      {"negative texture-coordinate offset", with(48, -1)},
      {"triangle names a missing vertex", Md2ModelFile(bad_index)},
      {"triangle names a negative texture coordinate", Md2ModelFile(bad_st)},
      {"scale not a number", Md2ModelFile(nan_parts)},
      {"a frame reaching past a million units", Md2ModelFile(far_parts)},
  };
  for (const Case& c : cases) {
    const Md2ModelRead r = Read(c.file);
    EXPECT_FALSE(r.Model) << c.name;
    EXPECT_FALSE(r.Problem.empty()) << c.name;
  }
  // The undamaged file must still load, or the refusals above would prove nothing about the
  // damage.
  EXPECT_TRUE(Read(good).Model);
}

TEST_F(Md2ModelReader, AMissingFileIsRefused) {
  // Nothing was written at this path, and the test passes the reader on without asking whether it
  // opened, so the refusal must come from Read_Md2_Model itself.
  BinaryReader in((dir / "none.md2").string());
  const Md2ModelRead r = Read_Md2_Model(in);
  EXPECT_FALSE(r.Model);
  EXPECT_FALSE(r.Problem.empty());
}

}  // namespace
}  // namespace tessaly
