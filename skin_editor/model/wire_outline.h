// The outlines of a model's triangles in skin space: for every triangle whose three indices name
// texture coordinates, its sides A-B, B-C and C-A, each end scaled and rounded half to even.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/rgb_color.h"
#include "formats/md2.h"

namespace tessaly {

// Calls line(x1, y1, x2, y2) for the three sides of each of the first num_tris triangles (at most
// as many as tris holds) that can be drawn; a triangle with an index outside st is skipped.
template <typename LineFn>
void ForEachOutline(std::int32_t num_tris, const std::vector<WireTriangle>& tris, const std::vector<WireTexCoord>& st,
                    double scale, LineFn line) {
  const std::size_t count = num_tris > 0 ? static_cast<std::size_t>(num_tris) : 0;
  const std::size_t n = std::min(count, tris.size());
  const std::size_t points = st.size();
  auto valid = [&](std::int16_t i) { return i >= 0 && static_cast<std::size_t>(i) < points; };
  auto at = [&](std::int16_t i, double& x, double& y) {
    x = RoundHalfEven(st[static_cast<std::size_t>(i)].S * scale);
    y = RoundHalfEven(st[static_cast<std::size_t>(i)].T * scale);
  };
  for (std::size_t t = 0; t < n; ++t) {
    const WireTriangle& tri = tris[t];
    if (!valid(tri.A) || !valid(tri.B) || !valid(tri.C)) continue;
    double ax, ay, bx, by, cx, cy;
    at(tri.A, ax, ay);
    at(tri.B, bx, by);
    at(tri.C, cx, cy);
    line(ax, ay, bx, by);
    line(bx, by, cx, cy);
    line(cx, cy, ax, ay);
  }
}

}  // namespace tessaly
