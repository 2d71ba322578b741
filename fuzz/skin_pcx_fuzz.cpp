// Tessaly's PCX reader and writer: any file decodes inside its bounds, and a decoded skin saved and
// read again gives the same pixels of the image rows, each shown in its palette entry's colour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/pcx_codec.h"

using namespace tessaly;

namespace {
// Large skins decode the same way as small ones but take the fuzzer's time (a skin of 4096 pixels
// is still 4096 x 1, or 1 x 4096, or any shape between).
constexpr std::int64_t kMaxPixels = 1 << 12;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < pcx::kHeaderSize) return 0;
  pcx::Header header;
  for (std::size_t i = 0; i < pcx::kHeaderSize; ++i) header[i] = data[i];
  const pcx::Geometry g = pcx::GeometryOf(header);
  if (g.SkinWidth <= 0 || g.SkinHeight <= 0 || g.SkinWidth * g.SkinHeight > kMaxPixels) return 0;
  const std::size_t pixels = static_cast<std::size_t>(g.SkinWidth * g.SkinHeight);

  pcx::DecodePalette palette;
  std::array<std::array<std::int32_t, 3>, 256> triples{};
  for (int n = 0; n < 256; ++n) {
    palette.Colour[n] = n * 0x010101;
    palette.Loaded[n] = true;
    triples[n] = {n, n, n};
  }
  std::vector<std::int16_t> index(pixels + pcx::kIndexSpare + 1);
  std::vector<std::uint32_t> words(pixels);
  pcx::DecodeFile(std::span(data, size), g, palette, index, words);
  for (std::size_t i = 0; i < pixels; ++i) {
    if (index[i] < 0 || index[i] > 255) std::abort();
    if (words[i] != (static_cast<std::uint32_t>(palette.Colour[index[i]]) | 0xFF000000u)) std::abort();
  }

  const std::vector<std::uint8_t> saved = pcx::Encode(header, index, g.SkinWidth, g.SkinHeight, triples);
  std::vector<std::int16_t> again(pixels + pcx::kIndexSpare + 1);
  std::vector<std::uint32_t> shown(pixels);
  pcx::DecodeFile(saved, pcx::GeometryOf(header), palette, again, shown);
  // The rows the header counts come back; the rows below them are not saved and decode as 0.
  const std::size_t image = static_cast<std::size_t>(g.SkinWidth * pcx::SavedRows(header, g.SkinHeight));
  for (std::size_t i = 0; i < image; ++i)
    if (again[i] != index[i] || shown[i] != words[i]) std::abort();
  for (std::size_t i = image; i < pixels; ++i)
    if (again[i] != 0) std::abort();
  return 0;
}
