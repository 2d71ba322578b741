// Files for the skin editor's tests and benchmarks, generated on the fly: PCX skins written the way
// other paint programs write them (runs compressed, bytes per line = width), palettes and MD2
// models, and the one temporary directory helper. Standard library and GoogleTest only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/rgb_color.h"

namespace tessaly::fixtures {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void WriteText(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary);
  out << s;
}

// A fresh empty directory that exists for one test (named after it) or one benchmark (named by
// the tag), removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir() : TempDir(CurrentTestName()) {}
  explicit TempDir(const std::string& tag) {
    path_ = fs::temp_directory_path() / ("tessaly_" + std::to_string(::getpid()) + "_" + tag);
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path operator/(const std::string& name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

 private:
  static std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "_" + info->name() : std::string("run");
  }
  fs::path path_;
};

// A palette whose entries all differ: entry n = (n, 255 - n, 3n mod 256) ...
inline std::array<std::array<std::uint8_t, 3>, 256> RampPalette(int seed = 0) {
  std::array<std::array<std::uint8_t, 3>, 256> p{};
  for (int n = 0; n < 256; ++n)
    p[n] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(255 - n),
            static_cast<std::uint8_t>((3 * n + seed) % 256)};
  return p;
}

inline Bytes PaletteBytes(const std::array<std::array<std::uint8_t, 3>, 256>& p) {
  Bytes b;
  for (const auto& c : p) b.insert(b.end(), c.begin(), c.end());
  return b;
}

inline RgbColor ColourOf(const std::array<std::uint8_t, 3>& c) { return c[0] + 256 * c[1] + 65536 * c[2]; }

// A PCX file of an image of width x (ymax + 1) pixels (indices row by row), written with runs
// (up to 63, across rows as this editor reads them) and a full header.
inline Bytes PcxFile(int width, int ymax, const std::vector<std::uint8_t>& pixels,
                     const std::array<std::array<std::uint8_t, 3>, 256>& palette) {
  Bytes f(128, 0);
  f[0] = 10, f[1] = 5, f[2] = 1, f[3] = 8;
  f[8] = static_cast<std::uint8_t>((width - 1) & 0xFF);
  f[9] = static_cast<std::uint8_t>(((width - 1) >> 8) & 0xFF);
  f[10] = static_cast<std::uint8_t>(ymax & 0xFF);
  f[11] = static_cast<std::uint8_t>((ymax >> 8) & 0xFF);
  f[12] = 72, f[14] = 72;
  f[65] = 1;
  f[66] = static_cast<std::uint8_t>(width & 0xFF);
  f[67] = static_cast<std::uint8_t>((width >> 8) & 0xFF);
  f[68] = 1;
  f[70] = 0xAB;  // a filler byte that a save must carry along
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t run = 1;
    while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 63) ++run;
    if (run > 1 || pixels[i] >= 0xC0) f.push_back(static_cast<std::uint8_t>(0xC0 + run));
    f.push_back(pixels[i]);
    i += run;
  }
  f.push_back(12);
  const Bytes pal = PaletteBytes(palette);
  f.insert(f.end(), pal.begin(), pal.end());
  return f;
}

// A pattern of indices covering the whole range (runs, values of 192 and more).
inline std::vector<std::uint8_t> PatternPixels(int width, int height) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>((x / 3 + 7 * y) % 256);
  return p;
}

struct Md2Tri {
  std::int16_t A, B, C;
};
struct Md2St {
  std::int16_t S, T;
};

// An MD2 file: header with the skin size, counts and offsets; the texture coordinates, then the
// triangles (vertex indices 900, 901, 902 in bytes 0..5 so that a reader taking them is caught).
inline Bytes Md2File(std::int32_t skin_w, std::int32_t skin_h, const std::vector<Md2St>& st,
                     const std::vector<Md2Tri>& tris) {
  Bytes f(68, 0);
  auto put32 = [&](std::size_t off, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      f[off + i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  auto push16 = [&](std::int16_t v) {
    f.push_back(static_cast<std::uint8_t>(v & 0xFF));
    f.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF));
  };
  f[0] = 'I', f[1] = 'D', f[2] = 'P', f[3] = '2';
  put32(4, 8);
  put32(8, skin_w);
  put32(12, skin_h);
  put32(28, static_cast<std::int32_t>(st.size()));
  put32(32, static_cast<std::int32_t>(tris.size()));
  put32(48, 68);
  put32(52, static_cast<std::int32_t>(68 + 4 * st.size()));
  for (const Md2St& s : st) push16(s.S), push16(s.T);
  for (const Md2Tri& t : tris) {
    push16(900), push16(901), push16(902);
    push16(t.A), push16(t.B), push16(t.C);
  }
  return f;
}

inline void Put32(Bytes& f, std::size_t off, std::int32_t v) {
  for (int i = 0; i < 4; ++i) f[off + i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

}  // namespace tessaly::fixtures
