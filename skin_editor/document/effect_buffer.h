// EffectBuffer: the effects' working copy of a part of the skin, three channels of 16-bit cells for
// a rectangle of columns x rows (colour components 0..255, or for the filters that work on pairs of
// palette indices the indices themselves in channel 0). It is scratch memory that grows to the
// largest rectangle asked for and is kept between runs, so a run allocates nothing once the editor
// has warmed up; its size follows the (clipped) rectangle of a run, never a fixed maximum.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/colour_match.h"

namespace tessaly {

// The matching results one run has already looked up, by a key 0..keys-1 (a source index, or a pair
// of them) on which a run's result depends alone. Begin forgets what earlier runs noted.
class MatchMemo {
 public:
  void Begin(std::size_t keys) {
    if (stamps_.size() < keys) {
      stamps_.resize(keys, 0);
      results_.resize(keys);
    }
    if (++stamp_ == 0) {
      std::fill(stamps_.begin(), stamps_.end(), 0);
      stamp_ = 1;
    }
  }
  const NearestMatch* Find(std::size_t key) const { return stamps_[key] == stamp_ ? &results_[key] : nullptr; }
  const NearestMatch& Note(std::size_t key, const NearestMatch& m) {
    stamps_[key] = stamp_;
    return results_[key] = m;
  }

 private:
  std::vector<std::uint32_t> stamps_;
  std::vector<NearestMatch> results_;
  std::uint32_t stamp_ = 0;
};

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

  MatchMemo Memo;
  // The colours computed for one row of a run, before they are matched.
  std::vector<std::int32_t> RowColours;

 private:
  std::vector<std::int16_t> cells_;
  std::size_t columns_ = 0, rows_ = 0;
};

}  // namespace tessaly
