// EditSurface: a raster of RgbColor pixels used by the editor as a picture box (picture1, Picture4,
// Picture6, Picture2, Picture3 ...).
//
// Pixel memory: one 32-bit word per pixel, rows back to back (stride = width * 4 bytes). A word holds
// the colour 0x00BBGGRR with 0xFF in its top byte, so that in memory (little-endian) each pixel reads
// R, G, B, 0xFF: the buffer can be wrapped zero-copy as a QImage of Format_RGBX8888
// (QImage(Bits(), Width(), Height(), StrideBytes(), QImage::Format_RGBX8888)).
// Every read masks the top byte off, so callers only ever see RgbColor values 0..0xFFFFFF or -1.
//
// Geometry: the inner size is in pixels; position and outer size are in twips (15 twips per pixel),
// kept for the window layout. The surfaces are borderless: Resize() sets the outer size to the inner
// size times 15; SetOuterSize() sets the inner size to the outer size divided by 15, rounded down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/rgb_color.h"

namespace tessaly {

inline constexpr double kTwipsPerPixel = 15.0;

enum class DrawMode {
  Copy,    // the colour replaces the pixels
  Invert,  // each pixel is XOR-combined with the colour: drawing a figure twice restores the pixels
};

class EditSurface {
 public:
  EditSurface() = default;
  EditSurface(int width, int height, RgbColor fill = 0) { Resize(width, height, fill); }

  // Gives the surface a new inner size and fills it (its picture is replaced). Sizes below 0 count
  // as 0. The outer size follows (width * 15, height * 15 twips).
  void Resize(int width, int height, RgbColor fill = 0);

  // Inner size in pixels (the ScaleWidth and ScaleHeight of a picture box).
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Reads the colour of pixel (floor(x), floor(y)); -1 outside the inner area.
  RgbColor Point(double x, double y) const;
  // The same for whole coordinates (no conversion).
  RgbColor Pixel(int x, int y) const {
    return Contains(x, y) ? static_cast<RgbColor>(pixels_[Offset(x, y)] & 0xFFFFFFu) : kNoPixel;
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Sets one pixel in copy mode; points outside are ignored.
  void PSet(int x, int y, RgbColor c) {
    if (Contains(x, y)) pixels_[Offset(x, y)] = Word(c);
  }

  // Line, box outline and filled box honour Mode. A line covers both end points (every pixel once);
  // a box covers the rectangle between the two corners, both included, whatever their order; the
  // outline covers each border pixel exactly once (so an inverted outline drawn twice restores).
  // Parts outside the surface are clipped.
  void Line(int x1, int y1, int x2, int y2, RgbColor c);
  void Box(int x1, int y1, int x2, int y2, RgbColor c);
  void FilledBox(int x1, int y1, int x2, int y2, RgbColor c);
  DrawMode Mode = DrawMode::Copy;

  // Stretched copy (PaintPicture): the source rectangle (sx, sy, sw, sh) of src is copied onto the
  // destination rectangle (dx, dy, dw, dh) of this surface, nearest-pixel sampling
  // (source column = sx + floor(i * sw / dw)). A negative dw or sw mirrors horizontally, a negative dh
  // or sh vertically; the rectangle then extends to the left of (above) dx/dy: it covers
  // dx + dw .. dx - 1. Source pixels outside src are not copied. Always copy mode.
  void StretchFrom(const EditSurface& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);
  // The whole of src stretched over the whole of this surface.
  void StretchFrom(const EditSurface& src) { StretchFrom(src, 0, 0, width_, height_, 0, 0, src.width_, src.height_); }
  // Makes this surface's picture a copy of src's (size included).
  void CopyPictureFrom(const EditSurface& src);
  // Makes src's picture this surface's (size included) without copying it; src is left empty
  // (0 x 0) and this surface's old picture is released.
  void TakePictureFrom(EditSurface& src);

  // Fills the whole surface with the background colour.
  void Clear() { Fill(BackColor); }
  void Fill(RgbColor c);
  RgbColor BackColor = 0;

  // Window layout in twips.
  double Left = 0, Top = 0;
  double OuterWidth() const { return outer_width_; }
  double OuterHeight() const { return outer_height_; }
  // Sets the outer size; the inner size becomes floor(outer / 15). The picture is kept where it
  // still fits, new pixels take BackColor.
  void SetOuterSize(double width_twips, double height_twips);
  bool Visible = true;

  // Raw pixel memory for the window (see the top of this file).
  const std::uint32_t* Bits() const { return pixels_.data(); }
  std::uint32_t* Bits() { return pixels_.data(); }
  std::size_t StrideBytes() const { return static_cast<std::size_t>(width_) * 4; }

  static constexpr std::uint32_t Word(RgbColor c) { return (static_cast<std::uint32_t>(c) & 0xFFFFFFu) | 0xFF000000u; }

 private:
  std::size_t Offset(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  void Plot(int x, int y, RgbColor c);  // honours Mode, clipped
  void HorizontalSpan(int x1, int x2, int y, RgbColor c);

  int width_ = 0, height_ = 0;
  double outer_width_ = 0, outer_height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Points of the straight line from (x1, y1) to (x2, y2), both ends included, each once. The line
// steps along its longer axis; the other coordinate at step i of n is the start plus
// round(i * d / n), halves rounded up. Exposed so that every surface draws the same pixels and the
// canvas overlay can test a single pixel in constant time.
struct LineRaster {
  std::int64_t x1, y1, x2, y2;
  bool MajorX() const;
  std::int64_t Steps() const;  // n: number of points - 1
  // Minor coordinate at major coordinate m (which must lie on the line's major range).
  std::int64_t MinorAt(std::int64_t m) const;
  bool Covers(std::int64_t x, std::int64_t y) const;
};

}  // namespace tessaly
