// The per-channel rules of the area filters and brushes, in integer forms that give exactly the
// values of the floating-point formulas followed by the composition's rounding (nearest integer,
// halves to even) and its cap at 255. Every argument is a channel value 0..255 unless it says
// otherwise; every result is the component that goes into the composed colour.
#pragma once

#include <cstdint>

#include "document/rgb_color.h"

namespace tessaly::kernels {

// Box blur: the sum of nine cells (0..2295) divided by 9 and rounded; a sum never lies exactly
// halfway, so round(s / 9) = floor((2s + 9) / 18).
constexpr int BlurOf(int sum9) { return (2 * sum9 + 9) / 18; }

// Sharpen against the cell one row up and one column left: v + 0.5 (v - n), held to 0..255, then
// rounded. With t = 3v - n that is t / 2 for t held to 0..510, an odd t being a half that goes to
// the even neighbour.
constexpr int SharpenOf(int v, int n) {
  int t = 3 * v - n;
  if (t < 0) t = 0;
  if (t > 510) t = 510;
  const int q = t >> 1;
  return (t & 1) && (q & 1) ? q + 1 : q;
}

// Emboss against the cell one row down and one column right: |v - n + 128|, capped at 255 by the
// composition.
constexpr int EmbossOf(int v, int n) {
  const int d = v - n + 128;
  const int a = d < 0 ? -d : d;
  return a > 255 ? 255 : a;
}

// Lighten: v + 12.75 (255 / 20), capped at 255; the fraction .75 always rounds up.
constexpr int LightenOf(int v) { return v + 13 > 255 ? 255 : v + 13; }

// Tint: v + c / tint, in double precision, capped at 255 and rounded (halves to even); c is the
// current colour's component (any value), tint the divisor 1..5.
inline int TintOf(int v, double c, int tint) {
  double value = v + c / tint;
  if (value > 255) value = 255;
  const double r = RoundHalfEven(value);
  return r > 0 ? static_cast<int>(r) : 0;
}

// Diffuse: the source coordinate for coordinate p and one uniform draw u in [0, 1). The offset
// u * 4 - 2 is formed in single precision, and p + offset is rounded to the nearest integer, halves
// to even: an offset of -0.5 reads row 4 both from row 4 and from row 5. A draw outside [0, 1)
// counts as the nearest end, so the source is always within two of p.
inline std::int64_t DiffuseSource(std::int64_t p, float u) {
  float offset = u * 4.0f - 2.0f;
  if (!(offset >= -2.0f)) offset = -2.0f;  // also NaN
  if (!(offset <= 2.0f)) offset = 2.0f;
  // p + offset = (p + k) + d with k = floor(offset), 0 <= d < 1; without branches, the draws being
  // random.
  int k = static_cast<int>(offset);
  k -= static_cast<int>(offset < static_cast<float>(k));
  const double d = static_cast<double>(offset) - k;
  const std::int64_t q = p + k;
  return q + (static_cast<int>(d > 0.5) | (static_cast<int>(d == 0.5) & static_cast<int>(q & 1)));
}

}  // namespace tessaly::kernels
