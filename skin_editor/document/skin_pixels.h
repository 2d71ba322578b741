// The one way a skin pixel is written: its colour into picture1 and its palette index into
// SkinIndex together, or neither; and the clip that every rectangle loop applies before it loops or
// allocates, so that corners far outside the skin cost nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "document/editor_state.h"
#include "document/rgb_color.h"
#include "document/skin_rect.h"

namespace tessaly {

// Whether (x, y) lies inside the skin: inside SkinIndex's rows and columns and inside picture1.
inline bool SkinHas(const EditorState& state, std::int64_t x, std::int64_t y) {
  return x >= 0 && y >= 0 && x < std::min<std::int64_t>(state.SkinWidth, state.picture1.Width()) &&
         y < std::min<std::int64_t>(state.SkinHeight, state.picture1.Height());
}

// Put_Skin_Pixel for a pixel the open step of the history already holds (a Record_Rect over it
// came first): the same write without the history's per-pixel check.
inline bool Put_Recorded_Skin_Pixel(EditorState& state, std::int64_t x, std::int64_t y, RgbColor colour,
                                    std::int32_t index) {
  if (!SkinHas(state, x, y)) return false;
  const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(state.SkinWidth) + static_cast<std::size_t>(x);
  if (i >= state.SkinIndex.size()) return false;
  if (state.StrokeJoining && !state.StrokeMarks.First(x, y)) return false;  // painted once this stroke
  state.SkinIndex[i] = static_cast<std::int16_t>(index);
  state.picture1.PSet(static_cast<int>(x), static_cast<int>(y), colour);
  return true;
}

// Writes colour at (x, y) of picture1 and index into its SkinIndex element, when SkinHas(x, y);
// returns whether it wrote. In a joined stroke (BrushState::StrokeJoining) a pixel the stroke has
// painted already is not written again. The pixel is recorded in the open step of the history
// first (one is opened when none is, see document/edit_history.h). Nothing is computed from (x, y)
// before the test. (Inline: the effects write every pixel of a rectangle through it.)
inline bool Put_Skin_Pixel(EditorState& state, std::int64_t x, std::int64_t y, RgbColor colour, std::int32_t index) {
  if (!SkinHas(state, x, y)) return false;
  const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(state.SkinWidth) + static_cast<std::size_t>(x);
  if (i >= state.SkinIndex.size()) return false;
  if (state.StrokeJoining && !state.StrokeMarks.First(x, y)) return false;  // painted once this stroke
  state.History.RecordPixel(HistoryTarget{state, state.picture1, state, state.Picture2}, x, y);
  state.SkinIndex[i] = static_cast<std::int16_t>(index);
  state.picture1.PSet(static_cast<int>(x), static_cast<int>(y), colour);
  return true;
}

// Put_Skin_Pixel for the run x0..x1 of row y at once: the part inside the skin is recorded in the
// history as one rectangle, then every pixel of it is written whose picture1 colour is not keep
// (the protected colour, when given). Returns how many pixels it wrote. The same pixels and the same
// history as Put_Skin_Pixel on each, at a fraction of the cost for long runs (a flood fill).
std::int64_t Put_Skin_Run(EditorState& state, std::int64_t y, std::int64_t x0, std::int64_t x1, RgbColor colour,
                          std::int32_t index, std::optional<RgbColor> keep);

// The part of rect that lies inside the skin (empty when none does).
SkinRect ClipToSkin(const EditorState& state, const SkinRect& rect);

}  // namespace tessaly
