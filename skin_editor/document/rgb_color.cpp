/*
 * Rounds computed colour components, limits them to 0..255 and packs them into one value.
 */
#include "document/rgb_color.h"

#include <cmath>

namespace tessaly {

double RoundHalfEven(double v) {
  double f = std::floor(v);
  double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  // Exactly half: 10.5 has the even floor 10 and stays there, 11.5 goes up to 12.
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

namespace {
int Component(double v) {
  double r = RoundHalfEven(v);
  if (!(r > 0)) return 0;  // also NaN
  if (r > 255) return 255;
  return static_cast<int>(r);
}
}  // namespace

RgbColor ComposeColor(double red, double green, double blue) {
  return MakeRgb(Component(red), Component(green), Component(blue));
}

}  // namespace tessaly
