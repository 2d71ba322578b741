#include "formats/pcx_codec.h"

#include <algorithm>

namespace tessaly::pcx {

Header TemplateHeader() {
  Header h{};
  h[0] = 10;  // manufacturer
  h[1] = 5;   // version
  h[2] = 1;   // run-length encoding
  h[3] = 8;   // bits per pixel
  SetXMax(h, 283);
  SetYMax(h, 194);
  h[12] = 44, h[13] = 1;  // 300 dpi
  h[14] = 44, h[15] = 1;
  static constexpr std::uint8_t kGreys[16] = {0, 15, 31, 47, 63, 75, 91, 107, 123, 139, 155, 171, 187, 203, 219, 235};
  for (int i = 0; i < 16; ++i) h[16 + 3 * i] = h[17 + 3 * i] = h[18 + 3 * i] = kGreys[i];
  h[65] = 1;              // planes
  h[66] = 28, h[67] = 1;  // 284 bytes per line
  h[68] = 1;              // palette information
  return h;
}

std::int32_t XMaxOf(const Header& h) { return h[8] + 256 * h[9]; }
std::int32_t YMaxOf(const Header& h) { return static_cast<std::int16_t>(h[10] | (h[11] << 8)); }

void SetXMax(Header& h, std::int32_t xmax) {
  h[8] = static_cast<std::uint8_t>(xmax & 0xFF);
  h[9] = static_cast<std::uint8_t>((xmax >> 8) & 0xFF);
}
void SetYMax(Header& h, std::int32_t ymax) {
  h[10] = static_cast<std::uint8_t>(ymax & 0xFF);
  h[11] = static_cast<std::uint8_t>((ymax >> 8) & 0xFF);
}

std::int32_t BytesPerLineOf(const Header& h) { return h[66] + 256 * h[67]; }
void SetBytesPerLine(Header& h, std::int32_t bytes) {
  h[66] = static_cast<std::uint8_t>(bytes & 0xFF);
  h[67] = static_cast<std::uint8_t>((bytes >> 8) & 0xFF);
}

Geometry GeometryOf(const Header& h) {
  Geometry g;
  g.SkinWidth = XMaxOf(h) + 1;
  g.YMax = YMaxOf(h);
  g.SkinHeight = static_cast<std::int64_t>(g.YMax) + 4;
  return g;
}

std::int64_t ImageRows(const Header& h) { return std::max<std::int64_t>(static_cast<std::int64_t>(YMaxOf(h)) + 1, 0); }

std::int64_t SavedRows(const Header& h, std::int64_t skin_height) {
  return std::clamp<std::int64_t>(static_cast<std::int64_t>(YMaxOf(h)) + 1, 0, std::max<std::int64_t>(skin_height, 0));
}

bool IsSkinHeader(const Header& h) {
  constexpr std::uint8_t kManufacturer = 10, kRunLength = 1, kBitsPerPixel = 8, kPlanes = 1;
  return h[0] == kManufacturer && h[2] == kRunLength && h[3] == kBitsPerPixel && h[65] == kPlanes && YMaxOf(h) >= 0;
}

Decoder::Decoder(const Geometry& g, const DecodePalette& palette, std::span<std::int16_t> index,
                 std::span<std::uint32_t> words)
    : palette_(palette), index_(index), words_(words) {
  const std::int64_t w = std::max<std::int64_t>(g.SkinWidth, 0);
  const std::int64_t h = std::max<std::int64_t>(g.SkinHeight, 0);
  picture_size_ = std::min<std::int64_t>(w * h, static_cast<std::int64_t>(words_.size()));
  index_size_ = static_cast<std::int64_t>(index_.size());
  all_loaded_ = std::all_of(palette_.Loaded.begin(), palette_.Loaded.end(), [](bool b) { return b; });
  for (int v = 0; v < 256; ++v)
    word_of_[v] = (static_cast<std::uint32_t>(palette_.Colour[v]) & 0xFFFFFFu) | 0xFF000000u;
  // At least one run is always decoded, even for a header whose rows end before row 0.
  end_ = std::max<std::int64_t>(g.DecodeEnd(), 1);
  if (w == 0) end_ = 0;
}

void Decoder::Run(std::int64_t count, std::uint8_t value) {
  if (palette_.Loaded[value]) {
    colour_ = palette_.Colour[value];
    word_ = (static_cast<std::uint32_t>(colour_) & 0xFFFFFFu) | 0xFF000000u;
    current_ = value;
  }
  // The whole run is written, even where it crosses the end position; the destinations clip it.
  const std::int64_t from = pos_;
  const std::int64_t to = pos_ + count;
  pos_ = to;
  if (count == 1) {  // most bytes of a detailed skin are single pixels
    if (from < index_size_) index_[static_cast<std::size_t>(from)] = current_;
    if (from < picture_size_) words_[static_cast<std::size_t>(from)] = word_;
    return;
  }
  if (from < index_size_) std::fill(index_.begin() + from, index_.begin() + std::min(to, index_size_), current_);
  if (from < picture_size_) std::fill(words_.begin() + from, words_.begin() + std::min(to, picture_size_), word_);
}

std::size_t Decoder::FeedAllLoaded(std::span<const std::uint8_t> data, std::size_t i, std::int64_t direct_end) {
  std::int16_t* const index = index_.data();
  std::uint32_t* const words = words_.data();
  const std::uint8_t* const bytes = data.data();
  const std::size_t n = data.size();
  std::int64_t pos = pos_;
  while (i < n && pos < direct_end) {
    const std::uint8_t b = bytes[i];
    if (b < 0xC0) {
      index[pos] = b;
      words[pos] = word_of_[b];
      ++pos;
      ++i;
      continue;
    }
    const std::int64_t count = b - 0xC0;
    if (i + 1 >= n || pos + count > direct_end) break;  // the general loop takes it from here
    const std::uint8_t v = bytes[i + 1];
    i += 2;
    const std::uint32_t word = word_of_[v];
    for (std::int64_t k = 0; k < count; ++k) {
      index[pos + k] = v;
      words[pos + k] = word;
    }
    pos += count;
  }
  // The current colour and index are not kept up to date here: with every entry loaded, each run
  // sets them before they are used.
  pos_ = pos;
  return i;
}

bool Decoder::Feed(std::span<const std::uint8_t> data) {
  std::size_t i = 0;
  const std::size_t n = data.size();
  if (pending_count_ >= 0 && i < n && pos_ < end_) {  // a count byte from the previous chunk
    Run(pending_count_, data[i++]);
    pending_count_ = -1;
  }
  // While the pixel position lies inside both destinations, single pixels are written directly.
  const std::int64_t direct_end = std::min({end_, index_size_, picture_size_});
  if (all_loaded_) i = FeedAllLoaded(data, i, direct_end);
  std::int16_t* const index = index_.data();
  std::uint32_t* const words = words_.data();
  while (i < n && pos_ < end_) {
    const std::uint8_t b = data[i++];
    std::int64_t count = 1;
    std::uint8_t v = b;
    if (b >= 0xC0) {
      if (i == n) {
        pending_count_ = b - 0xC0;  // its value byte starts the next chunk
        break;
      }
      count = b - 0xC0;
      v = data[i++];
    }
    if (pos_ + count > direct_end) {
      Run(count, v);
      continue;
    }
    if (palette_.Loaded[v]) {
      colour_ = palette_.Colour[v];
      word_ = (static_cast<std::uint32_t>(colour_) & 0xFFFFFFu) | 0xFF000000u;
      current_ = v;
    }
    // The run lies inside both destinations: written directly.
    for (std::int64_t k = 0; k < count; ++k) {
      index[pos_ + k] = current_;
      words[pos_ + k] = word_;
    }
    pos_ += count;
  }
  return pos_ < end_;
}

void Decoder::Finish() {
  if (pos_ >= end_) return;
  if (pending_count_ >= 0) {
    Run(pending_count_, 0);
    pending_count_ = -1;
  }
  // Zero bytes from here on: single pixels of value 0 up to the end position.
  if (pos_ < end_) Run(end_ - pos_, 0);
}

void DecodeFile(std::span<const std::uint8_t> file, const Geometry& g, const DecodePalette& palette,
                std::span<std::int16_t> index, std::span<std::uint32_t> words) {
  Decoder d(g, palette, index, words);
  if (file.size() > kHeaderSize + kTailSize) d.Feed(file.subspan(kHeaderSize, file.size() - kHeaderSize - kTailSize));
  d.Finish();
}

std::vector<std::uint8_t> Encode(const Header& header, std::span<const std::int16_t> index, std::int64_t width,
                                 std::int64_t height, std::span<const std::array<std::int32_t, 3>, 256> palette) {
  const std::int64_t pixels = std::max<std::int64_t>(width, 0) * SavedRows(header, height);
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::int64_t>(pixels, static_cast<std::int64_t>(index.size())));
  // Indices are 0..255; anything else is written by its low 8 bits, always as a valid pixel. The
  // file's exact size is counted first, so that no more memory than the file is ever taken.
  const std::int16_t* const in = index.data();
  std::size_t counted = 0;
  for (std::size_t i = 0; i < count; ++i) counted += static_cast<std::uint8_t>(in[i]) >= 192;
  std::vector<std::uint8_t> out(kHeaderSize + count + counted + kTailSize);
  std::copy(header.begin(), header.end(), out.begin());
  std::uint8_t* p = out.data() + kHeaderSize;
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = static_cast<std::uint8_t>(in[i]);
    *p = 0xC1;  // kept only in front of a value of 192 or more
    p += v >= 192;
    *p++ = v;
  }
  *p++ = kPaletteMarker;
  for (const auto& rgb : palette) {
    for (std::int32_t c : rgb) *p++ = static_cast<std::uint8_t>(c);
  }
  return out;
}

}  // namespace tessaly::pcx
