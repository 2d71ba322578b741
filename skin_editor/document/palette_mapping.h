// Bringing a picture from another program onto the palette: a decoded raster (true colour, or
// indexed with its own colour table) becomes one palette index per pixel. Works on a palette table
// and the colour matching alone; reading and writing image files is the window's business.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/colour_match.h"
#include "document/rgb_color.h"

namespace tessaly {

class PaletteTable;

// The largest picture the editor takes in, a side.
inline constexpr int kMaxImportSide = 4096;

// A decoded picture. Pixels: Width * Height values in rows, each 0xAABBGGRR (red in the low byte as
// in RgbColor, alpha in the high byte, 255 = opaque). An indexed picture also carries its own
// Indices (one byte per pixel, same order) and its ColourTable (0xAABBGGRR per entry); Pixels then
// hold the colours the indices stand for.
struct ImageRaster {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::vector<std::uint8_t> Indices;
  std::vector<std::uint32_t> ColourTable;
  bool Indexed() const { return !Indices.empty(); }
};

// Why a picture of this size is not taken in, or nullopt when it is: "The image is empty." or "The
// image is W x H pixels; the largest the editor takes in is 4096 x 4096."
std::optional<std::string> ImageSizeRefusal(std::int64_t width, std::int64_t height);

// How the pixels that the palette does not hold are brought onto it.
struct MappingOptions {
  bool Dither = false;  // Floyd-Steinberg error diffusion instead of the nearest entry
};

struct PaletteMapping {
  std::vector<std::uint8_t> Indices;  // one palette index per pixel, in rows
  std::int64_t Inexact = 0;           // pixels whose entry's colour is not the pixel's own
  std::int64_t Transparent = 0;       // pixels that were not opaque (flattened onto black)
  bool IndicesKept = false;           // an indexed picture on the current palette: its own indices
};

// Whether an indexed picture's colour table is the palette: 256 opaque entries, each the colour of
// the palette entry of the same number.
bool ColourTableIsPalette(const std::vector<std::uint32_t>& table, const PaletteTable& palette);

// A pixel composed onto black: each component times alpha / 255, rounded; the result is opaque.
std::uint32_t FlattenOntoBlack(std::uint32_t rgba);

// Maps the picture onto entries 0..255 of the palette:
//  - an indexed picture whose colour table is the palette keeps its indices exactly;
//  - otherwise every pixel (flattened onto black when not opaque) whose colour the palette holds gets
//    the lowest entry of that colour; any other pixel the entry the editor's matching gives its
//    colour (the same answer as the plain scan), or with Dither, the entry matched to its colour
//    plus the error diffused to it: 7/16 of a pixel's error to the right, 3/16 below left, 5/16
//    below, 1/16 below right, rows left to right. A pixel the palette holds keeps its entry and
//    passes no error on. The error is kept in sixteenths; a component is the pixel's own plus the
//    error it received, rounded half up, limited to 0..255.
// A colour no entry lies within distance 779 of (a palette with components far outside 0..255)
// gets entry 0. cache is the editor's matching cache (any cache gives the same answers).
PaletteMapping MapToPalette(const ImageRaster& image, const PaletteTable& palette, const MappingOptions& options,
                            ColourMatchCache& cache);

// "1,024 pixels matched to a nearest colour" (and ", 12 transparent pixels flattened onto black"
// when there were any); for kept indices "The image's own indices kept: its palette is the current
// palette".
std::string MappingSummary(const PaletteMapping& mapping);

// A number with a comma between each group of three digits: 1234567 -> "1,234,567".
std::string WithThousands(std::int64_t n);

}  // namespace tessaly
