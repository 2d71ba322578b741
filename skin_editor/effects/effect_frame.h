// What the area filters and the brushes share: the current image read into EffectBuffer for a
// window that may reach beyond the skin, the copy pass's trace in CurrentIndex, and the write of
// one matched result.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "document/colour_match.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/palette_table.h"
#include "document/rgb_color.h"
#include "document/skin_pixels.h"
#include "document/undo.h"
#include "document/effect_buffer.h"
#include "effects/kernels/filter_rules.h"

namespace tessaly {

// A rectangle of EffectBuffer: Left/Top is the skin position of its first cell.
struct EffectWindow {
  std::int64_t Left = 0, Top = 0;
  std::size_t Columns = 0, Rows = 0;
};

// The colour each palette entry stands for (components held to 0..255), for one run, looked up as
// entries come up; an index outside the table stands for black.
class IndexColours {
 public:
  explicit IndexColours(const PaletteTable& palette) : palette_(palette) { colours_.fill(kUnknown); }
  RgbColor operator()(std::int32_t n) const {
    if (n < 0 || static_cast<std::size_t>(n) >= colours_.size()) return 0;
    RgbColor& c = colours_[static_cast<std::size_t>(n)];
    if (c == kUnknown) {
      const PaletteEntry& e = palette_[static_cast<std::size_t>(n)];
      c = EntryColour(e.R, e.G, e.B);
    }
    return c;
  }

 private:
  static constexpr RgbColor kUnknown = -1;
  const PaletteTable& palette_;
  mutable std::array<RgbColor, PaletteTable::kSize> colours_;
};

// Prepares EffectBuffer for the cells of `around` and fills them with the current image: each cell
// holds the colour of the nearest skin pixel (a cell inside the skin its own pixel), as the palette
// entry of its SkinIndex element shows it. `around` must overlap the skin and be at most a few
// cells larger than its part inside it.
EffectWindow Copy_Index_Colours(EditorState& state, const SkinRect& around);
// The same, with each cell's colour read from picture1 instead of the index raster.
EffectWindow Copy_Picture_Colours(EditorState& state, const SkinRect& around);
// The same, with the nearest skin pixel's palette index itself in channel 0.
EffectWindow Copy_Indices(EditorState& state, const SkinRect& around);

// The copy pass's trace: CurrentIndex := the SkinIndex element of the last pixel of the copy range
// that lies inside the skin (nothing when none does).
void Leave_Last_Copied(EditorState& state, const SkinRect& copy);

// Writes the results of a run: each colour is matched to the palette exactly as Temp_Color_Check
// matches WorkColor (WorkColor, CurrentIndex and the kept best colour change as it changes them),
// and the pixel gets the matched colour in picture1 and CurrentIndex in SkinIndex. A result equal to
// the one just before is not matched again (matching it again would leave the same state).
class MatchedWriter {
 public:
  explicit MatchedWriter(EditorState& state) : state_(state), palette_(state.SkinPalette) {}
  // A writer that puts pixels inside rect alone: the history keeps rect once (Record_Rect), and each
  // pixel is then written without the per-pixel check.
  MatchedWriter(EditorState& state, const SkinRect& rect) : MatchedWriter(state) {
    Record_Rect(state, rect);
    rect_ = rect;
    recorded_ = true;
  }
  // A computed colour (0..0xFFFFFF).
  void Put(std::int64_t x, std::int64_t y, RgbColor colour) {
    if (colour != last_) {
      last_ = colour;
      last_key_ = kNoKey;
      Apply_Match(state_, state_.MatchCache.LookupMatch(palette_, colour));
    }
    Write(x, y);
  }
  // A colour that depends on key alone within this run (key below the size given to the memo's
  // Begin); colour() computes it the first time the key comes up.
  template <class Colour>
  void PutKeyed(std::int64_t x, std::int64_t y, std::size_t key, Colour colour) {
    if (key != last_key_) {
      last_key_ = key;
      last_ = -1;
      MatchMemo& memo = state_.EffectBuffer.Memo;
      const NearestMatch* known = memo.Find(key);
      Apply_Match(state_, known ? *known : memo.Note(key, state_.MatchCache.LookupMatch(palette_, colour())));
    }
    Write(x, y);
  }

 private:
  void Write(std::int64_t x, std::int64_t y) {
    if (recorded_) {
      assert(x >= rect_.Left && x <= rect_.Right && y >= rect_.Top && y <= rect_.Bottom);
      Put_Recorded_Skin_Pixel(state_, x, y, state_.WorkColor, state_.CurrentIndex);
    } else {
      Put_Skin_Pixel(state_, x, y, state_.WorkColor, state_.CurrentIndex);
    }
  }

  EditorState& state_;
  const PaletteTable& palette_;
  SkinRect rect_;          // the only pixels a writer made with a rectangle writes
  bool recorded_ = false;  // the history holds rect_ already
  // What the state holds the match of: a colour (last_key_ = kNoKey) or a key (last_ = -1).
  static constexpr std::size_t kNoKey = ~std::size_t{0};
  RgbColor last_ = -1;
  std::size_t last_key_ = kNoKey;
};

// The rows of EffectBuffer around one row, per channel: Cells(c, d) is channel c's row d rows away
// (d within the reach given, which the window must hold).
class RowsAround {
 public:
  RowsAround(EffectScratch& buffer, std::size_t row, int reach) {
    for (int c = 0; c < 3; ++c)
      for (int d = -reach; d <= reach; ++d)
        rows_[static_cast<std::size_t>(c)][static_cast<std::size_t>(d + 2)] =
            buffer.Row(c, static_cast<std::size_t>(static_cast<std::int64_t>(row) + d));
  }
  const std::int16_t* Cells(int c, int d) const {
    return rows_[static_cast<std::size_t>(c)][static_cast<std::size_t>(d + 2)];
  }

 private:
  std::array<std::array<const std::int16_t*, 5>, 3> rows_{};
};

// The 3 x 3 mean around column col of the rows given, per channel, rounded to the nearest integer.
inline RgbColor Mean9(const RowsAround& rows, std::size_t col) {
  int v[3];
  for (int c = 0; c < 3; ++c) {
    int sum = 0;
    for (int d = -1; d <= 1; ++d) {
      const std::int16_t* cells = rows.Cells(c, d) + col;
      sum += cells[-1] + cells[0] + cells[1];
    }
    v[c] = kernels::BlurOf(sum);
  }
  return MakeRgb(v[0], v[1], v[2]);
}

// The rectangle of a run's range: from (AreaX1, AreaY1) to (AreaX2 - shrink, AreaY2 - shrink).
SkinRect AreaRange(const EditorState& state, std::int64_t shrink);

}  // namespace tessaly
