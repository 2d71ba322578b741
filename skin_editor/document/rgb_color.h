// Colours as the editor holds them: one 32-bit value, red in the low byte, then green, then blue
// (0x00BBGGRR). Reading a pixel outside a surface yields -1, which is no colour.
#pragma once

#include <cstdint>

namespace tessaly {

using RgbColor = std::int32_t;

inline constexpr RgbColor kNoPixel = -1;  // what a read outside a surface answers

// Components of a colour from 0 to 0xFFFFFF (red = value mod 256, green = (value AND 0xFF00FF00) / 256,
// blue = (value AND 0xFF0000) / 65536). For such colours these are exactly its three bytes.
constexpr int RedOf(RgbColor c) { return c % 256; }
constexpr int GreenOf(RgbColor c) { return (c & 0xFF00) / 256; }
constexpr int BlueOf(RgbColor c) { return (c & 0xFF0000) / 65536; }

// Plain composition of whole components 0..255 (no rounding or clamping needed).
constexpr RgbColor MakeRgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Rounds to the nearest integer, an exact half going to the even neighbour.
double RoundHalfEven(double v);

// Composes a colour after a computation: each component is rounded half to even, a component above
// 255 becomes 255 and one below 0 becomes 0, then red + 256 * green + 65536 * blue.
RgbColor ComposeColor(double red, double green, double blue);

}  // namespace tessaly
