/*
 * Implements the pixel surface: sizing, clipped drawing, stretched copies and line geometry. Line,
 * Box and FilledBox end in Plot, the one place where Mode is applied, while fills and copies write
 * whole words and ignore it. Resizing and picture transfers keep width_, height_ and pixels_ in
 * step, because pixel offsets are computed from width_. LineRaster decides which pixels a line
 * covers without needing a surface.
 */
#include "document/edit_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaly {

namespace {
// Rounds down rather than toward zero, so -0.5 becomes -1 and not column 0. The limits keep the
// cast to int defined.
int FloorToInt(double v) {
  if (!(v >= -2147483648.0)) return -1;  // far left, above, or NaN: outside any surface
  if (v >= 2147483647.0) return 2147483647;
  return static_cast<int>(std::floor(v));
}
int InnerFromTwips(double twips) {
  // The small addition keeps a quotient just below a whole number from losing a pixel; 100 twips
  // give 6.
  double px = std::floor(twips / kTwipsPerPixel + 1e-9);
  // The negated test also turns NaN into 0.
  if (!(px > 0)) return 0;
  if (px > 1 << 20) return 1 << 20;
  return static_cast<int>(px);
}
}  // namespace

void EditSurface::Resize(int width, int height, RgbColor fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  outer_width_ = width_ * kTwipsPerPixel;
  outer_height_ = height_ * kTwipsPerPixel;
  // The cast comes before the multiplication so that the product is not computed in int.
  pixels_.assign(static_cast<std::size_t>(width_) * height_, Word(fill));
}

RgbColor EditSurface::Point(double x, double y) const { return Pixel(FloorToInt(x), FloorToInt(y)); }

void EditSurface::Plot(int x, int y, RgbColor c) {
  if (!Contains(x, y)) return;
  std::uint32_t& w = pixels_[Offset(x, y)];
  // Inversion touches only the low 24 bits, leaving the top byte at 0xFF. With 0xFFFFFF, 0x123456
  // becomes 0xEDCBA9, and a second pass restores it.
  if (Mode == DrawMode::Copy)
    w = Word(c);
  else
    w ^= static_cast<std::uint32_t>(c) & 0xFFFFFFu;
}

// Expects x1 <= x2; reversed ends draw nothing.
void EditSurface::HorizontalSpan(int x1, int x2, int y, RgbColor c) {
  if (y < 0 || y >= height_) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width_ - 1);
  for (int x = x1; x <= x2; ++x) Plot(x, y, c);
}

void EditSurface::Line(int x1, int y1, int x2, int y2, RgbColor c) {
  LineRaster line{x1, y1, x2, y2};
  if (line.MajorX()) {
    int lo = std::max(std::min(x1, x2), 0), hi = std::min(std::max(x1, x2), width_ - 1);
    // Only the major axis is clipped beforehand. Clamping the minor value to -1 or height_ makes
    // it fit an int while keeping it outside, so Plot drops it.
    for (int x = lo; x <= hi; ++x) Plot(x, static_cast<int>(std::clamp<std::int64_t>(line.MinorAt(x), -1, height_)), c);
  } else {
    int lo = std::max(std::min(y1, y2), 0), hi = std::min(std::max(y1, y2), height_ - 1);
    for (int y = lo; y <= hi; ++y) Plot(static_cast<int>(std::clamp<std::int64_t>(line.MinorAt(y), -1, width_)), y, c);
  }
}

void EditSurface::Box(int x1, int y1, int x2, int y2, RgbColor c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  HorizontalSpan(x1, x2, y1, c);
  // A box one row high gets a single span; a second would undo the first in Invert mode. The sides
  // below skip the corner rows for the same reason.
  if (y2 > y1) HorizontalSpan(x1, x2, y2, c);
  for (int y = std::max(y1 + 1, 0); y <= std::min(y2 - 1, height_ - 1); ++y) {
    Plot(x1, y, c);
    if (x2 > x1) Plot(x2, y, c);
  }
}

void EditSurface::FilledBox(int x1, int y1, int x2, int y2, RgbColor c) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  for (int y = std::max(y1, 0); y <= std::min(y2, height_ - 1); ++y) HorizontalSpan(x1, x2, y, c);
}

void EditSurface::StretchFrom(const EditSurface& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
  // Also keeps the divisions by adw and adh below from dividing by zero.
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
  // Copy the source first when it is this very surface.
  EditSurface copy;
  const EditSurface* from = &src;
  if (&src == this) {
    copy.CopyPictureFrom(src);
    from = &copy;
  }
  const std::int64_t adw = std::llabs(dw), adh = std::llabs(dh), asw = std::llabs(sw), ash = std::llabs(sh);
  // A negative size moves the start back: dx = 10 with dw = -4 covers columns 6..9.
  const std::int64_t dest_x0 = dw > 0 ? dx : std::int64_t{dx} + dw;
  const std::int64_t dest_y0 = dh > 0 ? dy : std::int64_t{dy} + dh;
  const std::int64_t src_x0 = sw > 0 ? sx : std::int64_t{sx} + sw;
  const std::int64_t src_y0 = sh > 0 ? sy : std::int64_t{sy} + sh;
  // Two negative sizes cancel out, so only differing signs mirror.
  const bool mirror_x = (dw < 0) != (sw < 0);
  const bool mirror_y = (dh < 0) != (sh < 0);
  // Only the destination rows and columns that lie on this surface.
  const std::int64_t i_lo = std::max<std::int64_t>(0, -dest_x0), i_hi = std::min<std::int64_t>(adw, width_ - dest_x0);
  const std::int64_t j_lo = std::max<std::int64_t>(0, -dest_y0), j_hi = std::min<std::int64_t>(adh, height_ - dest_y0);
  if (i_lo >= i_hi || j_lo >= j_hi) return;
  // Source columns are worked out once and reused for every row; -1 marks a column outside the
  // source.
  std::vector<int> column(static_cast<std::size_t>(i_hi - i_lo));
  for (std::int64_t i = i_lo; i < i_hi; ++i) {
    // Stretching 2 columns onto 4 gives offsets 0, 0, 1, 1, or 1, 1, 0, 0 when mirrored.
    std::int64_t off = i * asw / adw;
    std::int64_t sxi = src_x0 + (mirror_x ? asw - 1 - off : off);
    column[static_cast<std::size_t>(i - i_lo)] = (sxi >= 0 && sxi < from->width_) ? static_cast<int>(sxi) : -1;
  }
  for (std::int64_t j = j_lo; j < j_hi; ++j) {
    std::int64_t off = j * ash / adh;
    std::int64_t syj = src_y0 + (mirror_y ? ash - 1 - off : off);
    if (syj < 0 || syj >= from->height_) continue;
    const std::uint32_t* srow = &from->pixels_[static_cast<std::size_t>(syj) * from->width_];
    std::uint32_t* drow = &pixels_[static_cast<std::size_t>(dest_y0 + j) * width_ + static_cast<std::size_t>(dest_x0)];
    for (std::int64_t i = i_lo; i < i_hi; ++i) {
      int c = column[static_cast<std::size_t>(i - i_lo)];
      if (c >= 0) drow[i] = srow[c];
    }
  }
}

void EditSurface::CopyPictureFrom(const EditSurface& src) {
  if (&src == this) return;
  width_ = src.width_;
  height_ = src.height_;
  outer_width_ = width_ * kTwipsPerPixel;
  outer_height_ = height_ * kTwipsPerPixel;
  pixels_ = src.pixels_;
}

void EditSurface::TakePictureFrom(EditSurface& src) {
  // Without this check, taking from itself would leave the surface empty.
  if (&src == this) return;
  width_ = src.width_;
  height_ = src.height_;
  outer_width_ = width_ * kTwipsPerPixel;
  outer_height_ = height_ * kTwipsPerPixel;
  pixels_ = std::move(src.pixels_);
  // A moved-from vector has unspecified contents, so an empty one is assigned to match the 0 x 0
  // size.
  src.pixels_ = std::vector<std::uint32_t>();
  src.width_ = src.height_ = 0;
  src.outer_width_ = src.outer_height_ = 0;
}

void EditSurface::Fill(RgbColor c) { std::fill(pixels_.begin(), pixels_.end(), Word(c)); }

void EditSurface::SetOuterSize(double width_twips, double height_twips) {
  int w = InnerFromTwips(width_twips), h = InnerFromTwips(height_twips);
  // Built separately because the copy still needs the old width_ to find its source pixels.
  std::vector<std::uint32_t> next(static_cast<std::size_t>(w) * h, Word(BackColor));
  for (int y = 0; y < std::min(h, height_); ++y)
    for (int x = 0; x < std::min(w, width_); ++x) next[static_cast<std::size_t>(y) * w + x] = pixels_[Offset(x, y)];
  pixels_ = std::move(next);
  width_ = w;
  height_ = h;
  // The outer size is stored as given, not rounded to whole pixels: 100 twips stay 100 although
  // the width is 6.
  outer_width_ = width_twips;
  outer_height_ = height_twips;
}

// An exact diagonal counts as x-major.
bool LineRaster::MajorX() const { return std::llabs(x2 - x1) >= std::llabs(y2 - y1); }

std::int64_t LineRaster::Steps() const { return std::max(std::llabs(x2 - x1), std::llabs(y2 - y1)); }

std::int64_t LineRaster::MinorAt(std::int64_t m) const {
  const std::int64_t n = Steps();
  const bool mx = MajorX();
  const std::int64_t start = mx ? x1 : y1;
  const std::int64_t minor0 = mx ? y1 : x1;
  const std::int64_t d = mx ? (y2 - y1) : (x2 - x1);
  // Both ends coincide, and the division below would have a zero divisor.
  if (n == 0) return minor0;
  const std::int64_t i = std::llabs(m - start);
  // 128-bit: canvas coordinates of a zoomed wireframe may be large.
  const __int128 num = __int128{2} * i * d + n, den = __int128{2} * n;
  // Computes floor(i * d / n + 1/2). From (0, 0) to (4, 2), step 1 gives 8 / 8 = 1, so the half
  // rounds up.
  __int128 q = num / den;
  // Division truncates toward zero, so a negative inexact quotient is lowered by one: with d = -2,
  // n = 4, i = 2, -4 / 8 gives 0 and then -1.
  if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
  return minor0 + static_cast<std::int64_t>(q);
}

bool LineRaster::Covers(std::int64_t x, std::int64_t y) const {
  if (MajorX()) {
    // The range is tested first because MinorAt uses the distance from the start, which would
    // mirror points lying before it.
    if (x < std::min(x1, x2) || x > std::max(x1, x2)) return false;
    return MinorAt(x) == y;
  }
  if (y < std::min(y1, y2) || y > std::max(y1, y2)) return false;
  return MinorAt(y) == x;
}

}  // namespace tessaly
