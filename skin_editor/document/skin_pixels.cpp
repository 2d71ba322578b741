/*
 * Writes horizontal runs of skin pixels and clips rectangles to the skin, whose extent is the
 * smaller of SkinIndex's size and picture1's on each axis. Put_Skin_Run clips first, then records
 * the run in the history and writes both stores directly, except in a joined stroke, where it goes
 * through Put_Skin_Pixel.
 */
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

std::int64_t Put_Skin_Run(EditorState& state, std::int64_t y, std::int64_t x0, std::int64_t x1, RgbColor colour,
                          std::int32_t index, std::optional<RgbColor> keep) {
  const SkinRect run = ClipToSkin(state, SkinRect{x0, y, x1, y});
  if (run.Empty()) return 0;
  std::int64_t written = 0;
  if (state.StrokeJoining) {  // each pixel once per stroke: the pixel writer keeps the marks
    for (std::int64_t x = run.Left; x <= run.Right; ++x)
      if (!keep || state.picture1.Pixel(static_cast<int>(x), static_cast<int>(y)) != *keep)
        written += Put_Skin_Pixel(state, x, y, colour, index);
    return written;
  }
  // Recorded before the first write, so that the history sees the old pixels.
  state.History.RecordRect(HistoryTarget{state, state.picture1, state, state.Picture2}, run);
  std::int16_t* cells = state.IndexAt(run.Left, y);
  // words starts at column 0 and is indexed by x, while cells starts at run.Left and advances with
  // the loop, also past kept pixels.
  std::uint32_t* words = state.picture1.Bits() + static_cast<std::size_t>(y) * state.picture1.Width();
  const std::uint32_t word = EditSurface::Word(colour), kept = keep ? EditSurface::Word(*keep) : 0;
  const auto value = static_cast<std::int16_t>(index);
  for (std::int64_t x = run.Left; x <= run.Right; ++x, ++cells) {
    if (keep && words[x] == kept) continue;
    *cells = value;
    words[x] = word;
    ++written;
  }
  return written;
}

SkinRect ClipToSkin(const EditorState& state, const SkinRect& rect) {
  SkinRect r{std::max<std::int64_t>(rect.Left, 0), std::max<std::int64_t>(rect.Top, 0),
             std::min<std::int64_t>(rect.Right, SkinColumns(state) - 1),
             std::min<std::int64_t>(rect.Bottom, SkinRows(state) - 1)};
  // Every empty result becomes the same default rectangle, whatever the corners were.
  if (r.Empty()) return SkinRect{};
  return r;
}

}  // namespace tessaly
