// The PCX skin format at byte level: the header fields the editor uses, the header template, the
// run-length decoder and the writer's encoding. Nothing here touches the editor state.
//
// File layout as the editor reads it: a 128-byte header (XMax at offsets 8-9, YMax at 10-11, both
// little-endian, YMax signed), run-length pixel data from offset 128 up to 770 bytes before the end,
// then the palette marker and 768 palette bytes. Everything else in the header is carried along
// unchanged but never consulted: every row is SkinWidth one-byte pixels and runs continue from the
// end of one row into the next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessaly::pcx {

inline constexpr std::size_t kHeaderSize = 128;
inline constexpr std::size_t kPaletteBytes = 768;
inline constexpr std::size_t kTailSize = kPaletteBytes + 1;  // marker + palette
inline constexpr std::uint8_t kPaletteMarker = 12;
inline constexpr std::size_t kIndexSpare = 1000;  // spare index elements after the last row

using Header = std::array<std::uint8_t, kHeaderSize>;

// The header written when no PCX file was opened: version 5, run-length, 8 bits, 284 x 195
// (XMax 283, YMax 194), 300 dpi, the 16 greys of the game palette, one plane, 284 bytes per line.
Header TemplateHeader();

std::int32_t XMaxOf(const Header& h);        // bytes 8 + 256 * 9, 0..65535
std::int32_t YMaxOf(const Header& h);        // bytes 10-11, signed 16-bit
void SetXMax(Header& h, std::int32_t xmax);  // low 16 bits, little-endian
void SetYMax(Header& h, std::int32_t ymax);
// Bytes per line (offsets 66-67, little-endian, low 16 bits): read by other programs' decoders as
// the length of each row in the file, never by this editor.
std::int32_t BytesPerLineOf(const Header& h);
void SetBytesPerLine(Header& h, std::int32_t bytes);

// The document a header asks for: SkinWidth = XMax + 1, SkinHeight = YMax + 4 (three rows more
// than the image; they decode as index 0).
struct Geometry {
  std::int64_t SkinWidth = 0;
  std::int64_t SkinHeight = 0;
  std::int32_t YMax = 0;
  // Pixels the decoder produces before it stops: rows 0 .. YMax + 4 (one row past SkinHeight) and
  // the rest of the run that crosses into the row after that.
  std::int64_t DecodeEnd() const { return SkinWidth * (static_cast<std::int64_t>(YMax) + 5); }
};
Geometry GeometryOf(const Header& h);

// The rows of the image the header describes: YMax + 1 (0 for a negative YMax).
std::int64_t ImageRows(const Header& h);

// The rows a save writes for a skin of skin_height rows: the header's YMax + 1, at most skin_height,
// at least none.
std::int64_t SavedRows(const Header& h, std::int64_t skin_height);

// Whether a header describes a skin this editor reads: manufacturer 10, run-length encoding 1,
// 8 bits per pixel, one colour plane, and an image of at least one pixel (YMax not negative). Any
// other file (another image format, a 16-colour or 24-bit PCX) is refused before it is decoded.
bool IsSkinHeader(const Header& h);

// What the decoder knows of the palette: each entry's colour (0x00BBGGRR) and whether it was loaded
// (its Index field equals its number). A pixel whose entry was not loaded repeats the colour and
// index of the pixel before it.
struct DecodePalette {
  std::array<std::int32_t, 256> Colour{};
  std::array<bool, 256> Loaded{};
};

// Incremental run-length decoder. The pixel data may be fed in chunks of any size; a count byte at
// the end of one chunk takes its value from the next. Decoding ends when the pixel position passes
// row YMax + 4; Finish() decodes the rest as if zero bytes followed (what lies past the data).
//
// Writes go to two destinations, each only inside its bounds whatever the file says:
//   index: SkinIndex, element y * SkinWidth + x (writes past its end are dropped);
//   words: the decoded picture, SkinWidth x SkinHeight pixels in rows, each pixel stored as
//          colour | 0xFF000000 (may be empty: then only the index is decoded).
class Decoder {
 public:
  Decoder(const Geometry& g, const DecodePalette& palette, std::span<std::int16_t> index,
          std::span<std::uint32_t> words);

  // Feeds the next bytes; returns false once decoding has ended (the rest is not needed).
  bool Feed(std::span<const std::uint8_t> data);
  // The data ran out: what remains decodes as zero bytes.
  void Finish();
  bool Ended() const { return pos_ >= end_; }

 private:
  void Run(std::int64_t count, std::uint8_t value);

  // Feed's loop for a palette whose 256 entries are all loaded, while runs lie inside both
  // destinations: every pixel then takes its own entry, so no colour is carried from the pixel
  // before. Returns where it stopped in data.
  std::size_t FeedAllLoaded(std::span<const std::uint8_t> data, std::size_t i, std::int64_t direct_end);

  const DecodePalette& palette_;
  bool all_loaded_ = false;
  std::array<std::uint32_t, 256> word_of_{};  // each entry's colour as a picture word
  std::span<std::int16_t> index_;
  std::span<std::uint32_t> words_;
  std::int64_t pos_ = 0;  // y * SkinWidth + x of the next pixel
  std::int64_t end_;      // decoding ends when pos_ reaches it
  std::int64_t picture_size_;
  std::int64_t index_size_;
  std::int32_t colour_ = 0;           // current colour and index (black and 0 at the start)
  std::uint32_t word_ = 0xFF000000u;  // colour_ as a picture word
  std::int16_t current_ = 0;
  int pending_count_ = -1;  // a count byte waiting for its value byte
};

// Decodes the pixel data of a whole PCX file held in memory (offsets 128 .. size - 770; every
// position past that reads as 0).
void DecodeFile(std::span<const std::uint8_t> file, const Geometry& g, const DecodePalette& palette,
                std::span<std::int16_t> index, std::span<std::uint32_t> words);

// The bytes of a saved skin: the header unchanged, then every pixel of the rows the header counts
// (rows 0 .. YMax, never more than height; the rows a load holds below the image are not part of the
// file) on its own by its low 8 bits v (v < 192: the byte v; otherwise 0xC1 and v; runs are never
// compressed), then the marker 12 and 256 RGB triples (the low 8 bits of each component). Other
// decoders expect the marker right after the image rows. index must hold at least width * height
// elements.
std::vector<std::uint8_t> Encode(const Header& header, std::span<const std::int16_t> index, std::int64_t width,
                                 std::int64_t height, std::span<const std::array<std::int32_t, 3>, 256> palette);

}  // namespace tessaly::pcx
