#include "document/skin_pixels.h"

#include <algorithm>

#include "document/editor_state.h"

namespace tessaly {

namespace {
std::int64_t SkinColumns(const EditorState& state) {
  return std::min<std::int64_t>(state.SkinWidth, state.picture1.Width());
}
std::int64_t SkinRows(const EditorState& state) {
  return std::min<std::int64_t>(state.SkinHeight, state.picture1.Height());
}
}  // namespace

bool SkinHas(const EditorState& state, std::int64_t x, std::int64_t y) {
  return x >= 0 && y >= 0 && x < SkinColumns(state) && y < SkinRows(state);
}

bool Put_Skin_Pixel(EditorState& state, std::int64_t x, std::int64_t y, RgbColor colour, std::int32_t index) {
  if (!SkinHas(state, x, y)) return false;
  std::int16_t* element = state.IndexAt(x, y);
  if (!element) return false;
  state.History.RecordPixel(HistoryTarget{state, state.picture1, state, state.Picture2}, x, y);
  *element = static_cast<std::int16_t>(index);
  state.picture1.PSet(static_cast<int>(x), static_cast<int>(y), colour);
  return true;
}

SkinRect ClipToSkin(const EditorState& state, const SkinRect& rect) {
  SkinRect r{std::max<std::int64_t>(rect.Left, 0), std::max<std::int64_t>(rect.Top, 0),
             std::min<std::int64_t>(rect.Right, SkinColumns(state) - 1),
             std::min<std::int64_t>(rect.Bottom, SkinRows(state) - 1)};
  if (r.Empty()) return SkinRect{};
  return r;
}

}  // namespace tessaly
