// EffectBuffer: the effects' working copy of a part of the skin, three channels (0 red, 1 green,
// 2 blue) of 16-bit cells for a rectangle of columns x rows. It is scratch memory that grows to
// the largest rectangle asked for and is kept between runs, so a run allocates nothing once the
// editor has warmed up; its size follows the (clipped) rectangle of a run, never a fixed maximum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaly {

class EffectScratch {
 public:
  // Makes room for columns x rows cells per channel; cells keep no meaning from an earlier run.
  void Prepare(std::size_t columns, std::size_t rows) {
    columns_ = columns;
    rows_ = rows;
    const std::size_t need = 3 * columns * rows;
    if (cells_.size() < need) cells_.resize(need < 2 * cells_.size() ? 2 * cells_.size() : need);
  }
  std::size_t Columns() const { return columns_; }
  std::size_t Rows() const { return rows_; }
  // The cell of channel c (0..2) at (column, row) of the prepared rectangle.
  std::int16_t& At(int c, std::size_t column, std::size_t row) {
    return cells_[(static_cast<std::size_t>(c) * rows_ + row) * columns_ + column];
  }
  // The first cell of channel c in a row of the prepared rectangle; the row's cells follow it.
  std::int16_t* Row(int c, std::size_t row) { return &At(c, 0, row); }
  std::size_t CapacityCells() const { return cells_.size(); }

 private:
  std::vector<std::int16_t> cells_;
  std::size_t columns_ = 0, rows_ = 0;
};

}  // namespace tessaly
