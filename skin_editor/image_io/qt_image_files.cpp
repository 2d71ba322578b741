#include "image_io/qt_image_files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <cstring>
#include <optional>

namespace tessaly {

namespace {

QString Path(const std::string& path) {
  return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
}

std::uint32_t RgbaOf(QRgb c) {
  return static_cast<std::uint32_t>(qRed(c)) | (static_cast<std::uint32_t>(qGreen(c)) << 8) |
         (static_cast<std::uint32_t>(qBlue(c)) << 16) | (static_cast<std::uint32_t>(qAlpha(c)) << 24);
}

QRgb QRgbOf(RgbColor c) { return qRgb(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

ImageFileRead Refused(std::string why) { return ImageFileRead{std::nullopt, std::move(why)}; }

ImageRaster RasterOf(const QImage& image) {
  ImageRaster raster;
  raster.Width = image.width();
  raster.Height = image.height();
  const std::size_t w = static_cast<std::size_t>(raster.Width);
  raster.Pixels.resize(w * static_cast<std::size_t>(raster.Height));
  if (image.format() == QImage::Format_Indexed8) {
    const QList<QRgb> table = image.colorTable();
    for (QRgb c : table) raster.ColourTable.push_back(RgbaOf(c));
    raster.Indices.resize(raster.Pixels.size());
    for (int y = 0; y < raster.Height; ++y) {
      const uchar* line = image.constScanLine(y);
      for (std::size_t x = 0; x < w; ++x) {
        const std::uint8_t n = line[x];
        raster.Indices[static_cast<std::size_t>(y) * w + x] = n;
        raster.Pixels[static_cast<std::size_t>(y) * w + x] =
            n < raster.ColourTable.size() ? raster.ColourTable[n] : 0xFF000000u;
      }
    }
    return raster;
  }
  const QImage rgba = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < raster.Height; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(rgba.constScanLine(y));
    std::uint32_t* out = raster.Pixels.data() + static_cast<std::size_t>(y) * w;
    for (std::size_t x = 0; x < w; ++x) out[x] = RgbaOf(line[x]);
  }
  return raster;
}

// Whether a TGA's colour map lies within the file. The header's 18 bytes give the length of the ID
// field (byte 0), whether there is a colour map (byte 1), its number of entries (bytes 5 and 6) and
// the bits of each entry (byte 7). Qt's reader passes over a map that runs past the file's end at
// about half a millisecond an entry, whatever their bits say (35 s for a 50-byte file claiming
// 65,280 entries), so such a file is refused before it is decoded; an entry counts at least a byte.
bool TgaColourMapFits(QIODevice& device) {
  // The reader may have read on already: the header is read from the start, and the place kept.
  const qint64 at = device.pos();
  QByteArray head;
  if (device.seek(0)) head = device.read(18);
  device.seek(at);
  if (head.size() < 18) return true;  // the reader refuses it itself
  const auto byte = [&head](int i) { return static_cast<std::int64_t>(static_cast<unsigned char>(head[i])); };
  if (byte(1) == 0) return true;
  const std::int64_t entries = byte(5) | (byte(6) << 8);
  const std::int64_t entry_bytes = std::max<std::int64_t>(1, (byte(7) + 7) / 8);
  return device.size() >= 18 + byte(0) + entries * entry_bytes;
}

// Decodes the picture the device holds. The guess (the file name's suffix) picks the reader
// tried first; when that reader cannot read the data, the content picks one, so a PNG named .jpg
// still reads.
ImageFileRead DecodePicture(QIODevice& device, const QByteArray& guess) {
  std::optional<QImageReader> chosen(std::in_place, &device, guess);
  if (!chosen->canRead() && !guess.isEmpty()) {
    chosen.reset();
    device.seek(0);
    chosen.emplace(&device);
  }
  QImageReader& reader = *chosen;
  reader.setAutoTransform(true);
  // Only the four formats the editor names are decoded: a file that holds another picture (MNG,
  // TIFF, a portable pixmap ...) is refused like one that holds none.
  const QByteArray format = reader.canRead() ? reader.format().toLower() : QByteArray();
  if (format != "png" && format != "tga" && format != "bmp" && format != "jpeg" && format != "jpg")
    return Refused("It is not a picture the editor can read (PNG, TGA, BMP or JPEG).");
  if (format == "tga" && !TgaColourMapFits(device))
    return Refused("The picture data is damaged (its colour map runs past the end of the file).");
  const QSize size = reader.size();
  if (size.isValid())
    if (const std::optional<std::string> refusal = ImageSizeRefusal(size.width(), size.height()))
      return Refused(*refusal);
  QImage image;
  if (!reader.read(&image) || image.isNull())
    return Refused("The picture data is damaged (" + reader.errorString().toStdString() + ").");
  if (const std::optional<std::string> refusal = ImageSizeRefusal(image.width(), image.height()))
    return Refused(*refusal);
  return ImageFileRead{RasterOf(image), {}};
}

}  // namespace

ImageFileRead ReadImageWithQt(const std::string& path) {
  const QFileInfo info(Path(path));
  if (!info.exists()) return Refused("The file does not exist.");
  if (!info.isFile()) return Refused("It is not a regular file.");
  if (!info.isReadable()) return Refused("The file cannot be read.");
  if (info.size() == 0) return Refused("The file is empty.");
  QFile file(info.filePath());
  if (!file.open(QIODevice::ReadOnly)) return Refused("The file cannot be read.");
  return DecodePicture(file, info.suffix().toLower().toLatin1());
}

ImageFileRead ReadImageFromBytes(std::span<const std::uint8_t> bytes, std::string_view suffix) {
  if (bytes.empty()) return Refused("The file is empty.");
  // The buffer reads the caller's bytes where they are.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  return DecodePicture(buffer, QByteArray(suffix.data(), static_cast<qsizetype>(suffix.size())));
}

std::optional<std::string> WritePngWithQt(const std::string& path, const PngPicture& picture) {
  const std::size_t w = static_cast<std::size_t>(picture.Width);
  if (picture.Width <= 0 || picture.Height <= 0 ||
      picture.Indices.size() != w * static_cast<std::size_t>(picture.Height))
    return std::string("The skin is empty.");
  QImage image;
  if (picture.TrueColour) {
    image = QImage(picture.Width, picture.Height, QImage::Format_RGB888);
    for (int y = 0; y < picture.Height; ++y) {
      uchar* line = image.scanLine(y);
      for (std::size_t x = 0; x < w; ++x) {
        const RgbColor c = picture.Palette[picture.Indices[static_cast<std::size_t>(y) * w + x]];
        line[3 * x] = static_cast<uchar>(c & 255);
        line[3 * x + 1] = static_cast<uchar>((c >> 8) & 255);
        line[3 * x + 2] = static_cast<uchar>((c >> 16) & 255);
      }
    }
  } else {
    image = QImage(picture.Width, picture.Height, QImage::Format_Indexed8);
    QList<QRgb> table;
    table.reserve(256);
    for (RgbColor c : picture.Palette) table.push_back(QRgbOf(c));
    image.setColorTable(table);
    for (int y = 0; y < picture.Height; ++y)
      std::memcpy(image.scanLine(y), picture.Indices.data() + static_cast<std::size_t>(y) * w, w);
  }
  if (image.isNull()) return std::string("There is not enough memory for the picture.");

  QSaveFile file(Path(path));
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) {
    file.cancelWriting();
    return writer.errorString().toStdString();
  }
  if (!file.commit()) return file.errorString().toStdString();
  return std::nullopt;
}

}  // namespace tessaly
