// Whole MD2 models for the 3D view's tests and benchmarks, written byte by byte: header, texture
// coordinates, triangles (vertex and texture-coordinate indices) and frames. Standard library only.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tessaly::fixtures {

struct Md2FrameParts {
  std::string Name;
  float Scale[3] = {1, 1, 1};
  float Translate[3] = {0, 0, 0};
  std::vector<std::array<std::uint8_t, 4>> Vertices;  // packed x, y, z, normal index
};
struct Md2FaceParts {
  std::int16_t Vertex[3];
  std::int16_t St[3];
};
struct Md2ModelParts {
  std::int32_t SkinWidth = 64, SkinHeight = 64;
  std::vector<std::array<std::int16_t, 2>> St;
  std::vector<Md2FaceParts> Faces;
  std::vector<Md2FrameParts> Frames;
};

// The file: a 68-byte header (ident, version 8, skin size, frame size, counts, offsets), then the
// texture coordinates, the triangles and the frames, in that order.
inline std::vector<std::uint8_t> Md2ModelFile(const Md2ModelParts& m) {
  const std::size_t xyz = m.Frames.empty() ? 0 : m.Frames.front().Vertices.size();
  const std::size_t frame_size = 40 + 4 * xyz;
  const std::size_t ofs_st = 68, ofs_tris = ofs_st + 4 * m.St.size(), ofs_frames = ofs_tris + 12 * m.Faces.size();
  const std::size_t end = ofs_frames + frame_size * m.Frames.size();
  std::vector<std::uint8_t> f(end, 0);
  auto put32 = [&](std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](std::size_t off, std::int16_t v) {
    f[off] = static_cast<std::uint8_t>(v & 0xFF);
    f[off + 1] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
  };
  f[0] = 'I', f[1] = 'D', f[2] = 'P', f[3] = '2';
  put32(4, 8);
  put32(8, static_cast<std::uint32_t>(m.SkinWidth));
  put32(12, static_cast<std::uint32_t>(m.SkinHeight));
  put32(16, static_cast<std::uint32_t>(frame_size));
  put32(24, static_cast<std::uint32_t>(xyz));
  put32(28, static_cast<std::uint32_t>(m.St.size()));
  put32(32, static_cast<std::uint32_t>(m.Faces.size()));
  put32(40, static_cast<std::uint32_t>(m.Frames.size()));
  put32(48, static_cast<std::uint32_t>(ofs_st));
  put32(52, static_cast<std::uint32_t>(ofs_tris));
  put32(56, static_cast<std::uint32_t>(ofs_frames));
  put32(64, static_cast<std::uint32_t>(end));
  for (std::size_t i = 0; i < m.St.size(); ++i)
    put16(ofs_st + 4 * i, m.St[i][0]), put16(ofs_st + 4 * i + 2, m.St[i][1]);
  for (std::size_t i = 0; i < m.Faces.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      put16(ofs_tris + 12 * i + 2 * k, m.Faces[i].Vertex[k]);
      put16(ofs_tris + 12 * i + 6 + 2 * k, m.Faces[i].St[k]);
    }
  for (std::size_t n = 0; n < m.Frames.size(); ++n) {
    const Md2FrameParts& fr = m.Frames[n];
    const std::size_t at = ofs_frames + n * frame_size;
    for (int k = 0; k < 3; ++k) {
      put32(at + 4 * k, std::bit_cast<std::uint32_t>(fr.Scale[k]));
      put32(at + 12 + 4 * k, std::bit_cast<std::uint32_t>(fr.Translate[k]));
    }
    std::memcpy(f.data() + at + 24, fr.Name.data(), std::min<std::size_t>(fr.Name.size(), 16));
    for (std::size_t v = 0; v < fr.Vertices.size() && v < xyz; ++v)
      std::memcpy(f.data() + at + 40 + 4 * v, fr.Vertices[v].data(), 4);
  }
  return f;
}

// A square facing the viewer of the default pose (in the model's plane x = 0, y and z from -64 to
// 63.5, screen right = +y, up = +z), wearing the whole skin: its top-left corner shows the centre
// of texel (0, 0), its bottom-right the centre of texel (w - 1, h - 1). Frame 1 ("shrunk") is the
// same square at half the size about its centre, so the two frames differ near the edges.
inline Md2ModelParts FacingSquare(std::int32_t skin_w, std::int32_t skin_h) {
  Md2ModelParts m;
  m.SkinWidth = skin_w, m.SkinHeight = skin_h;
  const auto w1 = static_cast<std::int16_t>(skin_w - 1), h1 = static_cast<std::int16_t>(skin_h - 1);
  m.St = {{0, 0}, {w1, 0}, {w1, h1}, {0, h1}};
  // Vertices: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
  m.Faces = {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {0, 2, 3}}};
  Md2FrameParts full{
      "stand01", {1, 0.5f, 0.5f}, {0, -64, -64}, {{0, 0, 255, 0}, {0, 255, 255, 0}, {0, 255, 0, 0}, {0, 0, 0, 0}}};
  Md2FrameParts half{"shrunk", {1, 0.25f, 0.25f}, {0, -32, -32}, full.Vertices};
  m.Frames = {full, half};
  return m;
}

// A closed tube of rings x columns quads (2 * rings * columns triangles) around the model's z
// axis, its radius swelling from frame to frame: a mesh of a realistic size for the benchmarks.
inline Md2ModelParts Tube(int rings, int columns, int frames, std::int32_t skin_w = 256, std::int32_t skin_h = 256) {
  Md2ModelParts m;
  m.SkinWidth = skin_w, m.SkinHeight = skin_h;
  const int ring_vertices = columns + 1;  // the seam's vertex twice, for its texture coordinate
  for (int r = 0; r <= rings; ++r)
    for (int c = 0; c <= columns; ++c)
      m.St.push_back(
          {static_cast<std::int16_t>(c * (skin_w - 1) / columns), static_cast<std::int16_t>(r * (skin_h - 1) / rings)});
  for (int r = 0; r < rings; ++r)
    for (int c = 0; c < columns; ++c) {
      const auto a = static_cast<std::int16_t>(r * ring_vertices + c), b = static_cast<std::int16_t>(a + 1),
                 d = static_cast<std::int16_t>(a + ring_vertices), e = static_cast<std::int16_t>(d + 1);
      m.Faces.push_back({{a, b, e}, {a, b, e}});
      m.Faces.push_back({{a, e, d}, {a, e, d}});
    }
  for (int f = 0; f < frames; ++f) {
    Md2FrameParts fr{"frame" + std::to_string(f), {0.5f, 0.5f, 0.5f}, {-64, -64, -64}, {}};
    const double swell = 0.6 + 0.3 * f / std::max(frames - 1, 1);
    for (int r = 0; r <= rings; ++r)
      for (int c = 0; c <= columns; ++c) {
        const double t = 2 * 3.14159265358979 * c / columns;
        auto pack = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
        fr.Vertices.push_back({pack(127.5 + 127.5 * swell * std::cos(t)), pack(127.5 + 127.5 * swell * std::sin(t)),
                               pack(255.0 * r / rings), 0});
      }
    m.Frames.push_back(fr);
  }
  return m;
}

}  // namespace tessaly::fixtures
