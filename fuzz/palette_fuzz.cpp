// Tessaly's palette readers (raw colour tables, a skin's palette tail, text palettes) and the
// nearest-colour cache: whatever a palette file holds, the cache gives the answers of the plain scan.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "document/colour_match.h"
#include "document/palette_table.h"
#include "formats/palette_codec.h"

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t kind = data[0] % 3;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  std::vector<palette_format::Triple> colours;
  if (kind == 2)
    colours = palette_format::ReadTextPalette(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  else
    colours = palette_format::ReadRawTriples(file, kind == 1);
  if (colours.size() > palette_format::kMaxColours) std::abort();

  PaletteTable table;
  for (std::size_t n = 0; n < colours.size() && n < 256; ++n) {
    PaletteEntry& e = table[n];
    e.R = colours[n].R;
    e.G = colours[n].G;
    e.B = colours[n].B;
    e.Index = static_cast<std::int16_t>(n);
  }
  // The colours asked for: taken from the file itself, then its neighbours, 18 in all. With a cache
  // of 16 slots that is enough to fill it and start it afresh (every branch of the cache); more
  // only slow each run down, each being two scans of the palette.
  ColourMatchCache cache(16);
  const PaletteTable& read_only = table;
  for (std::size_t i = 0; i + 2 < file.size() && i < 3 * 6; i += 3) {
    const RgbColor c = MakeRgb(file[i], file[i + 1], file[i + 2]);
    for (RgbColor probe : {c, (c + 1) & 0xFFFFFF, c ^ 0x808080}) {
      if (!(cache.LookupMatch(read_only, probe) == ScanNearestMatch(read_only, probe))) std::abort();
    }
  }
  return 0;
}
