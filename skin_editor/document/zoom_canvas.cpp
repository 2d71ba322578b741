/*
 * Scales the skin picture to the canvas by nearest-pixel lookup and lays figures, a grid and a
 * selection band over it. Figures are in canvas pixels and stay in a list in drawing order; a
 * coarse grid of cells holds their ids, so Point and Render look only at figures near the place
 * asked for. The band and the noted changes are in skin pixels and go through SkinToCanvas.
 * Whatever changes the view widens one damage rectangle, which TakeDamage hands out and resets. A
 * new size, Repaint and Clear drop the figures but leave the band.
 */
#include "document/zoom_canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessaly {

namespace {

int ClampSide(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, kMaxCanvasSide)); }

int InnerFromTwips(double twips) {
  // The small addend makes a quotient that rounding left just short of a whole number, such as
  // 99.9999999999, count as 100.
  double px = std::floor(twips / kTwipsPerPixel + 1e-9);
  // Written as a negation so that NaN gives 0 too.
  if (!(px > 0)) return 0;
  // The cap keeps the conversion to an integer in range; ClampSide then applies the real limit.
  return ClampSide(static_cast<std::int64_t>(std::min(px, 1e12)));
}

std::int64_t FloorToInt64(double v) {
  if (!(v > -1e15)) return -1;  // NaN or far off: outside
  if (v > 1e15) return static_cast<std::int64_t>(1e15);
  // Truncation would turn -0.5 into 0, a pixel inside the canvas; floor gives -1, which Point
  // takes as outside.
  return static_cast<std::int64_t>(std::floor(v));
}

}  // namespace

void ZoomCanvas::SetInnerSize(int width, int height) {
  width_ = ClampSide(width);
  height_ = ClampSide(height);
  outer_width_ = width_ * kTwipsPerPixel;
  outer_height_ = height_ * kTwipsPerPixel;
  Rebuild();
}

// The inner size is cut to whole pixels, while the outer size keeps the twips asked for, parts of
// a pixel included, up to the largest side.
void ZoomCanvas::SetOuterSize(double width_twips, double height_twips) {
  width_ = InnerFromTwips(width_twips);
  height_ = InnerFromTwips(height_twips);
  outer_width_ = std::min(width_twips, kMaxCanvasSide * kTwipsPerPixel);
  outer_height_ = std::min(height_twips, kMaxCanvasSide * kTwipsPerPixel);
  Rebuild();
}

// Both divisions round up, so the cells cover the whole canvas and x / cell_w_ stays below cols_:
// 1000 pixels in 64 columns give cells 16 wide, and pixel 999 falls in column 62. The lower bound
// of 1 keeps an empty canvas from leading to a division by zero. The counts must be set before
// DropOverlay, which sizes the cell table by them.
void ZoomCanvas::Rebuild() {
  cols_ = std::clamp((width_ + kMinCellSide - 1) / kMinCellSide, 1, kGridCells);
  rows_ = std::clamp((height_ + kMinCellSide - 1) / kMinCellSide, 1, kGridCells);
  cell_w_ = std::max(1, (width_ + cols_ - 1) / cols_);
  cell_h_ = std::max(1, (height_ + rows_ - 1) / rows_);
  DropOverlay();
  noted_ = false;
  DamageAll();
}

// The cells hold indices into figures_, so both have to be emptied together.
void ZoomCanvas::DropOverlay() {
  figures_.clear();
  cells_.assign(static_cast<std::size_t>(cols_) * rows_, {});
}

// Call NoteSkinChange first to have only the changed part redrawn; without a note since the last
// Repaint the whole canvas is damaged. A note with an empty range means that no pixel changed, and
// then nothing is damaged. DropOverlay comes last because the test looks at the figures still on
// the canvas.
void ZoomCanvas::Repaint() {
  // With no figures to drop and the picture already shown, only the noted skin pixels can differ.
  if (noted_ && shows_picture_ && figures_.empty()) {
    if (note_has_area_) Damage(SkinToCanvas(note_x1_, note_y1_, note_x2_, note_y2_));
  } else
    DamageAll();
  noted_ = false;
  shows_picture_ = true;
  DropOverlay();
}

void ZoomCanvas::Clear() {
  shows_picture_ = false;
  noted_ = false;
  DropOverlay();
  DamageAll();
}

// Notes add up to one bounding rectangle until the next Repaint: (2,2)-(3,3) and then
// (10,5)-(12,6) give (2,2)-(12,6). Corners are inclusive, and a reversed range records only that a
// note was made.
void ZoomCanvas::NoteSkinChange(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  // The first note after a Repaint must not grow the area left from earlier ones.
  if (!noted_) note_has_area_ = false;
  noted_ = true;
  if (x1 > x2 || y1 > y2) return;
  if (!note_has_area_) {
    note_x1_ = x1, note_y1_ = y1, note_x2_ = x2, note_y2_ = y2;
    note_has_area_ = true;
    return;
  }
  note_x1_ = std::min(note_x1_, x1);
  note_y1_ = std::min(note_y1_, y1);
  note_x2_ = std::max(note_x2_, x2);
  note_y2_ = std::max(note_y2_, y2);
}

void ZoomCanvas::Damage(const Area& a) {
  if (a.Empty()) return;
  // An empty damage area has no position of its own; joining with it would stretch the result to
  // the canvas origin.
  if (damage_.Empty()) {
    damage_ = a;
    return;
  }
  const int x1 = std::min(damage_.X, a.X), y1 = std::min(damage_.Y, a.Y);
  const int x2 = std::max(damage_.X + damage_.W, a.X + a.W), y2 = std::max(damage_.Y + damage_.H, a.Y + a.H);
  damage_ = Area{x1, y1, x2 - x1, y2 - y1};
}

// Reading the damage also clears it, so the caller has to redraw what it gets.
ZoomCanvas::Area ZoomCanvas::TakeDamage() {
  const Area a = damage_;
  damage_ = Area{};
  return a;
}

// Rounds up, as the inverse of the lookup floor(x * sw / width). With 3 skin columns on 10 canvas
// pixels, column 1 starts at (10 + 2) / 3 = 4: pixel 3 still shows column 0 and pixel 4 shows
// column 1. Passing sw gives width_, so CanvasColumn(s + 1) - 1 is the last pixel of column s,
// even for the last one.
std::int64_t ZoomCanvas::CanvasColumn(std::int64_t s) const {
  const std::int64_t sw = source_ ? source_->Width() : 0;
  if (sw <= 0) return 0;
  s = std::clamp<std::int64_t>(s, 0, sw);
  return (s * width_ + sw - 1) / sw;  // the first column x with floor(x * sw / width) = s
}

std::int64_t ZoomCanvas::CanvasRow(std::int64_t s) const {
  const std::int64_t sh = source_ ? source_->Height() : 0;
  if (sh <= 0) return 0;
  s = std::clamp<std::int64_t>(s, 0, sh);
  return (s * height_ + sh - 1) / sh;
}

// Takes inclusive skin corners, clips them to the skin and returns the canvas pixels that show
// them. Without a source the sides count as 0 and the result is empty.
ZoomCanvas::Area ZoomCanvas::SkinToCanvas(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) const {
  const std::int64_t sw = source_ ? source_->Width() : 0, sh = source_ ? source_->Height() : 0;
  x1 = std::max<std::int64_t>(x1, 0);
  y1 = std::max<std::int64_t>(y1, 0);
  x2 = std::min<std::int64_t>(x2, sw - 1);
  y2 = std::min<std::int64_t>(y2, sh - 1);
  if (x1 > x2 || y1 > y2) return Area{};
  const std::int64_t cx1 = CanvasColumn(x1), cx2 = std::min<std::int64_t>(CanvasColumn(x2 + 1), width_);
  const std::int64_t cy1 = CanvasRow(y1), cy2 = std::min<std::int64_t>(CanvasRow(y2 + 1), height_);
  // When the canvas is smaller than the skin, some skin pixels are not shown: with 4 columns on 2
  // pixels, columns 1 and 2 both start at 1, so column 1 has no pixel.
  if (cx1 >= cx2 || cy1 >= cy2) return Area{};
  return Area{static_cast<int>(cx1), static_cast<int>(cy1), static_cast<int>(cx2 - cx1), static_cast<int>(cy2 - cy1)};
}

void ZoomCanvas::SetBandRuns(std::vector<BandRun> runs) {
  // The old band is damaged while its bounds are still known; the lines below overwrite them.
  if (has_band_) Damage(SkinToCanvas(band_x1_, band_y1_, band_x2_, band_y2_));
  // OnBand searches the runs by row and then walks along that row, and the bounds below take the
  // first and last row from the two ends of the list.
  std::sort(runs.begin(), runs.end(),
            [](const BandRun& a, const BandRun& b) { return a.Y != b.Y ? a.Y < b.Y : a.X0 < b.X0; });
  runs_ = std::move(runs);
  band_runs_ = true;
  has_band_ = !runs_.empty();
  // An empty list removes the band; front and back below need at least one run.
  if (!has_band_) return;
  band_x1_ = runs_.front().X0, band_x2_ = runs_.front().X1;
  band_y1_ = runs_.front().Y, band_y2_ = runs_.back().Y;
  for (const BandRun& r : runs_) band_x1_ = std::min(band_x1_, r.X0), band_x2_ = std::max(band_x2_, r.X1);
  Damage(SkinToCanvas(band_x1_, band_y1_, band_x2_, band_y2_));
}

// The corners may come in either order. The whole rectangles of the old and the new band are
// damaged, not just their edges, as damage is kept as one rectangle.
void ZoomCanvas::SetBand(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  if (has_band_) Damage(SkinToCanvas(band_x1_, band_y1_, band_x2_, band_y2_));
  has_band_ = true;
  band_runs_ = false;
  runs_.clear();
  band_x1_ = std::min(x1, x2), band_x2_ = std::max(x1, x2);
  band_y1_ = std::min(y1, y2), band_y2_ = std::max(y1, y2);
  Damage(SkinToCanvas(band_x1_, band_y1_, band_x2_, band_y2_));
}

void ZoomCanvas::ClearBand() {
  if (!has_band_) return;
  Damage(SkinToCanvas(band_x1_, band_y1_, band_x2_, band_y2_));
  has_band_ = false;
}

// With runs, a pixel is on the band when a run of its row contains it, ends included; otherwise
// only the four edges of the rectangle count, not its inside.
bool ZoomCanvas::OnBand(std::int64_t sx, std::int64_t sy) const {
  if (has_band_ && band_runs_) {
    auto it = std::lower_bound(runs_.begin(), runs_.end(), sy, [](const BandRun& r, std::int64_t y) { return r.Y < y; });
    for (; it != runs_.end() && it->Y == sy; ++it)
      if (sx >= it->X0 && sx <= it->X1) return true;
    return false;
  }
  return has_band_ && sx >= band_x1_ && sx <= band_x2_ && sy >= band_y1_ && sy <= band_y2_ &&
         (sx == band_x1_ || sx == band_x2_ || sy == band_y1_ || sy == band_y2_);
}

// Draws the band by inverting colours, so a pixel inverted twice would look untouched. dst points
// at canvas pixel (rx, ry), which is why rows and columns are offset by these.
void ZoomCanvas::DrawBand(int rx, int ry, int rw, int rh, std::uint32_t* dst, std::size_t stride_words) const {
  const std::int64_t sw = source_ ? source_->Width() : 0, sh = source_ ? source_->Height() : 0;
  if (!has_band_ || sw <= 0 || sh <= 0) return;
  const std::int64_t cx1 = std::max(rx, 0), cy1 = std::max(ry, 0);
  const std::int64_t cx2 = std::min<std::int64_t>(std::int64_t{rx} + rw, width_) - 1;
  const std::int64_t cy2 = std::min<std::int64_t>(std::int64_t{ry} + rh, height_) - 1;
  if (cx1 > cx2 || cy1 > cy2) return;
  // Inverts the canvas pixels of skin columns a..b x rows c..d (already inside the skin).
  auto invert = [&](std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
    if (a > b || c > d) return;
    const std::int64_t x1 = std::max(CanvasColumn(a), cx1), x2 = std::min(CanvasColumn(b + 1) - 1, cx2);
    const std::int64_t y1 = std::max(CanvasRow(c), cy1), y2 = std::min(CanvasRow(d + 1) - 1, cy2);
    for (std::int64_t y = y1; y <= y2; ++y) {
      std::uint32_t* row = dst + static_cast<std::size_t>(y - ry) * stride_words;
      for (std::int64_t x = x1; x <= x2; ++x) row[x - rx] ^= 0xFFFFFFu;
    }
  };
  if (band_runs_) {
    for (const BandRun& r : runs_) {
      // Runs off the skin, or whose canvas rows miss the rectangle, are skipped before any pixel
      // work.
      if (r.Y < 0 || r.Y >= sh || CanvasRow(r.Y + 1) - 1 < cy1 || CanvasRow(r.Y) > cy2) continue;
      invert(std::max<std::int64_t>(r.X0, 0), std::min<std::int64_t>(r.X1, sw - 1), r.Y, r.Y);
    }
    return;
  }
  const std::int64_t left = std::max<std::int64_t>(band_x1_, 0), right = std::min<std::int64_t>(band_x2_, sw - 1);
  for (std::int64_t sy : {band_y1_, band_y2_}) {
    if (sy >= 0 && sy < sh) invert(left, right, sy, sy);
    // A band one row high has the same row as top and bottom; inverting it again would erase it.
    if (band_y2_ == band_y1_) break;
  }
  // The corners were already inverted with the top and bottom rows, so the side columns start one
  // row below and end one row above.
  const std::int64_t top = std::max<std::int64_t>(band_y1_ + 1, 0),
                     bottom = std::min<std::int64_t>(band_y2_ - 1, sh - 1);
  for (std::int64_t sx : {band_x1_, band_x2_}) {
    if (sx >= 0 && sx < sw) invert(sx, sx, top, bottom);
    if (band_x2_ == band_x1_) break;
  }
}

std::uint32_t ZoomCanvas::BaseWord(int x, int y) const {
  const int sw = source_ ? source_->Width() : 0, sh = source_ ? source_->Height() : 0;
  if (!shows_picture_ || sw <= 0 || sh <= 0) return EditSurface::Word(BackColor);
  // The product is taken in 64 bits because canvas position times skin width can exceed an int.
  // Point has already checked that the position is inside, so width_ is not 0.
  const int sx = static_cast<int>(static_cast<std::int64_t>(x) * sw / width_);
  const int sy = static_cast<int>(static_cast<std::int64_t>(y) * sh / height_);
  return EditSurface::Word(source_->Pixel(sx, sy));
}

// The outline and filled tests need sorted corners, which Box and FilledBox provide; a line keeps
// its ends as given.
bool ZoomCanvas::Covers(const Figure& f, std::int64_t x, std::int64_t y) {
  switch (f.kind) {
    case Kind::Line:
      return LineRaster{f.x1, f.y1, f.x2, f.y2}.Covers(x, y);
    case Kind::Outline:
      return x >= f.x1 && x <= f.x2 && y >= f.y1 && y <= f.y2 && (x == f.x1 || x == f.x2 || y == f.y1 || y == f.y2);
    case Kind::Filled:
      return x >= f.x1 && x <= f.x2 && y >= f.y1 && y <= f.y2;
  }
  return false;
}

// Copy replaces the pixel and sets the top byte. Invert flips just the bits set in the colour,
// which the drawing calls have cut to 24 bits, so the top byte stays as it was.
void ZoomCanvas::Apply(const Figure& f, std::uint32_t& word) {
  if (f.mode == DrawMode::Copy)
    word = f.colour | 0xFF000000u;
  else
    word ^= f.colour;
}

// Works out one pixel without rendering: the picture's colour, then each figure of its cell in
// turn, then the band. The grid is left out, so the colour read is the one beneath the grid lines.
RgbColor ZoomCanvas::Point(double x, double y) const {
  const std::int64_t ix = FloorToInt64(x), iy = FloorToInt64(y);
  // An empty canvas also ends here, before the divisions by its sides.
  if (ix < 0 || iy < 0 || ix >= width_ || iy >= height_) return kNoPixel;
  std::uint32_t word = BaseWord(static_cast<int>(ix), static_cast<int>(iy));
  const auto& cell = cells_[static_cast<std::size_t>(iy / cell_h_) * cols_ + static_cast<std::size_t>(ix / cell_w_)];
  // Ids were appended as the figures were drawn, so this order is the drawing order, which matters
  // as soon as a copied figure lies over an inverted one.
  for (std::uint32_t id : cell) {
    const Figure& f = figures_[id];
    if (Covers(f, ix, iy)) Apply(f, word);
  }
  if (has_band_ && source_ && source_->Width() > 0 && source_->Height() > 0 &&
      OnBand(ix * source_->Width() / width_, iy * source_->Height() / height_))
    word ^= 0xFFFFFFu;
  return static_cast<RgbColor>(word & 0xFFFFFFu);
}

void ZoomCanvas::IndexCellRange(std::uint32_t id, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  // Clip to the inner area; a range wholly outside adds nothing.
  x1 = std::max<std::int64_t>(x1, 0);
  y1 = std::max<std::int64_t>(y1, 0);
  x2 = std::min<std::int64_t>(x2, width_ - 1);
  y2 = std::min<std::int64_t>(y2, height_ - 1);
  if (x1 > x2 || y1 > y2) return;
  for (std::int64_t cy = y1 / cell_h_; cy <= y2 / cell_h_; ++cy)
    for (std::int64_t cx = x1 / cell_w_; cx <= x2 / cell_w_; ++cx) {
      auto& cell = cells_[static_cast<std::size_t>(cy) * cols_ + static_cast<std::size_t>(cx)];
      // One figure may reach the same cell through several ranges, such as two sides of an outline
      // meeting at a corner. Its id is then the last entry, and a second one would make Point
      // invert the pixel twice.
      if (cell.empty() || cell.back() != id) cell.push_back(id);
    }
}

void ZoomCanvas::AddFigure(const Figure& f) {
  // Drawing the same inverted figure twice restores the pixels: cancel the pair instead of keeping
  // both (rubber bands are redrawn this way at every move).
  if (f.mode == DrawMode::Invert && !figures_.empty()) {
    // Only the newest figure can cancel: a copied figure drawn in between would change what the
    // second inversion acts on, and removing an older figure would shift the ids held by the
    // cells.
    const Figure& last = figures_.back();
    if (last.mode == DrawMode::Invert && last.kind == f.kind && last.colour == f.colour && last.x1 == f.x1 &&
        last.y1 == f.y1 && last.x2 == f.x2 && last.y2 == f.y2) {
      const std::uint32_t id = static_cast<std::uint32_t>(figures_.size() - 1);
      // The newest figure has the highest id, so in every cell that holds it, it is the last
      // entry.
      for (auto& cell : cells_)
        if (!cell.empty() && cell.back() == id) cell.pop_back();
      figures_.pop_back();
      DamageAll();
      return;
    }
  }
  if ((f.colour == 0 && f.mode == DrawMode::Invert) || width_ == 0 || height_ == 0) return;  // changes nothing
  const std::int64_t bx1 = std::min(f.x1, f.x2), bx2 = std::max(f.x1, f.x2);
  const std::int64_t by1 = std::min(f.y1, f.y2), by2 = std::max(f.y1, f.y2);
  if (bx2 < 0 || by2 < 0 || bx1 >= width_ || by1 >= height_) return;  // never visible, never read
  // Ids are 32 bits wide, so the list may not outgrow them.
  if (figures_.size() >= 0xFFFFFFFFu) return;
  const std::uint32_t id = static_cast<std::uint32_t>(figures_.size());
  figures_.push_back(f);
  DamageAll();
  switch (f.kind) {
    case Kind::Filled:
      IndexCellRange(id, bx1, by1, bx2, by2);
      break;
    case Kind::Outline:
      // Just the cells under the four sides get the id; a large outline costs nothing in the cells
      // of its inside.
      IndexCellRange(id, bx1, by1, bx2, by1);
      IndexCellRange(id, bx1, by2, bx2, by2);
      IndexCellRange(id, bx1, by1, bx1, by2);
      IndexCellRange(id, bx2, by1, bx2, by2);
      break;
    case Kind::Line: {
      const LineRaster line{f.x1, f.y1, f.x2, f.y2};
      const bool mx = line.MajorX();
      const std::int64_t lo = mx ? bx1 : by1, hi = mx ? bx2 : by2;
      const std::int64_t extent = mx ? width_ : height_;
      const std::int64_t step = mx ? cell_w_ : cell_h_;
      // Clipping the major axis first keeps the walk short for a line that runs far outside the
      // canvas.
      const std::int64_t clo = std::max<std::int64_t>(lo, 0), chi = std::min<std::int64_t>(hi, extent - 1);
      // Walk the cell columns (or rows) along the major axis; within each the minor coordinate runs
      // monotonically between its values at the two ends.
      for (std::int64_t a = clo; a <= chi;) {
        // Ends each piece at the cell's edge: with cells of 16, a line from 5 to 40 is cut into
        // 5..15, 16..31 and 32..40. Only the cells between the minor values of each piece get the
        // id, not the line's whole bounding box.
        const std::int64_t b = std::min(chi, (a / step + 1) * step - 1);
        const std::int64_t m1 = line.MinorAt(a), m2 = line.MinorAt(b);
        if (mx)
          IndexCellRange(id, a, std::min(m1, m2), b, std::max(m1, m2));
        else
          IndexCellRange(id, std::min(m1, m2), a, std::max(m1, m2), b);
        a = b + 1;
      }
      break;
    }
  }
}

void ZoomCanvas::PSet(int x, int y, RgbColor c) { FilledBox(x, y, x, y, c); }

// The ends are passed unsorted: sorting x and y apart would turn a line from (0,9) to (9,0) into
// one from (0,0) to (9,9).
void ZoomCanvas::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, RgbColor c) {
  AddFigure({Kind::Line, Mode, static_cast<std::uint32_t>(c) & 0xFFFFFFu, x1, y1, x2, y2});
}

void ZoomCanvas::Box(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, RgbColor c) {
  AddFigure({Kind::Outline, Mode, static_cast<std::uint32_t>(c) & 0xFFFFFFu, std::min(x1, x2), std::min(y1, y2),
             std::max(x1, x2), std::max(y1, y2)});
}

void ZoomCanvas::FilledBox(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, RgbColor c) {
  AddFigure({Kind::Filled, Mode, static_cast<std::uint32_t>(c) & 0xFFFFFFu, std::min(x1, x2), std::min(y1, y2),
             std::max(x1, x2), std::max(y1, y2)});
}

// Has to cover the same pixels as Covers, or Point and the screen would disagree. Each pixel is
// applied once, since inverting it again would undo it.
void ZoomCanvas::DrawClipped(const Figure& f, int rx, int ry, int rw, int rh, std::uint32_t* dst,
                             std::size_t stride_words) const {
  // Clip rectangle: the requested rectangle within the inner area (canvas coordinates).
  const std::int64_t cx1 = std::max(rx, 0), cy1 = std::max(ry, 0);
  const std::int64_t cx2 = std::min<std::int64_t>(std::int64_t{rx} + rw, width_) - 1;
  const std::int64_t cy2 = std::min<std::int64_t>(std::int64_t{ry} + rh, height_) - 1;
  if (cx1 > cx2 || cy1 > cy2) return;
  auto at = [&](std::int64_t x, std::int64_t y) -> std::uint32_t& {
    return dst[static_cast<std::size_t>(y - ry) * stride_words + static_cast<std::size_t>(x - rx)];
  };
  auto span = [&](std::int64_t x1, std::int64_t x2, std::int64_t y) {
    if (y < cy1 || y > cy2) return;
    for (std::int64_t x = std::max(x1, cx1); x <= std::min(x2, cx2); ++x) Apply(f, at(x, y));
  };
  switch (f.kind) {
    case Kind::Filled:
      for (std::int64_t y = std::max(f.y1, cy1); y <= std::min(f.y2, cy2); ++y) span(f.x1, f.x2, y);
      break;
    case Kind::Outline:
      span(f.x1, f.x2, f.y1);
      // An outline one row high has been drawn by the span above; the test for x2 below does the
      // same for one a single column wide.
      if (f.y2 > f.y1) span(f.x1, f.x2, f.y2);
      for (std::int64_t y = std::max(f.y1 + 1, cy1); y <= std::min(f.y2 - 1, cy2); ++y) {
        if (f.x1 >= cx1 && f.x1 <= cx2) Apply(f, at(f.x1, y));
        if (f.x2 > f.x1 && f.x2 >= cx1 && f.x2 <= cx2) Apply(f, at(f.x2, y));
      }
      break;
    case Kind::Line: {
      const LineRaster line{f.x1, f.y1, f.x2, f.y2};
      if (line.MajorX()) {
        // Only the range of the loop is clipped; the minor coordinate comes from the unclipped
        // line, so a canvas drawn in several pieces joins without a break.
        for (std::int64_t x = std::max(std::min(f.x1, f.x2), cx1); x <= std::min(std::max(f.x1, f.x2), cx2); ++x) {
          const std::int64_t y = line.MinorAt(x);
          if (y >= cy1 && y <= cy2) Apply(f, at(x, y));
        }
      } else {
        for (std::int64_t y = std::max(std::min(f.y1, f.y2), cy1); y <= std::min(std::max(f.y1, f.y2), cy2); ++y) {
          const std::int64_t x = line.MinorAt(y);
          if (x >= cx1 && x <= cx2) Apply(f, at(x, y));
        }
      }
      break;
    }
  }
}

// Fills w by h words of dst from canvas position (x, y); parts outside the canvas get the back
// colour. The stride is in bytes and should be a multiple of 4. Layers go on from the bottom up:
// picture, figures, grid, band.
void ZoomCanvas::Render(int x, int y, int w, int h, std::uint32_t* dst, std::size_t dst_stride_bytes) const {
  if (w <= 0 || h <= 0 || dst == nullptr) return;
  const std::size_t stride = dst_stride_bytes / 4;
  const std::uint32_t back = EditSurface::Word(BackColor);
  const int sw = source_ ? source_->Width() : 0, sh = source_ ? source_->Height() : 0;
  const bool picture = shows_picture_ && sw > 0 && sh > 0;

  // Source column of every destination column (-1: outside the canvas).
  std::vector<int> column(static_cast<std::size_t>(w), -1);
  // The column lookup is the same for every row, so it is worked out once instead of for each
  // pixel.
  for (int i = 0; i < w; ++i) {
    const std::int64_t cx = std::int64_t{x} + i;
    if (cx >= 0 && cx < width_) column[static_cast<std::size_t>(i)] = picture ? static_cast<int>(cx * sw / width_) : 0;
  }
  for (int j = 0; j < h; ++j) {
    std::uint32_t* row = dst + static_cast<std::size_t>(j) * stride;
    const std::int64_t cy = std::int64_t{y} + j;
    if (cy < 0 || cy >= height_) {
      std::fill(row, row + w, back);
      continue;
    }
    if (!picture) {
      std::fill(row, row + w, back);
      continue;
    }
    const int sy = static_cast<int>(cy * sh / height_);
    // Source rows follow each other without padding, sw words apiece.
    const std::uint32_t* src = source_->Bits() + static_cast<std::size_t>(sy) * sw;
    for (int i = 0; i < w; ++i) {
      const int c = column[static_cast<std::size_t>(i)];
      row[i] = c < 0 ? back : src[c];
    }
  }

  if (!figures_.empty()) DrawFigures(x, y, w, h, dst, stride);
  if (GridShown()) DrawGrid(x, y, w, h, dst, stride);
  DrawBand(x, y, w, h, dst, stride);
}

void ZoomCanvas::SetGrid(bool on) {
  if (grid_ == on) return;
  grid_ = on;
  DamageAll();
}

// The grid needs enough zoom in both directions. DrawGrid relies on this check for a source that
// exists and has sides above 0.
bool ZoomCanvas::GridShown() const {
  const std::int64_t sw = source_ ? source_->Width() : 0, sh = source_ ? source_->Height() : 0;
  return grid_ && shows_picture_ && sw > 0 && sh > 0 && width_ >= kGridMinZoom * sw && height_ >= kGridMinZoom * sh;
}

void ZoomCanvas::DrawGrid(int rx, int ry, int rw, int rh, std::uint32_t* dst, std::size_t stride_words) const {
  const std::int64_t sw = source_->Width(), sh = source_->Height();
  const std::int64_t cx1 = std::max(rx, 0), cy1 = std::max(ry, 0);
  const std::int64_t cx2 = std::min<std::int64_t>(std::int64_t{rx} + rw, width_) - 1;
  const std::int64_t cy2 = std::min<std::int64_t>(std::int64_t{ry} + rh, height_) - 1;
  if (cx1 > cx2 || cy1 > cy2) return;
  // Flips the top bit of each channel, which moves it by 128 (200 becomes 72), so the lines stand
  // out on dark and bright colours alike.
  constexpr std::uint32_t kFlip = 0x808080u;
  // The canvas columns where a skin column starts, inside the rectangle.
  std::vector<std::int64_t> columns;
  // Starts at the skin column under the left edge; its first pixel may lie left of the rectangle
  // and is then passed over.
  for (std::int64_t s = cx1 * sw / width_; s <= sw; ++s) {
    const std::int64_t c = CanvasColumn(s);
    if (c > cx2) break;
    if (c >= cx1) columns.push_back(c);
  }
  std::int64_t next_row_skin = cy1 * sh / height_;
  std::int64_t next_row = CanvasRow(next_row_skin);
  // With 3 skin rows on 10 pixels and a rectangle starting at 5, the row there is 1, which starts
  // at 4, so the first line to draw is that of row 2, at 7.
  if (next_row < cy1) next_row = CanvasRow(++next_row_skin);
  for (std::int64_t y = cy1; y <= cy2; ++y) {
    std::uint32_t* row = dst + static_cast<std::size_t>(y - ry) * stride_words;
    if (y == next_row) {  // a skin row starts here: the whole row is grid
      for (std::int64_t x = cx1; x <= cx2; ++x) row[x - rx] ^= kFlip;
      next_row = CanvasRow(++next_row_skin);
      // The column lines are skipped on this row: flipping the crossings again would leave holes
      // in the line.
      continue;
    }
    for (const std::int64_t x : columns) row[x - rx] ^= kFlip;
  }
}

void ZoomCanvas::DrawFigures(int x, int y, int w, int h, std::uint32_t* dst, std::size_t stride) const {
  // Figures of the cells the rectangle touches, each once, in drawing order.
  const std::int64_t vx1 = std::max(x, 0), vy1 = std::max(y, 0);
  const std::int64_t vx2 = std::min<std::int64_t>(std::int64_t{x} + w, width_) - 1;
  const std::int64_t vy2 = std::min<std::int64_t>(std::int64_t{y} + h, height_) - 1;
  if (vx1 > vx2 || vy1 > vy2) return;
  std::vector<std::uint32_t> ids;
  for (std::int64_t cy = vy1 / cell_h_; cy <= vy2 / cell_h_; ++cy)
    for (std::int64_t cx = vx1 / cell_w_; cx <= vx2 / cell_w_; ++cx) {
      const auto& cell = cells_[static_cast<std::size_t>(cy) * cols_ + static_cast<std::size_t>(cx)];
      ids.insert(ids.end(), cell.begin(), cell.end());
    }
  // A higher id means drawn later, so sorting restores the drawing order across cells. It also
  // puts the repeats of a figure that spans several cells side by side, as unique needs;
  // DrawClipped draws the whole visible part in one call.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (std::uint32_t id : ids) DrawClipped(figures_[id], x, y, w, h, dst, stride);
}

}  // namespace tessaly
