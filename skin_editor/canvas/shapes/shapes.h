// The geometry of the drawing tools, on plain integer pixel grids: the pixels of a line, of an
// ellipse (outline or filled) inside a box, of a 4-connected flood-fill region, and the pixels a
// joined stroke adds from one pointer position to the next. Nothing here touches the editor state:
// the tools hand these pixels to the one pixel writer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace tessaly::shapes {

struct Point {
  std::int64_t X = 0, Y = 0;
  bool operator==(const Point&) const = default;
};

// One row's run of pixels, X0 to X1 inclusive (X0 <= X1).
struct Span {
  std::int64_t Y = 0, X0 = 0, X1 = 0;
  bool operator==(const Span&) const = default;
};

// The pixels of the line from a to b, both ends included, each once, in order from a. Along the
// longer axis every column (or row) gets one pixel; across it the pixel at step i of n is
// a + i * d / n rounded to the nearest, halves away from a.
std::vector<Point> LinePixels(Point a, Point b);

// The same pixels without a list: calls visit(x, y) for each, in order.
template <typename Visit>
void ForEachLinePixel(Point a, Point b, Visit&& visit) {
  const std::int64_t dx = b.X - a.X, dy = b.Y - a.Y;
  const std::int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const std::int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const bool along_x = ax >= ay;
  const std::int64_t n = along_x ? ax : ay, m = along_x ? ay : ax;
  // minor(i) = floor((2 i m + n) / 2n): the error e = 2 i m + n - 2 n minor stays in [0, 2n).
  std::int64_t e = n, minor = 0;
  for (std::int64_t i = 0; i <= n; ++i) {
    if (along_x)
      visit(a.X + sx * i, a.Y + sy * minor);
    else
      visit(a.X + sx * minor, a.Y + sy * i);
    e += 2 * m;
    if (e >= 2 * n) {
      e -= 2 * n;
      ++minor;
    }
  }
}

// The pixels of LinePixels(a, b) that lie inside the box lo..hi (both corners included), in the same
// order, costing only the pixels inside: a line from far outside the box (a pointer far off the
// skin) is cut to it first.
template <typename Visit>
void ForEachLinePixelInside(Point a, Point b, Point lo, Point hi, Visit&& visit) {
  using Wide = __int128;
  const std::int64_t dx = b.X - a.X, dy = b.Y - a.Y;
  const std::int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const std::int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const bool along_x = ax >= ay;
  const std::int64_t n = along_x ? ax : ay, m = along_x ? ay : ax;
  const std::int64_t major0 = along_x ? a.X : a.Y, minor0 = along_x ? a.Y : a.X;
  const std::int64_t smaj = along_x ? sx : sy, smin = along_x ? sy : sx;
  const std::int64_t lo_maj = along_x ? lo.X : lo.Y, hi_maj = along_x ? hi.X : hi.Y;
  const std::int64_t lo_min = along_x ? lo.Y : lo.X, hi_min = along_x ? hi.Y : hi.X;
  // Steps whose major coordinate major0 + smaj * i lies in the box.
  Wide i0 = smaj > 0 ? Wide{lo_maj} - major0 : Wide{major0} - hi_maj;
  Wide i1 = smaj > 0 ? Wide{hi_maj} - major0 : Wide{major0} - lo_maj;
  // Steps whose minor offset k = minor(i) gives a coordinate minor0 + smin * k in the box.
  const Wide k0 = smin > 0 ? Wide{lo_min} - minor0 : Wide{minor0} - hi_min;
  const Wide k1 = smin > 0 ? Wide{hi_min} - minor0 : Wide{minor0} - lo_min;
  if (k1 < 0 || k0 > k1) return;
  auto ceil_div = [](Wide p, Wide q) { return p >= 0 ? (p + q - 1) / q : -((-p) / q); };
  if (m == 0) {
    if (k0 > 0) return;  // the minor offset stays 0
  } else {
    // minor(i) = floor((2 i m + n) / 2n): >= k0 from i = ceil((2n k0 - n) / 2m), <= k1 up to
    // i = ceil((2n (k1 + 1) - n) / 2m) - 1.
    if (k0 > 0) i0 = std::max(i0, ceil_div(2 * Wide{n} * k0 - n, 2 * Wide{m}));
    i1 = std::min(i1, ceil_div(2 * Wide{n} * (k1 + 1) - n, 2 * Wide{m}) - 1);
  }
  i0 = std::max<Wide>(i0, 0);
  i1 = std::min<Wide>(i1, n);
  if (i0 > i1) return;
  const Wide start = 2 * i0 * Wide{m} + n;
  std::int64_t minor = n == 0 ? 0 : static_cast<std::int64_t>(start / (2 * Wide{n}));
  std::int64_t e = n == 0 ? 0 : static_cast<std::int64_t>(start % (2 * Wide{n}));
  for (std::int64_t i = static_cast<std::int64_t>(i0); i <= static_cast<std::int64_t>(i1); ++i) {
    const std::int64_t maj = major0 + smaj * i, min = minor0 + smin * minor;
    if (along_x)
      visit(maj, min);
    else
      visit(min, maj);
    e += 2 * m;
    if (e >= 2 * n) {
      e -= 2 * n;
      ++minor;
    }
  }
}

// A stroke joined up: the pixels of the line from the previous pointer position to the next one,
// without the previous position itself (it was painted by the event before).
template <typename Visit>
void ForEachJoinedPixel(Point from, Point to, Visit&& visit) {
  bool first = true;
  ForEachLinePixel(from, to, [&](std::int64_t x, std::int64_t y) {
    if (!first) visit(x, y);
    first = false;
  });
}

// The ellipse inside the box with corners a and b (inclusive, any order; each side at most 32768
// pixels). With W x H the box's size and (u, v) a pixel centre measured from the box's centre in
// half pixels (u = 2i + 1 - W for column i of the box), a pixel is inside when
// u^2 H^2 + v^2 W^2 <= W^2 H^2, or when it lies in the box's middle row(s) or column(s) (|u| <= 1
// or |v| <= 1), so that even a thin ellipse touches all four sides of its box.
// Filled: one span per row of the box, top to bottom.
std::vector<Span> EllipseSpans(Point a, Point b);
// Outline: the inside pixels with a 4-neighbour outside (or on the box's edge), each once, row by
// row from the top.
std::vector<Point> EllipseOutline(Point a, Point b);
// The largest box side an ellipse is drawn in; a larger box is cut down to it from its first corner.
inline constexpr std::int64_t kMaxEllipseSide = 32768;

// The 4-connected region of pixels that hold the same index as the seed, inside the width x height
// grid index (row by row, element y * width + x), as spans in no particular order. A seed outside
// the grid gives nothing. index must hold at least width * height elements.
std::vector<Span> FloodRegion(std::span<const std::int16_t> index, std::int64_t width, std::int64_t height,
                              Point seed);

// Which pixels of a width x height skin a stroke has painted, so that a joined stroke paints each
// pixel once however often the pointer crosses it. Begin costs what the previous stroke painted,
// not the skin's size (after the first stroke on a skin of that size).
class StrokeMarks {
 public:
  void Begin(std::int64_t width, std::int64_t height);
  // True the first time the stroke meets (x, y) inside the skin; false after that and outside it.
  bool First(std::int64_t x, std::int64_t y);
  std::size_t Count() const { return marked_.size(); }

 private:
  std::int64_t width_ = 0, height_ = 0;
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint64_t> marked_;  // pixel numbers marked, cleared at the next Begin
};

}  // namespace tessaly::shapes
