// Pictures from other programs as the editor takes them in: whatever the file holds, the reader
// refuses it with a reason or gives a raster that fills its size, and the mapping onto the palette
// gives one index per pixel, the plain scan's entry for every pixel without dithering, and the
// picture's own indices when its colour table is the palette.
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImageReader>
#include <QMessageLogContext>
#include <QtGlobal>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "document/colour_match.h"
#include "document/palette_mapping.h"
#include "document/palette_table.h"
#include "image_io/qt_image_files.h"

using namespace tessaly;

namespace {

// A palette with duplicated colours, as the game's has: entry n is a ramp, every 16th entry black.
PaletteTable FuzzPalette() {
  PaletteTable p;
  for (std::size_t n = 0; n < 256; ++n) {
    const std::int32_t v = n % 16 == 0 ? 0 : static_cast<std::int32_t>(n);
    p[n] = PaletteEntry{v, (v * 3) % 256, 255 - v, static_cast<std::int16_t>(n), 0, 0};
  }
  return p;
}

}  // namespace

// libpng sizes a chunk's buffer by the length the chunk claims: a 444-byte PNG whose text chunk
// after the pixels claims 2 GB gets a 2 GB allocation, which it gives back when the file ends
// short. The process then stays near the fuzzer's 2 GB memory limit. An allocation over 256 MB
// (more than the largest picture the editor takes, four times over) fails here instead, as it
// would in a process with bounded memory; libpng and Qt refuse the picture when it does.
// Qt's readers allocate many small blocks deep in their call chains; recording 8 frames of each
// allocation instead of 30 makes the target about three times faster, and a report still shows
// where a block was made and freed.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=256:malloc_context_size=8";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Qt's image plugins (TGA, JPEG) are found through the application object.
  static QCoreApplication app(*argc, *argv);
  // The decoders' warnings about damaged data (nearly every input) would cost a write each.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the file name's suffix (the reader's first guess at the format).
  static const char* const kSuffixes[] = {"png", "tga", "bmp", "jpg"};
  const char* const suffix = kSuffixes[data[0] % 4];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  // A picture the reader would take whole but that is larger than 128 x 128 is not decoded: its
  // size is read from its header as the reader reads it, and decoding megapixels only takes the
  // fuzzer's time (a header claiming more than the editor takes is still given to the reader,
  // which refuses it from the header).
  {
    QByteArray held = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&held);
    buffer.open(QIODevice::ReadOnly);
    const QSize claimed = QImageReader(&buffer, suffix).size();
    if (claimed.isValid() && claimed.width() <= 4096 && claimed.height() <= 4096 &&
        static_cast<std::int64_t>(claimed.width()) * claimed.height() > 128 * 128)
      return 0;
  }
  const ImageFileRead read = ReadImageFromBytes(bytes, suffix);
  if (!read.Image) {
    if (read.Error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const ImageRaster& image = *read.Image;
  if (ImageSizeRefusal(image.Width, image.Height)) std::abort();
  const std::size_t count = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height);
  if (image.Pixels.size() != count || (image.Indexed() && image.Indices.size() != count)) std::abort();
  // The mapping is checked on pictures of up to 16 pixels: each pixel costs three scans of the
  // palette, and larger pictures only take the fuzzer's time.
  if (count > 4 * 4) return 0;

  static const PaletteTable palette = FuzzPalette();
  ColourMatchCache cache(64);
  const PaletteMapping nearest = MapToPalette(image, palette, {}, cache);
  const PaletteMapping dithered = MapToPalette(image, palette, {.Dither = true}, cache);
  if (nearest.Indices.size() != count || dithered.Indices.size() != count) std::abort();
  if (nearest.IndicesKept) {
    if (nearest.Indices != image.Indices || dithered.Indices != image.Indices) std::abort();
    return 0;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = image.Pixels[i];
    const std::uint32_t opaque = (c >> 24) == 255 ? (c & 0xFFFFFFu) : FlattenOntoBlack(c);
    const int want = ScanNearestEntry(palette, static_cast<RgbColor>(opaque));
    if (nearest.Indices[i] != (want < 0 ? 0 : want)) std::abort();
  }
  return 0;
}
