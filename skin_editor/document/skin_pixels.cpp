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

SkinRect ClipToSkin(const EditorState& state, const SkinRect& rect) {
  SkinRect r{std::max<std::int64_t>(rect.Left, 0), std::max<std::int64_t>(rect.Top, 0),
             std::min<std::int64_t>(rect.Right, SkinColumns(state) - 1),
             std::min<std::int64_t>(rect.Bottom, SkinRows(state) - 1)};
  if (r.Empty()) return SkinRect{};
  return r;
}

}  // namespace tessaly
