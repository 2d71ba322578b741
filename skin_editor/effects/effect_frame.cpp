/*
 * Takes the snapshot that filters read while they overwrite the skin. The three copy functions
 * differ only in the cell reader they hand to CopyWindow, which sizes the shared buffer and clamps
 * coordinates. A later copy overwrites the same buffer, so a window is good only until then.
 */
#include "effects/effect_frame.h"

#include <algorithm>

namespace tessaly {

namespace {

// The skin's extent as SkinHas sees it (the index raster and picture1 both hold these pixels).
SkinRect WholeSkin(const EditorState& state) { return ClipToSkin(state, SkinRect{0, 0, INT64_MAX / 4, INT64_MAX / 4}); }

// Fills the window's channels from cell_at(x, y, cells), called with clamped skin coordinates only.
template <class CellAt>
EffectWindow CopyWindow(EditorState& state, const SkinRect& around, CellAt cell_at) {
  const SkinRect skin = WholeSkin(state);
  EffectWindow w{around.Left, around.Top, static_cast<std::size_t>(around.Width()),
                 static_cast<std::size_t>(around.Height())};
  EffectScratch& buffer = state.EffectBuffer;
  // Prepare may reallocate the cells, so row pointers are taken only after it.
  buffer.Prepare(w.Columns, w.Rows);
  // An empty skin has no nearest pixel to clamp to; the cells then keep old contents.
  if (skin.Empty() || w.Columns == 0 || w.Rows == 0) return w;
  for (std::size_t row = 0; row < w.Rows; ++row) {
    // Right and Bottom are inclusive: on a skin 6 rows high, row -1 reads row 0 and row 6 reads
    // row 5.
    const std::int64_t y = std::clamp<std::int64_t>(w.Top + static_cast<std::int64_t>(row), skin.Top, skin.Bottom);
    std::int16_t* cells[3] = {buffer.Row(0, row), buffer.Row(1, row), buffer.Row(2, row)};
    for (std::size_t i = 0; i < w.Columns; ++i)
      cell_at(std::clamp<std::int64_t>(w.Left + static_cast<std::int64_t>(i), skin.Left, skin.Right), y, cells, i);
  }
  return w;
}

// Red is the low byte: 0x030201 splits into 1, 2, 3.
void Split(RgbColor c, std::int16_t* cells[3], std::size_t i) {
  cells[0][i] = static_cast<std::int16_t>(c & 255);
  cells[1][i] = static_cast<std::int16_t>((c >> 8) & 255);
  cells[2][i] = static_cast<std::int16_t>((c >> 16) & 255);
}

}  // namespace

EffectWindow Copy_Index_Colours(EditorState& state, const SkinRect& around) {
  const IndexColours colour(state.SkinPalette);
  const std::int16_t* index = state.SkinIndex.data();
  const std::int64_t stride = state.SkinWidth;
  return CopyWindow(state, around, [&](std::int64_t x, std::int64_t y, std::int16_t* cells[3], std::size_t i) {
    Split(colour(index[y * stride + x]), cells, i);
  });
}

EffectWindow Copy_Picture_Colours(EditorState& state, const SkinRect& around) {
  const EditSurface& picture = state.picture1;
  return CopyWindow(state, around, [&](std::int64_t x, std::int64_t y, std::int16_t* cells[3], std::size_t i) {
    Split(picture.Pixel(static_cast<int>(x), static_cast<int>(y)), cells, i);
  });
}

EffectWindow Copy_Indices(EditorState& state, const SkinRect& around) {
  const std::int16_t* index = state.SkinIndex.data();
  const std::int64_t stride = state.SkinWidth;
  return CopyWindow(state, around, [&](std::int64_t x, std::int64_t y, std::int16_t* cells[3], std::size_t i) {
    // Channels 1 and 2 are left unset here and may hold an earlier run's cells.
    cells[0][i] = index[y * stride + x];
  });
}

void Leave_Last_Copied(EditorState& state, const SkinRect& copy) {
  const SkinRect inside = ClipToSkin(state, copy);
  if (inside.Empty()) return;
  // Copying to (6, 6) on a 6 x 6 skin leaves the index at (5, 5).
  state.CurrentIndex = *state.IndexAt(inside.Right, inside.Bottom);
}

// The range is not clipped, and may be empty: a one-pixel drag at x = 3 with shrink 1 ends at 2.
SkinRect AreaRange(const EditorState& state, std::int64_t shrink) {
  return SkinRect{state.AreaX1, state.AreaY1, state.AreaX2 - shrink, state.AreaY2 - shrink};
}

}  // namespace tessaly
