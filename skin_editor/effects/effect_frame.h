// What the area filters and the brushes share: the current image read into EffectBuffer for a
// window that may reach beyond the skin, the copy pass's trace in CurrentIndex, and the write of
// one matched result.
#pragma once

#include <cstdint>

#include "document/rgb_color.h"
#include "document/skin_pixels.h"
#include "effects/effect_buffer.h"
#include "effects/kernels/filter_rules.h"

namespace tessaly {

class EditorState;

// A rectangle of EffectBuffer: Left/Top is the skin position of its first cell.
struct EffectWindow {
  std::int64_t Left = 0, Top = 0;
  std::size_t Columns = 0, Rows = 0;
};

// Prepares EffectBuffer for the cells of `around` and fills them with the current image: each cell
// holds the colour of the nearest skin pixel (a cell inside the skin its own pixel), as the palette
// entry of its SkinIndex element shows it (components held to 0..255). `around` must overlap the
// skin and be at most a few cells larger than its part inside it.
EffectWindow Copy_Index_Colours(EditorState& state, const SkinRect& around);
// The same, with each cell's colour read from picture1 instead of the index raster.
EffectWindow Copy_Picture_Colours(EditorState& state, const SkinRect& around);

// The copy pass's trace: CurrentIndex := the SkinIndex element of the last pixel of the copy range
// that lies inside the skin (nothing when none does).
void Leave_Last_Copied(EditorState& state, const SkinRect& copy);

// One result: WorkColor := colour, matched to the palette (Temp_Color_Check); the pixel (x, y) gets
// the matched colour in picture1 and CurrentIndex in SkinIndex. A colour equal to the one matched
// just before is not matched again (matching it again would leave the same state).
class MatchedWriter {
 public:
  explicit MatchedWriter(EditorState& state) : state_(state) {}
  void Put(std::int64_t x, std::int64_t y, RgbColor colour);

 private:
  EditorState& state_;
  RgbColor last_ = -1;
};

// The 3 x 3 mean around (column, row) of EffectBuffer, per channel, rounded to the nearest integer.
inline RgbColor Mean9(EffectScratch& buffer, std::size_t column, std::size_t row) {
  int v[3];
  for (int c = 0; c < 3; ++c) {
    int sum = 0;
    for (std::size_t k = row - 1; k <= row + 1; ++k) {
      const std::int16_t* cells = buffer.Row(c, k) + column;
      sum += cells[-1] + cells[0] + cells[1];
    }
    v[c] = kernels::BlurOf(sum);
  }
  return MakeRgb(v[0], v[1], v[2]);
}

// The rectangle of a run's range: from (AreaX1, AreaY1) to (AreaX2 - shrink, AreaY2 - shrink).
SkinRect AreaRange(const EditorState& state, std::int64_t shrink);

}  // namespace tessaly
