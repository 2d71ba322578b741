/*
 * Records what an edit is about to overwrite and exchanges it with the live skin on Undo and Redo.
 * Recording calls fill open_step_ with tiles, single points or a palette copy; End drops whatever
 * came out unchanged and pushes the rest on undo_. Move then takes a step from one stack, swaps
 * its contents with the target and puts it on the other, so one copy serves both directions.
 * Recording has to come before the write, since it reads the target as it stands. Step ids
 * identify the states between steps, which is how Modified recognises the saved one.
 */
#include "document/edit_history.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "document/palette_state.h"
#include "document/skin_image.h"
#include "document/skin_rect.h"

namespace tessaly {

void EditHistory::Open(HistoryTarget target) {
  open_ = true;
  points_only_ = false;
  open_step_ = Step{};
  // The grid covers only the part that the skin and picture1 share, so each recorded cell exists
  // in both.
  columns_ = std::min<std::int64_t>(target.Skin.SkinWidth, target.Picture.Width());
  rows_ = std::min<std::int64_t>(target.Skin.SkinHeight, target.Picture.Height());
  if (columns_ < 0) columns_ = 0;
  if (rows_ < 0) rows_ = 0;
  // Rounded up so that a partial tile at the edge counts: 70 columns give (70 + 31) / 32 = 3
  // tiles.
  tiles_across_ = static_cast<std::size_t>((columns_ + kHistoryTile - 1) / kHistoryTile);
  const std::size_t tiles_down = static_cast<std::size_t>((rows_ + kHistoryTile - 1) / kHistoryTile);
  const std::size_t tiles = tiles_across_ * tiles_down;
  // A tile is kept in this step exactly when its stamp equals stamp_. Raising stamp_ thus forgets
  // the previous step's tiles without clearing the array, which is refilled only when the tile
  // count changes.
  if (tile_stamp_.size() != tiles) {
    tile_stamp_.assign(tiles, 0);
    stamp_ = 0;
  }
  // On wrapping to 0 the old stamps could match again, and 0 also means never kept, so the array
  // is cleared and counting restarts at 1.
  if (++stamp_ == 0) {
    std::fill(tile_stamp_.begin(), tile_stamp_.end(), 0);
    stamp_ = 1;
  }
}

void EditHistory::Begin(HistoryTarget target) {
  // The open step has to be ended first, because Open discards the contents of open_step_. Steps
  // that a recording call opens by itself do not pass here and are not counted in steps_begun_.
  End(target);
  Open(target);
  ++steps_begun_;
}

// RecordPixel comes here when no step is open or the pixel lies outside the grid. A pixel that
// gets past the range check therefore belongs to a step opened just now, with points_only_ false,
// so that flag needs no test.
void EditHistory::RecordPixelSlow(HistoryTarget target, std::int64_t x, std::int64_t y) {
  if (!open_) Open(target);
  if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return;
  const std::size_t t = TileOf(x, y);
  if (tile_stamp_[t] != stamp_) KeepTile(target, t);
}

void EditHistory::RecordRect(HistoryTarget target, const SkinRect& rect) {
  if (!open_) Open(target);
  // Right and Bottom are inclusive, so they are clipped to the last column and row. A rectangle
  // from column 30 to 33 touches tile columns 0 and 1.
  const std::int64_t left = std::max<std::int64_t>(rect.Left, 0);
  const std::int64_t top = std::max<std::int64_t>(rect.Top, 0);
  const std::int64_t right = std::min<std::int64_t>(rect.Right, columns_ - 1);
  const std::int64_t bottom = std::min<std::int64_t>(rect.Bottom, rows_ - 1);
  if (right < left || bottom < top) return;
  for (std::int64_t ty = top / kHistoryTile; ty <= bottom / kHistoryTile; ++ty)
    for (std::int64_t tx = left / kHistoryTile; tx <= right / kHistoryTile; ++tx) {
      const std::size_t t = static_cast<std::size_t>(ty) * tiles_across_ + static_cast<std::size_t>(tx);
      if (tile_stamp_[t] != stamp_) KeepTile(target, t);
    }
}

void EditHistory::KeepTile(HistoryTarget target, std::size_t t) {
  // Stamped at once, so later writes to the tile in this step cannot replace the earlier contents
  // with changed ones.
  tile_stamp_[t] = stamp_;
  Tile tile;
  // Tiles are numbered row by row: with 3 tiles across, t = 4 is column 1, row 1, at Left 32, Top
  // 32. Edge tiles are clipped, so in a skin 70 columns wide the tile at Left 64 has Width 6.
  tile.Left = static_cast<std::int32_t>((t % tiles_across_) * kHistoryTile);
  tile.Top = static_cast<std::int32_t>((t / tiles_across_) * kHistoryTile);
  tile.Width = static_cast<std::int32_t>(std::min<std::int64_t>(kHistoryTile, columns_ - tile.Left));
  tile.Height = static_cast<std::int32_t>(std::min<std::int64_t>(kHistoryTile, rows_ - tile.Top));
  ReadTile(target, tile);
  open_step_.Tiles.push_back(std::move(tile));
}

namespace {

// Rows of a tile's place in the skin: the indices' and picture1's first cell of row r.
struct TileRows {
  std::int16_t* Index;
  std::uint32_t* Bits;
  std::size_t Stride, PictureStride;
  std::int16_t* IndexRow(std::int32_t top, std::int32_t left, std::int32_t r) const {
    return Index + static_cast<std::size_t>(top + r) * Stride + static_cast<std::size_t>(left);
  }
  std::uint32_t* BitsRow(std::int32_t top, std::int32_t left, std::int32_t r) const {
    return Bits + static_cast<std::size_t>(top + r) * PictureStride + static_cast<std::size_t>(left);
  }
};

// The two arrays have separate strides because picture1 and the skin may differ in width. The
// result holds raw pointers and must not outlive a resize of either.
TileRows RowsOf(HistoryTarget target) {
  return TileRows{target.Skin.SkinIndex.data(), target.Picture.Bits(), static_cast<std::size_t>(target.Skin.SkinWidth),
                  static_cast<std::size_t>(target.Picture.Width())};
}

}  // namespace

// Both arrays must be uniform: one index throughout with two different picture1 words is not flat.
bool EditHistory::PlaceIsFlat(HistoryTarget target, const Tile& tile, std::int16_t index, std::uint32_t pixel) {
  const TileRows rows = RowsOf(target);
  for (std::int32_t r = 0; r < tile.Height; ++r) {
    const std::int16_t* cells = rows.IndexRow(tile.Top, tile.Left, r);
    const std::uint32_t* words = rows.BitsRow(tile.Top, tile.Left, r);
    if (std::any_of(cells, cells + tile.Width, [index](std::int16_t c) { return c != index; }) ||
        std::any_of(words, words + tile.Width, [pixel](std::uint32_t w) { return w != pixel; }))
      return false;
  }
  return true;
}

void EditHistory::ReadTile(HistoryTarget target, Tile& tile) {
  const TileRows rows = RowsOf(target);
  // The first cell serves as the candidate value. It exists because tiles are made only inside a
  // grid that is not empty.
  tile.FlatIndex = *rows.IndexRow(tile.Top, tile.Left, 0);
  tile.FlatPixel = *rows.BitsRow(tile.Top, tile.Left, 0);
  tile.Flat = PlaceIsFlat(target, tile, tile.FlatIndex, tile.FlatPixel);
  if (tile.Flat) {
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity
    // that BytesOf counts.
    std::vector<std::int16_t>().swap(tile.Indices);
    std::vector<std::uint32_t>().swap(tile.Pixels);
    return;
  }
  const std::size_t width = static_cast<std::size_t>(tile.Width);
  const std::size_t cells = width * static_cast<std::size_t>(tile.Height);
  tile.Indices.resize(cells);
  tile.Pixels.resize(cells);
  for (std::int32_t r = 0; r < tile.Height; ++r) {
    const std::size_t at = static_cast<std::size_t>(r) * width;
    std::memcpy(&tile.Indices[at], rows.IndexRow(tile.Top, tile.Left, r), width * sizeof(std::int16_t));
    std::memcpy(&tile.Pixels[at], rows.BitsRow(tile.Top, tile.Left, r), width * sizeof(std::uint32_t));
  }
}

// Leaves the tile itself as it was; SwapTile saves the overwritten cells beforehand.
void EditHistory::WriteTile(HistoryTarget target, const Tile& tile) {
  const TileRows rows = RowsOf(target);
  const std::size_t width = static_cast<std::size_t>(tile.Width);
  for (std::int32_t r = 0; r < tile.Height; ++r) {
    std::int16_t* cells = rows.IndexRow(tile.Top, tile.Left, r);
    std::uint32_t* words = rows.BitsRow(tile.Top, tile.Left, r);
    if (tile.Flat) {
      std::fill(cells, cells + width, tile.FlatIndex);
      std::fill(words, words + width, tile.FlatPixel);
    } else {
      const std::size_t at = static_cast<std::size_t>(r) * width;
      std::memcpy(cells, &tile.Indices[at], width * sizeof(std::int16_t));
      std::memcpy(words, &tile.Pixels[at], width * sizeof(std::uint32_t));
    }
  }
}

void EditHistory::KeepPoint(HistoryTarget target, std::int64_t x, std::int64_t y) {
  if (!open_) Open(target);
  // Set after Open, which resets it. From here RecordPixel returns early for pixels inside the
  // grid until EndPoints or the next Open.
  points_only_ = true;
  if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return;
  // Two offsets for the same cell, since each array is addressed with its own width.
  const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(target.Skin.SkinWidth) + static_cast<std::size_t>(x);
  const std::size_t p = static_cast<std::size_t>(y) * static_cast<std::size_t>(target.Picture.Width()) + static_cast<std::size_t>(x);
  open_step_.Points.push_back(Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), target.Picture.Bits()[p],
                                    target.Skin.SkinIndex[i]});
}

bool EditHistory::PointUnchanged(HistoryTarget target, const Point& point) {
  const std::size_t i = static_cast<std::size_t>(point.Y) * static_cast<std::size_t>(target.Skin.SkinWidth) + static_cast<std::size_t>(point.X);
  const std::size_t p = static_cast<std::size_t>(point.Y) * static_cast<std::size_t>(target.Picture.Width()) + static_cast<std::size_t>(point.X);
  return target.Skin.SkinIndex[i] == point.Index && target.Picture.Bits()[p] == point.Pixel;
}

// After the exchange the point holds the value just replaced, which is what the opposite direction
// needs.
void EditHistory::SwapPoint(HistoryTarget target, Point& point) {
  const std::size_t i = static_cast<std::size_t>(point.Y) * static_cast<std::size_t>(target.Skin.SkinWidth) + static_cast<std::size_t>(point.X);
  const std::size_t p = static_cast<std::size_t>(point.Y) * static_cast<std::size_t>(target.Picture.Width()) + static_cast<std::size_t>(point.X);
  std::swap(target.Skin.SkinIndex[i], point.Index);
  std::swap(target.Picture.Bits()[p], point.Pixel);
}

EditHistory::PaletteCopy EditHistory::CopyPalette(HistoryTarget target) {
  PaletteCopy copy;
  const PaletteTable& palette = target.Palette.SkinPalette;
  for (std::size_t n = 0; n < PaletteTable::kSize; ++n) copy.Entries[n] = palette[n];
  const EditSurface& display = target.PaletteDisplay;
  copy.DisplayWidth = display.Width();
  copy.DisplayHeight = display.Height();
  copy.Display.assign(display.Bits(),
                      display.Bits() + static_cast<std::size_t>(display.Width()) * static_cast<std::size_t>(display.Height()));
  copy.CellMarked = target.Palette.CellMarked;
  copy.MarkedCellX = target.Palette.MarkedCellX;
  copy.MarkedCellY = target.Palette.MarkedCellY;
  return copy;
}

void EditHistory::RecordPalette(HistoryTarget target) {
  if (!open_) Open(target);
  // Only the first call in a step copies; a later copy would hold entries the step had already
  // changed.
  if (!open_step_.Palette) open_step_.Palette = std::make_unique<PaletteCopy>(CopyPalette(target));
}

bool EditHistory::TileUnchanged(HistoryTarget target, const Tile& tile) {
  // A flat tile has no cell arrays to compare, so its two values are checked against the place.
  if (tile.Flat) return PlaceIsFlat(target, tile, tile.FlatIndex, tile.FlatPixel);
  const TileRows rows = RowsOf(target);
  const std::size_t width = static_cast<std::size_t>(tile.Width);
  for (std::int32_t r = 0; r < tile.Height; ++r) {
    const std::size_t at = static_cast<std::size_t>(r) * width;
    if (std::memcmp(&tile.Indices[at], rows.IndexRow(tile.Top, tile.Left, r), width * sizeof(std::int16_t)) != 0 ||
        std::memcmp(&tile.Pixels[at], rows.BitsRow(tile.Top, tile.Left, r), width * sizeof(std::uint32_t)) != 0)
      return false;
  }
  return true;
}

bool EditHistory::SamePalette(HistoryTarget target, const PaletteCopy& copy) {
  const PaletteTable& palette = target.Palette.SkinPalette;
  for (std::size_t n = 0; n < PaletteTable::kSize; ++n) {
    const PaletteEntry& a = palette[n];
    const PaletteEntry& b = copy.Entries[n];
    if (a.R != b.R || a.G != b.G || a.B != b.B || a.Index != b.Index || a.CellX != b.CellX || a.CellY != b.CellY)
      return false;
  }
  const EditSurface& display = target.PaletteDisplay;
  // The sizes are compared first because std::equal takes its length from the copy alone and would
  // otherwise read a display of another size.
  return display.Width() == copy.DisplayWidth && display.Height() == copy.DisplayHeight &&
         std::equal(copy.Display.begin(), copy.Display.end(), display.Bits()) &&
         target.Palette.CellMarked == copy.CellMarked && target.Palette.MarkedCellX == copy.MarkedCellX &&
         target.Palette.MarkedCellY == copy.MarkedCellY;
}

// Counts capacity rather than size, since that is the memory actually held. End shrinks the tile
// list before measuring, as its spare room is not included.
std::size_t EditHistory::BytesOf(const Step& step) {
  std::size_t bytes = sizeof(Step);
  for (const Tile& tile : step.Tiles)
    bytes += sizeof(Tile) + tile.Indices.capacity() * sizeof(std::int16_t) + tile.Pixels.capacity() * sizeof(std::uint32_t);
  bytes += step.Points.capacity() * sizeof(Point);
  if (step.Palette) bytes += sizeof(PaletteCopy) + step.Palette->Display.capacity() * sizeof(std::uint32_t);
  return bytes;
}

bool EditHistory::End(HistoryTarget target) {
  if (!open_) return false;
  open_ = false;
  Step step = std::move(open_step_);
  open_step_ = Step{};
  // A picture1 or skin of another size than at the step's start (a load within the step) leaves
  // nothing to compare with: the step is not kept.
  if (std::min<std::int64_t>(target.Skin.SkinWidth, target.Picture.Width()) != columns_ ||
      std::min<std::int64_t>(target.Skin.SkinHeight, target.Picture.Height()) != rows_)
    return false;
  std::erase_if(step.Tiles, [&](const Tile& tile) { return TileUnchanged(target, tile); });
  // A point kept twice is put back right all the same: Undo goes through the points backwards.
  std::erase_if(step.Points, [&](const Point& point) { return PointUnchanged(target, point); });
  // ReservePoints may have made room for far more points than changed. With room for 1000, 300
  // remaining points trigger the shrink and 600 do not.
  if (step.Points.size() < step.Points.capacity() / 2) step.Points.shrink_to_fit();
  if (step.Palette && SamePalette(target, *step.Palette)) step.Palette.reset();
  // Returning before DropRedo means that a step which changed nothing leaves Redo intact.
  if (step.Empty()) return false;
  step.Tiles.shrink_to_fit();
  step.Id = next_id_++;
  step.Bytes = BytesOf(step);
  // Redo is released before Trim checks the bound, so its bytes do not push out older Undo steps
  // needlessly.
  DropRedo();
  bytes_ += step.Bytes;
  undo_.push_back(std::move(step));
  Trim();
  return true;
}

void EditHistory::SwapTile(HistoryTarget target, Tile& tile) {
  Tile now;
  now.Left = tile.Left;
  now.Top = tile.Top;
  now.Width = tile.Width;
  now.Height = tile.Height;
  if (!tile.Flat) {
    // Cell by cell in place, unless the place is flat now (then two values take the tile's room).
    const TileRows rows = RowsOf(target);
    const std::int16_t index = *rows.IndexRow(tile.Top, tile.Left, 0);
    const std::uint32_t pixel = *rows.BitsRow(tile.Top, tile.Left, 0);
    // Swapping in place needs no second set of cell arrays. A place that is flat now goes the
    // other way, so that the tile ends up in the small form.
    if (!PlaceIsFlat(target, tile, index, pixel)) {
      const std::size_t width = static_cast<std::size_t>(tile.Width);
      for (std::int32_t r = 0; r < tile.Height; ++r) {
        const std::size_t at = static_cast<std::size_t>(r) * width;
        std::swap_ranges(tile.Indices.begin() + static_cast<std::ptrdiff_t>(at),
                         tile.Indices.begin() + static_cast<std::ptrdiff_t>(at + width), rows.IndexRow(tile.Top, tile.Left, r));
        std::swap_ranges(tile.Pixels.begin() + static_cast<std::ptrdiff_t>(at),
                         tile.Pixels.begin() + static_cast<std::ptrdiff_t>(at + width), rows.BitsRow(tile.Top, tile.Left, r));
      }
      return;
    }
  }
  // The place must be read before it is written, or the contents needed for the opposite direction
  // would be lost.
  ReadTile(target, now);
  WriteTile(target, tile);
  tile = std::move(now);
}

void EditHistory::SwapPalette(HistoryTarget target, PaletteCopy& copy) {
  PaletteCopy now = CopyPalette(target);
  PaletteTable& palette = target.Palette.SkinPalette;
  // Written entry by entry, so that the palette's change counter moves on (the colour matching's
  // cache then sees the change) instead of going back with the entries.
  for (std::size_t n = 0; n < PaletteTable::kSize; ++n) palette[n] = copy.Entries[n];
  EditSurface& display = target.PaletteDisplay;
  // Pixels go back only into a display of the same size; otherwise the display keeps its present
  // contents while the entries and the mark are still restored.
  if (display.Width() == copy.DisplayWidth && display.Height() == copy.DisplayHeight)
    std::copy(copy.Display.begin(), copy.Display.end(), display.Bits());
  target.Palette.CellMarked = copy.CellMarked;
  target.Palette.MarkedCellX = copy.MarkedCellX;
  target.Palette.MarkedCellY = copy.MarkedCellY;
  copy = std::move(now);
}

// Undo (forward false) swaps the tiles, then the points backwards, since the points were kept
// first; Redo does the same in the opposite order.
void EditHistory::Apply(HistoryTarget target, Step& step, bool forward) {
  if (forward)
    for (Point& point : step.Points) SwapPoint(target, point);
  for (Tile& tile : step.Tiles) SwapTile(target, tile);
  // Suppose a pixel went from A to B to C and was kept twice, as A and then B. Going backwards
  // puts back B, then A, and leaves the points holding B and C. Redo going forwards then writes B,
  // then C.
  if (!forward)
    for (auto point = step.Points.rbegin(); point != step.Points.rend(); ++point) SwapPoint(target, *point);
  if (step.Palette) SwapPalette(target, *step.Palette);
}

// Undo and Redo: the newest step of one stack is applied (backwards or forwards) and moves to the
// other stack.
bool EditHistory::Move(HistoryTarget target, std::deque<Step>& from, std::deque<Step>& to, bool forward,
                       bool* palette_changed) {
  // An unfinished step becomes the newest Undo step, so Undo takes it back first. For Redo,
  // keeping it has emptied the redo stack, and the call returns false.
  End(target);
  // Set before the early return, so the caller reads a defined value even when there is no step.
  if (palette_changed) *palette_changed = false;
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  Apply(target, step, forward);
  // A tile may have changed its form (flat or cell by cell) in the swap; the bound is checked
  // when the next step is kept.
  bytes_ -= step.Bytes;
  step.Bytes = BytesOf(step);
  bytes_ += step.Bytes;
  // Has to be read before the step is moved, which leaves its Palette pointer null.
  if (palette_changed) *palette_changed = step.Palette != nullptr;
  to.push_back(std::move(step));
  return true;
}

bool EditHistory::Undo(HistoryTarget target, bool* palette_changed) {
  return Move(target, undo_, redo_, false, palette_changed);
}

bool EditHistory::Redo(HistoryTarget target, bool* palette_changed) {
  return Move(target, redo_, undo_, true, palette_changed);
}

void EditHistory::DropRedo() {
  // Each step's Bytes must equal what was added to bytes_ for it, or the total drifts; Move keeps
  // the two in line after a swap.
  for (const Step& step : redo_) bytes_ -= step.Bytes;
  std::deque<Step>().swap(redo_);
}

// Dropping a step makes the state after it the lowest one reachable, so base_id_ takes its id:
// with base 1 and steps 2, 3 and 4, dropping 2 gives base 2. If 1 was the saved state, no undo can
// reach it any more and Modified stays true until the next save mark. A step larger than the bound
// by itself is dropped as well. Redo steps are not touched.
void EditHistory::Trim() {
  while (bytes_ > limit_ && !undo_.empty()) {
    bytes_ -= undo_.front().Bytes;
    base_id_ = undo_.front().Id;
    undo_.pop_front();
  }
}

void EditHistory::SetByteLimit(std::size_t limit) {
  limit_ = limit;
  Trim();
}

// Needs no target, since the open step is thrown away rather than ended. The byte limit stays, and
// ids go on counting, so the fresh base cannot equal the id of a forgotten step.
void EditHistory::Clear() {
  std::deque<Step>().swap(undo_);
  std::deque<Step>().swap(redo_);
  open_ = false;
  points_only_ = false;
  open_step_ = Step{};
  std::vector<std::uint32_t>().swap(tile_stamp_);
  tiles_across_ = 0;
  columns_ = rows_ = 0;
  bytes_ = 0;
  steps_begun_ = 0;
  base_id_ = next_id_++;
  saved_id_ = base_id_;
}

// Remembers a state rather than setting a flag: after saving at step 5, keeping step 6 makes
// Modified true, and undoing it makes it false again.
void EditHistory::MarkSaved() { saved_id_ = CurrentId(); }

// No state of the history has this id: nothing counts as saved until the next MarkSaved.
void EditHistory::MarkUnsaved() { saved_id_ = ~std::uint64_t{0}; }

// An open step counts as soon as it has recorded something, although End may later find it
// unchanged and drop it.
bool EditHistory::Modified() const { return CurrentId() != saved_id_ || (open_ && !open_step_.Empty()); }

}  // namespace tessaly
