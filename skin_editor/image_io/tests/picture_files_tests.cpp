// The Qt adapter alone: what it gives for an indexed picture, a picture too large for the editor
// (refused from its header, without decoding it), and the PNG it writes when two palette entries
// share a colour.
#include <gtest/gtest.h>

#include "picture_helpers.h"

namespace tessaly::pictures {
namespace {

TEST(QtPictureFiles, AnIndexedPngGivesItsIndicesAndColourTable) {
  TESSALY_NEED_PEER(!peers::PillowPython().empty(), "Pillow");
  fixtures::TempDir dir;
  const std::vector<std::uint8_t> idx = EveryEntry(32, 16);
  fixtures::WriteBytes(dir / "skin.raw", idx);
  fixtures::WriteBytes(dir / "game.pal", GamePaletteBytes());
  ASSERT_TRUE(PillowSave(dir / "skin.raw", "P", 32, 16, dir / "p.png", "P", dir / "game.pal"));
  const ImageFileRead read = ReadImageWithQt((dir / "p.png").string());
  ASSERT_TRUE(read.Image) << read.Error;
  EXPECT_EQ(read.Image->Indices, idx);
  const fixtures::Bytes pal = GamePaletteBytes();
  ASSERT_EQ(read.Image->ColourTable.size(), 256u);
  for (std::size_t n = 0; n < 256; ++n)
    EXPECT_EQ(read.Image->ColourTable[n], 0xFF000000u | pal[3 * n] | (pal[3 * n + 1] << 8) | (pal[3 * n + 2] << 16));
  EXPECT_EQ(read.Image->Pixels[1], read.Image->ColourTable[idx[1]]);
}

// The CRC of a PNG chunk (type and data), as the format defines it.
std::uint32_t ChunkCrc(const fixtures::Bytes& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header claims 60000 x 60000 pixels (and which holds no pixel data): refused by its
// size, not by the data that is missing, so a huge picture is never decoded.
TEST(QtPictureFiles, APictureLargerThanTheEditorTakesInIsRefusedFromItsHeader) {
  fixtures::TempDir dir;
  fixtures::Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&png](const fixtures::Bytes& type_and_data) {
    const std::size_t length = type_and_data.size() - 4;
    for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>(length >> shift));
    png.insert(png.end(), type_and_data.begin(), type_and_data.end());
    const std::uint32_t crc = ChunkCrc(type_and_data);
    for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>(crc >> shift));
  };
  chunk({'I', 'H', 'D', 'R', 0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60, 8, 2, 0, 0, 0});
  chunk({'I', 'D', 'A', 'T', 0x78, 0x9C});  // the start of a stream and nothing more
  chunk({'I', 'E', 'N', 'D'});
  fixtures::WriteBytes(dir / "huge.png", png);
  const ImageFileRead read = ReadImageWithQt((dir / "huge.png").string());
  EXPECT_FALSE(read.Image);
  EXPECT_EQ(read.Error, "The image is 60000 x 60000 pixels; the largest the editor takes in is 4096 x 4096.");
}

TEST(QtPictureFiles, AWrittenPngKeepsDuplicatedColoursApartAndEveryEntry) {
  fixtures::TempDir dir;
  PngPicture p;
  p.Width = 4;
  p.Height = 1;
  p.Indices = {0, 1, 2, 255};
  for (std::size_t n = 0; n < 256; ++n) p.Palette[n] = 0x000000;  // every entry black
  p.Palette[2] = MakeRgb(1, 2, 3);
  ASSERT_FALSE(WritePngWithQt((dir / "dup.png").string(), p));
  const ImageFileRead read = ReadImageWithQt((dir / "dup.png").string());
  ASSERT_TRUE(read.Image) << read.Error;
  EXPECT_EQ(read.Image->Indices, p.Indices);
  EXPECT_EQ(read.Image->ColourTable.size(), 256u);
  EXPECT_EQ(read.Image->ColourTable[2], 0xFF030201u);

  p.TrueColour = true;
  ASSERT_FALSE(WritePngWithQt((dir / "rgb.png").string(), p));
  const ImageFileRead rgb = ReadImageWithQt((dir / "rgb.png").string());
  ASSERT_TRUE(rgb.Image) << rgb.Error;
  EXPECT_FALSE(rgb.Image->Indexed());
  EXPECT_EQ(rgb.Image->Pixels, (std::vector<std::uint32_t>{0xFF000000u, 0xFF000000u, 0xFF030201u, 0xFF000000u}));
}

// Bytes in memory read as the file holding them reads: a TGA, which has no signature, by the
// suffix's guess; a PNG whatever the suffix says.
TEST(QtPictureFiles, BytesInMemoryReadAsTheirFileDoes) {
  fixtures::TempDir dir;
  // An uncompressed true-colour TGA, 2 x 1, its rows from the top: blue-green-red per pixel,
  // then the footer that names the format's second version.
  fixtures::Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0x20,
                         0x30, 0x20, 0x10, 0x01, 0x02, 0x03, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const char c : std::string_view("TRUEVISION-XFILE.")) tga.push_back(static_cast<std::uint8_t>(c));
  tga.push_back(0);
  fixtures::WriteBytes(dir / "t.tga", tga);
  const ImageFileRead from_file = ReadImageWithQt((dir / "t.tga").string());
  const ImageFileRead from_bytes = ReadImageFromBytes(tga, "tga");
  ASSERT_TRUE(from_file.Image) << from_file.Error;
  ASSERT_TRUE(from_bytes.Image) << from_bytes.Error;
  EXPECT_EQ(from_bytes.Image->Pixels, (std::vector<std::uint32_t>{0xFF302010u, 0xFF010203u}));
  EXPECT_EQ(from_bytes.Image->Pixels, from_file.Image->Pixels);

  PngPicture p;
  p.Width = 2;
  p.Height = 1;
  p.Indices = {7, 9};
  for (std::size_t n = 0; n < 256; ++n) p.Palette[n] = MakeRgb(n, 0, 0);
  ASSERT_FALSE(WritePngWithQt((dir / "p.png").string(), p));
  const fixtures::Bytes png = fixtures::ReadBytes(dir / "p.png");
  fixtures::WriteBytes(dir / "named-wrong.jpg", png);
  for (const ImageFileRead& read : {ReadImageFromBytes(png, "jpg"), ReadImageWithQt((dir / "named-wrong.jpg").string())}) {
    ASSERT_TRUE(read.Image) << read.Error;
    EXPECT_EQ(read.Image->Indices, p.Indices);
  }

  EXPECT_EQ(ReadImageFromBytes({}, "png").Error, "The file is empty.");
}

// A TGA whose header claims a colour map longer than the file is refused before it is decoded
// (Qt's reader takes over a minute on such a 50-byte file); one whose map is there reads.
TEST(QtPictureFiles, ATgaWhoseColourMapRunsPastItsEndIsRefused) {
  // True colour, 1 x 1 pixel of 24 bits, after a colour map of 24-bit entries whose number is at
  // bytes 5 and 6 (a true-colour picture may carry one; the readers pass over it).
  auto tga = [](std::uint16_t entries, std::uint8_t entry_bits = 24) {
    fixtures::Bytes b = {0, 1, 2, 0, 0, static_cast<std::uint8_t>(entries & 255), static_cast<std::uint8_t>(entries >> 8),
                         entry_bits, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20};
    for (const std::uint8_t v : {0x30, 0x20, 0x10, 0x13, 0x12, 0x11}) b.push_back(v);  // two entries
    for (const std::uint8_t v : {0x03, 0x02, 0x01}) b.push_back(v);  // the pixel, blue first
    b.resize(b.size() + 8, 0);  // the footer Qt's reader asks for
    for (const char c : std::string_view("TRUEVISION-XFILE.")) b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(0);
    return b;
  };
  const ImageFileRead whole = ReadImageFromBytes(tga(2), "tga");
  ASSERT_TRUE(whole.Image) << whole.Error;
  EXPECT_EQ(whole.Image->Pixels.size(), 1u);
  // Too many entries for the file, of 24 bits, or of 0 bits (which Qt's reader passes over as
  // slowly).
  for (const auto& [entries, bits] : {std::pair<std::uint16_t, std::uint8_t>{100, 24}, {65535, 24}, {65280, 0}}) {
    const ImageFileRead read = ReadImageFromBytes(tga(entries, bits), "tga");
    EXPECT_FALSE(read.Image) << entries << " entries of " << int{bits} << " bits";
    EXPECT_EQ(read.Error, "The picture data is damaged (its colour map runs past the end of the file).") << entries;
  }
}

// A picture in a format the editor does not name is refused, whatever its file is called.
TEST(QtPictureFiles, APictureInAnotherFormatIsRefusedUnderAnyName) {
  fixtures::TempDir dir;
  const std::string pixmap = "P6\n2 1\n255\n\x10\x20\x30\x01\x02\x03";
  const fixtures::Bytes bytes(pixmap.begin(), pixmap.end());
  for (const char* name : {"p.ppm", "p.png", "p.jpg"}) {
    fixtures::WriteBytes(dir / name, bytes);
    const ImageFileRead read = ReadImageWithQt((dir / name).string());
    EXPECT_FALSE(read.Image) << name;
    EXPECT_EQ(read.Error, "It is not a picture the editor can read (PNG, TGA, BMP or JPEG).") << name;
  }
  EXPECT_FALSE(ReadImageFromBytes(bytes, "png").Image);
}

}  // namespace
}  // namespace tessaly::pictures
