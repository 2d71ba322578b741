#include "canvas/shapes/shapes.h"

#include <algorithm>
#include <cmath>

namespace tessaly::shapes {

std::vector<Point> LinePixels(Point a, Point b) {
  std::vector<Point> out;
  const std::int64_t dx = b.X - a.X, dy = b.Y - a.Y;
  out.reserve(static_cast<std::size_t>(std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) + 1));
  ForEachLinePixel(a, b, [&](std::int64_t x, std::int64_t y) { out.push_back({x, y}); });
  return out;
}

namespace {

struct Box {
  std::int64_t Left, Top, W, H;
};

Box BoxOf(Point a, Point b) {
  const std::int64_t left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
  const std::int64_t w = std::min(std::max(a.X, b.X) - left + 1, kMaxEllipseSide);
  const std::int64_t h = std::min(std::max(a.Y, b.Y) - top + 1, kMaxEllipseSide);
  return {left, top, w, h};
}

// Half the width, in half pixels from the box's centre, of row j's run: the largest u of the
// row's parity (u = 2i + 1 - W) that is inside. Always at least the middle column(s).
std::int64_t HalfRun(const Box& b, std::int64_t j) {
  const std::int64_t W = b.W, H = b.H;
  const std::int64_t v = 2 * j + 1 - H;
  if (v >= -1 && v <= 1) return W - 1;  // the middle row(s): the whole width
  const std::int64_t middle = (W - 1) % 2;  // the smallest u of this parity: 0 or 1
  // u^2 H^2 <= W^2 (H^2 - v^2)
  const std::int64_t room = W * W * (H * H - v * v);
  if (room < 0) return middle;
  std::int64_t u = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(room)) / H);
  while (u > 0 && u * u * H * H > room) --u;
  while ((u + 1) * (u + 1) * H * H <= room) ++u;
  if ((u - middle) % 2 != 0) --u;  // down to the row's parity
  return std::max(u, middle);
}

}  // namespace

std::vector<Span> EllipseSpans(Point a, Point b) {
  const Box box = BoxOf(a, b);
  std::vector<Span> out;
  out.reserve(static_cast<std::size_t>(box.H));
  for (std::int64_t j = 0; j < box.H; ++j) {
    const std::int64_t u = HalfRun(box, j);
    out.push_back({box.Top + j, box.Left + (box.W - 1 - u) / 2, box.Left + (box.W - 1 + u) / 2});
  }
  return out;
}

std::vector<Point> EllipseOutline(Point a, Point b) {
  const std::vector<Span> rows = EllipseSpans(a, b);
  std::vector<Point> out;
  for (std::size_t j = 0; j < rows.size(); ++j) {
    const Span& r = rows[j];
    // The pixels whose four neighbours are all inside: inside the rows above and below, and not
    // at the ends of their own row. The runs share one centre, so this is one run.
    std::int64_t in0 = r.X0 + 1, in1 = r.X1 - 1;
    if (j == 0 || j + 1 == rows.size()) {
      in0 = 1, in1 = 0;  // the box's top and bottom rows: all outline
    } else {
      in0 = std::max({in0, rows[j - 1].X0, rows[j + 1].X0});
      in1 = std::min({in1, rows[j - 1].X1, rows[j + 1].X1});
    }
    for (std::int64_t x = r.X0; x <= r.X1; ++x) {
      if (x >= in0 && x <= in1) {
        x = in1;
        continue;
      }
      out.push_back({x, r.Y});
    }
  }
  return out;
}

namespace {

// Pixels already taken by a flood fill, one bit each.
class Taken {
 public:
  explicit Taken(std::int64_t pixels) : bits_(static_cast<std::size_t>((pixels + 63) / 64), 0) {}
  bool Has(std::int64_t p) const { return bits_[static_cast<std::size_t>(p >> 6)] >> (p & 63) & 1; }
  // Whether the whole 64-pixel word holding p is taken (a run of taken pixels is then skipped).
  bool WordFull(std::int64_t p) const { return bits_[static_cast<std::size_t>(p >> 6)] == ~0ull; }
  // The 64 pixels' bits of the word holding p (pixel p is bit p & 63).
  std::uint64_t Word(std::int64_t p) const { return bits_[static_cast<std::size_t>(p >> 6)]; }
  void Mark(std::int64_t p0, std::int64_t p1) {  // p0 .. p1 inclusive
    for (std::int64_t p = p0; p <= p1;) {
      const std::int64_t bit = p & 63;
      const std::int64_t n = std::min<std::int64_t>(64 - bit, p1 - p + 1);
      const std::uint64_t mask = n == 64 ? ~0ull : ((1ull << n) - 1) << bit;
      bits_[static_cast<std::size_t>(p >> 6)] |= mask;
      p += n;
    }
  }

 private:
  std::vector<std::uint64_t> bits_;
};

}  // namespace

std::vector<Span> FloodRegion(std::span<const std::int16_t> index, std::int64_t width, std::int64_t height,
                              Point seed) {
  std::vector<Span> out;
  if (width <= 0 || height <= 0 || seed.X < 0 || seed.Y < 0 || seed.X >= width || seed.Y >= height) return out;
  if (static_cast<std::int64_t>(index.size()) < width * height) return out;
  const std::int16_t* const grid = index.data();
  const std::int16_t target = grid[seed.Y * width + seed.X];
  Taken taken(width * height);
  auto open = [&](std::int64_t p) { return grid[p] == target && !taken.Has(p); };
  // The first pixel from p on (before end) that is not open, or end. Word by word: where no pixel
  // of a word is taken yet, only the indices are compared.
  auto open_until = [&](std::int64_t p, std::int64_t end) {
    while (p < end) {
      const std::int64_t word_end = std::min(end, (p | 63) + 1);
      const std::uint64_t bits = taken.Word(p);
      if (bits == 0) {
        while (p < word_end && grid[p] == target) ++p;
      } else {
        while (p < word_end && grid[p] == target && !(bits >> (p & 63) & 1)) ++p;
      }
      if (p < word_end) return p;
    }
    return p;
  };
  // The same leftwards: the first pixel from p down (not below begin) that is not open, or begin - 1.
  auto open_down_to = [&](std::int64_t p, std::int64_t begin) {
    while (p >= begin) {
      const std::int64_t word_begin = std::max(begin, p & ~std::int64_t{63});
      const std::uint64_t bits = taken.Word(p);
      if (bits == 0) {
        while (p >= word_begin && grid[p] == target) --p;
      } else {
        while (p >= word_begin && grid[p] == target && !(bits >> (p & 63) & 1)) --p;
      }
      if (p >= word_begin) return p;
    }
    return p;
  };
  std::vector<Point> todo{seed};
  while (!todo.empty()) {
    const Point s = todo.back();
    todo.pop_back();
    const std::int64_t row = s.Y * width;
    if (!open(row + s.X)) continue;
    const std::int64_t x0 = open_down_to(row + s.X - 1, row) + 1 - row;
    const std::int64_t x1 = open_until(row + s.X + 1, row + width) - 1 - row;
    taken.Mark(row + x0, row + x1);
    out.push_back({s.Y, x0, x1});
    // One seed for each run of open pixels above and below the span.
    for (const std::int64_t y : {s.Y - 1, s.Y + 1}) {
      if (y < 0 || y >= height) continue;
      const std::int64_t other = y * width;
      for (std::int64_t x = x0; x <= x1;) {
        const std::int64_t p = other + x;
        if (taken.WordFull(p)) {  // the rest of a word of taken pixels at once
          x += 64 - (p & 63);
          continue;
        }
        if (!open(p)) {
          ++x;
          continue;
        }
        todo.push_back({x, y});
        // Past the run's end, which is not open (or lies beyond the span).
        x = open_until(p + 1, other + x1 + 1) - other + 1;
      }
    }
  }
  return out;
}

void StrokeMarks::Begin(std::int64_t width, std::int64_t height) {
  width = std::max<std::int64_t>(width, 0);
  height = std::max<std::int64_t>(height, 0);
  if (width != width_ || height != height_) {
    width_ = width, height_ = height;
    bits_.assign(static_cast<std::size_t>((width * height + 63) / 64), 0);
  } else {
    for (const std::uint64_t p : marked_) bits_[p >> 6] &= ~(1ull << (p & 63));
  }
  marked_.clear();
}

bool StrokeMarks::First(std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  const auto p = static_cast<std::uint64_t>(y * width_ + x);
  std::uint64_t& word = bits_[p >> 6];
  const std::uint64_t bit = 1ull << (p & 63);
  if (word & bit) return false;
  word |= bit;
  marked_.push_back(p);
  return true;
}

}  // namespace tessaly::shapes
