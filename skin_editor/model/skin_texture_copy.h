// What the 3D view last sent to the graphics card of the skin and its palette, and what changed
// since: every skin change (a stroke, a rectangle, an effect, an undo, a load) is found by
// comparing the skin's indices with this copy, so no command has to report what it touched, and
// only the rectangle that holds the changes goes to the card.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tessaly {

struct TexelRect {
  int X = 0, Y = 0, W = 0, H = 0;
  bool Empty() const { return W <= 0 || H <= 0; }
  bool operator==(const TexelRect&) const = default;
};

class SkinTextureCopy {
 public:
  // Brings the copy in line with a width x height skin whose index of pixel (x, y) is
  // indices[y * width + x] (values outside 0..255 are held at the nearest end). Returns the
  // bounding rectangle of the pixels that differ from the copy; the whole skin when its size
  // changed or nothing was copied yet (SizeChanged() then tells the two apart); empty when nothing
  // changed. indices must hold at least width * height elements.
  TexelRect Update(std::span<const std::int16_t> indices, int width, int height);
  // True after an Update that found a new size (the texture must be made anew, not patched).
  bool SizeChanged() const { return size_changed_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The rectangle's indices, row after row without gaps, as the card takes a sub-image.
  std::vector<std::uint8_t> Rows(const TexelRect& r) const;
  const std::vector<std::uint8_t>& Indices() const { return copy_; }

  // The palette as 256 RGB triples (components held inside 0..255). True when it differs from the
  // one copied last (or none was copied yet); the copy then holds the new one.
  bool UpdatePalette(const std::array<std::uint8_t, 768>& rgb);
  const std::array<std::uint8_t, 768>& Palette() const { return palette_; }

  // Forgets everything: the next Update sends the whole skin, the next UpdatePalette the palette.
  void Forget();

 private:
  int width_ = -1, height_ = -1;
  bool size_changed_ = false;
  bool have_palette_ = false;
  std::vector<std::uint8_t> copy_;  // what the card holds: one byte per texel
  std::vector<std::int16_t> raw_;   // the indices as last seen, compared row by row (memcmp)
  std::array<std::uint8_t, 768> palette_{};
};

}  // namespace tessaly
