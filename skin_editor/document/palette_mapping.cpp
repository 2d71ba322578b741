/*
 * Turns a decoded picture into one palette index per pixel and words the result for the user.
 * MapToPalette first tries to keep an indexed picture's own indices, and otherwise hands the
 * pixels to MapNearest or MapDithered. Both mappers make a pixel opaque, ask the shared matching
 * cache for an entry, and compare that entry's colour with the pixel's to count inexact matches.
 * The entry colours are computed once per picture, so the palette must not change while a mapping
 * runs.
 */
#include "document/palette_mapping.h"

#include <algorithm>
#include <cstddef>

#include "document/palette_table.h"

namespace tessaly {

namespace {

// Signed, because the dithering also keeps errors here, and these can be negative.
struct Components {
  std::int32_t r, g, b;
};

Components Split(std::uint32_t colour) {
  return {static_cast<std::int32_t>(colour & 255), static_cast<std::int32_t>((colour >> 8) & 255),
          static_cast<std::int32_t>((colour >> 16) & 255)};
}

// The colour each of entries 0..255 stands for (0x00BBGGRR).
std::array<std::uint32_t, 256> EntryColours(const PaletteTable& palette) {
  std::array<std::uint32_t, 256> colours{};
  for (std::size_t n = 0; n < 256; ++n) {
    const PaletteEntry& e = palette[n];
    colours[n] = static_cast<std::uint32_t>(EntryColour(e.R, e.G, e.B));
  }
  return colours;
}

// The opaque colour of a pixel, 0x00BBGGRR.
std::uint32_t OpaqueColour(std::uint32_t rgba) {
  // The shortcut changes no result: with alpha 255 the flattening gives each component back
  // unchanged.
  return (rgba >> 24) == 255 ? (rgba & 0xFFFFFFu) : FlattenOntoBlack(rgba);
}

int EntryFor(ColourMatchCache& cache, const PaletteTable& palette, std::uint32_t colour) {
  const int entry = cache.Lookup(palette, static_cast<RgbColor>(colour));
  // A negative answer means that no entry was near enough; 0 keeps the result usable as an array
  // index and as a byte.
  return entry < 0 ? 0 : entry;
}

void MapNearest(const ImageRaster& image, const PaletteTable& palette, ColourMatchCache& cache,
                const std::array<std::uint32_t, 256>& colours, PaletteMapping& out) {
  // Pictures repeat a colour along a row more often than not: the last answer is kept at hand.
  std::uint32_t last_pixel = 0;
  // A negative entry marks that nothing is remembered yet. Without it a first pixel of value 0
  // would equal last_pixel and be taken as already matched.
  int last_entry = -1;
  bool last_exact = false;
  const std::size_t count = image.Pixels.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t pixel = image.Pixels[i];
    if (pixel != last_pixel || last_entry < 0) {
      const std::uint32_t colour = OpaqueColour(pixel);
      last_pixel = pixel;
      last_entry = EntryFor(cache, palette, colour);
      // Compared after flattening, so a pixel that is not opaque can be exact and still count as
      // transparent.
      last_exact = colours[static_cast<std::size_t>(last_entry)] == colour;
    }
    out.Indices[i] = static_cast<std::uint8_t>(last_entry);
    if (!last_exact) ++out.Inexact;
    if ((pixel >> 24) != 255) ++out.Transparent;
  }
}

void MapDithered(const ImageRaster& image, const PaletteTable& palette, ColourMatchCache& cache,
                 const std::array<std::uint32_t, 256>& colours, PaletteMapping& out) {
  const std::size_t w = static_cast<std::size_t>(image.Width);
  // The error each pixel of this row and the next has received, in sixteenths, per component; one
  // spare column on either side takes what falls outside the picture.
  std::vector<Components> here(w + 2, Components{0, 0, 0}), below(w + 2, Components{0, 0, 0});
  auto adjusted = [](std::int32_t own, std::int32_t sixteenths) {
    // Adding 8 before the shift rounds to the nearest whole, halves upwards: 24 sixteenths (1.5)
    // add 2, and -24 (-1.5) add -1.
    return std::clamp(own + ((sixteenths + 8) >> 4), 0, 255);
  };
  for (int y = 0; y < image.Height; ++y) {
    // After the swap this buffer still holds the errors of the row just finished, so it is cleared
    // before it collects those for the next row.
    std::fill(below.begin(), below.end(), Components{0, 0, 0});
    const std::size_t row = static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint32_t pixel = image.Pixels[row + x];
      if ((pixel >> 24) != 255) ++out.Transparent;
      const std::uint32_t colour = OpaqueColour(pixel);
      const int own = EntryFor(cache, palette, colour);
      // The test uses the pixel's own colour, before any error is added, so the error this pixel
      // has received is dropped too.
      if (colours[static_cast<std::size_t>(own)] == colour) {
        out.Indices[row + x] = static_cast<std::uint8_t>(own);
        continue;  // the palette holds it: its entry, and no error goes on
      }
      const Components c = Split(colour);
      // Pixel x has its error at x + 1 because of the spare column on the left.
      const Components& e = here[x + 1];
      const Components want{adjusted(c.r, e.r), adjusted(c.g, e.g), adjusted(c.b, e.b)};
      const std::uint32_t wanted = static_cast<std::uint32_t>(MakeRgb(want.r, want.g, want.b));
      const int entry = EntryFor(cache, palette, wanted);
      out.Indices[row + x] = static_cast<std::uint8_t>(entry);
      const std::uint32_t got = colours[static_cast<std::size_t>(entry)];
      if (got != colour) ++out.Inexact;
      const Components g = Split(got);
      // Measured from the limited colour, so whatever the limit cut off is not passed on.
      const Components err{want.r - g.r, want.g - g.g, want.b - g.b};
      auto spread = [&err](Components& to, std::int32_t weight) {
        to.r += err.r * weight;
        to.g += err.g * weight;
        to.b += err.b * weight;
      };
      // The weights add up to 16, so the whole error is handed out: an error of 10 becomes 70, 30,
      // 50 and 10 sixteenths. With the spare column, below[x] belongs to pixel x - 1; shares that
      // land in a spare column are never read.
      spread(here[x + 2], 7);
      spread(below[x], 3);
      spread(below[x + 1], 5);
      spread(below[x + 2], 1);
    }
    std::swap(here, below);
  }
}

}  // namespace

std::optional<std::string> ImageSizeRefusal(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return std::string("The image is empty.");
  if (width > kMaxImportSide || height > kMaxImportSide)
    return "The image is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; the largest the editor takes in is 4096 x 4096.";
  return std::nullopt;
}

bool ColourTableIsPalette(const std::vector<std::uint32_t>& table, const PaletteTable& palette) {
  if (table.size() != 256) return false;
  const std::array<std::uint32_t, 256> colours = EntryColours(palette);
  // Compared by position with alpha 255 forced on the palette's side, so one entry that is not
  // opaque, or the same colours in another order, makes the answer false.
  for (std::size_t n = 0; n < 256; ++n)
    if (table[n] != (colours[n] | 0xFF000000u)) return false;
  return true;
}

std::uint32_t FlattenOntoBlack(std::uint32_t rgba) {
  const std::uint32_t a = rgba >> 24;
  // 127 is half the divisor, which makes the division round to nearest: 255 at alpha 128 gives
  // 32767 / 255 = 128.
  auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return scale(rgba & 255) | (scale((rgba >> 8) & 255) << 8) | (scale((rgba >> 16) & 255) << 16);
}

PaletteMapping MapToPalette(const ImageRaster& image, const PaletteTable& palette, const MappingOptions& options,
                            ColourMatchCache& cache) {
  PaletteMapping out;
  const std::size_t count =
      static_cast<std::size_t>(std::max(image.Width, 0)) * static_cast<std::size_t>(std::max(image.Height, 0));
  // A picture without pixels, or whose Pixels do not fit its size, gives a result with empty
  // Indices and zero counts.
  if (count == 0 || image.Pixels.size() != count) return out;
  if (image.Indexed() && image.Indices.size() == count && ColourTableIsPalette(image.ColourTable, palette)) {
    out.Indices = image.Indices;
    out.IndicesKept = true;
    return out;
  }
  // Sized beforehand because both mappers write by position.
  out.Indices.assign(count, 0);
  const std::array<std::uint32_t, 256> colours = EntryColours(palette);
  if (options.Dither) {
    MapDithered(image, palette, cache, colours, out);
  } else {
    MapNearest(image, palette, cache, colours, out);
  }
  return out;
}

std::string WithThousands(std::int64_t n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (n < 0) out.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: 1234567 gets one with 6 left
    // and one with 3 left, and none at the front.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string MappingSummary(const PaletteMapping& mapping) {
  // The counts stay at 0 when indices are kept, so they are not reported.
  if (mapping.IndicesKept) return "The image's own indices kept: its palette is the current palette";
  std::string text = WithThousands(mapping.Inexact);
  text.append(mapping.Inexact == 1 ? " pixel" : " pixels").append(" matched to a nearest colour");
  if (mapping.Transparent > 0) {
    text.append(", ").append(WithThousands(mapping.Transparent));
    text.append(mapping.Transparent == 1 ? " transparent pixel" : " transparent pixels")
        .append(" flattened onto black");
  }
  return text;
}

}  // namespace tessaly
