// The skin part of the editor state: the palette indices of every pixel (SkinIndex, the only pixel
// data that is saved), the PCX header the skin came with, its size and file name, and whether a
// skin is loaded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessaly {

// Number of spare SkinIndex elements after the last row.
inline constexpr std::size_t kSkinSpare = 1000;
// Largest skin the editor holds: up to kMaxSkinSide pixels a side (the rows held, those a PCX load
// adds below the image included) and an image of at most kMaxSkinPixels pixels (every skin up to
// 4096 x 4096), not counting the kRowsBelowImage rows a PCX load holds below it. A file that asks
// for more is refused by its loader with the load's failure message.
inline constexpr int kMaxSkinSide = 32768;
inline constexpr std::int64_t kMaxSkinPixels = 16 * 1024 * 1024;
inline constexpr int kRowsBelowImage = 3;

// ImageState: whether a skin (or a new skin from a model) is loaded.
enum class Image : std::uint8_t { NotLoaded, Loaded };

struct SkinImage {
  std::int32_t SkinWidth = 0;                 // row stride of SkinIndex
  std::int32_t SkinHeight = 0;                // rows held in SkinIndex
  std::vector<std::int16_t> SkinIndex;        // element y * SkinWidth + x; SkinWidth * SkinHeight + 1001 elements
  std::array<std::uint8_t, 128> PcxHeader{};  // header number i is PcxHeader[i - 1] (file byte i - 1)
  std::int32_t HeaderPos = 0;
  Image ImageState = Image::NotLoaded;
  std::int32_t PixelWidth = 0, PixelHeight = 0;  // 32-bit: skins may be wider than 32767
  double ViewScaleWidth = 0;
  std::int32_t ViewScaleHeight = 0;
  std::string SkinFileName;
  // Where a skin opened from inside a Quake archive lives: the archive's path and the member's name.
  // Empty for a skin of a file of its own; every load empties it.
  struct ArchiveMember {
    std::string Archive;
    std::string Member;
  };
  std::optional<ArchiveMember> ArchiveSource;

  // Gives SkinIndex the size for a width x height skin (all 0, plus the spare elements) and sets
  // SkinWidth and SkinHeight. Refuses (returns false, changes nothing) a size that is not positive
  // or exceeds kMaxSkinSide / kMaxSkinPixels (plus kRowsBelowImage rows).
  bool RedimSkin(std::int64_t width, std::int64_t height);
  static bool SkinSizeHoldable(std::int64_t width, std::int64_t height);

  // The SkinIndex element of skin pixel (x, y), or nullptr when (x, y) lies outside the skin
  // (column outside 0..SkinWidth-1, row outside 0..SkinHeight-1): a column outside the row never
  // reaches the neighbouring row.
  std::int16_t* IndexAt(std::int64_t x, std::int64_t y);
};

}  // namespace tessaly
