#include "effects/effect_frame.h"

#include <algorithm>
#include <array>
#include <vector>

#include "document/colour_match.h"
#include "document/current_colour.h"
#include "document/editor_state.h"

namespace tessaly {

namespace {

// The skin's extent as SkinHas sees it (the index raster and picture1 both hold these pixels).
SkinRect WholeSkin(const EditorState& state) { return ClipToSkin(state, SkinRect{0, 0, INT64_MAX / 4, INT64_MAX / 4}); }

// Fills the window from colour_at(x, y), called with clamped skin coordinates only.
template <class ColourAt>
EffectWindow CopyWindow(EditorState& state, const SkinRect& around, ColourAt colour_at) {
  const SkinRect skin = WholeSkin(state);
  EffectWindow w{around.Left, around.Top, static_cast<std::size_t>(around.Width()),
                 static_cast<std::size_t>(around.Height())};
  EffectScratch& buffer = state.EffectBuffer;
  buffer.Prepare(w.Columns, w.Rows);
  if (skin.Empty() || w.Columns == 0 || w.Rows == 0) return w;
  std::vector<std::int64_t> columns(w.Columns);
  for (std::size_t i = 0; i < w.Columns; ++i)
    columns[i] = std::clamp<std::int64_t>(w.Left + static_cast<std::int64_t>(i), skin.Left, skin.Right);
  for (std::size_t row = 0; row < w.Rows; ++row) {
    const std::int64_t y = std::clamp<std::int64_t>(w.Top + static_cast<std::int64_t>(row), skin.Top, skin.Bottom);
    std::int16_t* red = buffer.Row(0, row);
    std::int16_t* green = buffer.Row(1, row);
    std::int16_t* blue = buffer.Row(2, row);
    for (std::size_t i = 0; i < w.Columns; ++i) {
      const RgbColor c = colour_at(columns[i], y);
      red[i] = static_cast<std::int16_t>(c & 255);
      green[i] = static_cast<std::int16_t>((c >> 8) & 255);
      blue[i] = static_cast<std::int16_t>((c >> 16) & 255);
    }
  }
  return w;
}

}  // namespace

EffectWindow Copy_Index_Colours(EditorState& state, const SkinRect& around) {
  // The colour each palette entry stands for; an index outside the table reads as black.
  std::array<RgbColor, PaletteTable::kSize> colours{};
  const PaletteTable& palette = state.SkinPalette;
  for (std::size_t n = 0; n < PaletteTable::kSize; ++n)
    colours[n] = EntryColour(palette[n].R, palette[n].G, palette[n].B);
  const std::int16_t* index = state.SkinIndex.data();
  const std::int64_t stride = state.SkinWidth;
  return CopyWindow(state, around, [&](std::int64_t x, std::int64_t y) {
    const std::int16_t n = index[y * stride + x];
    return n >= 0 && static_cast<std::size_t>(n) < colours.size() ? colours[static_cast<std::size_t>(n)] : 0;
  });
}

EffectWindow Copy_Picture_Colours(EditorState& state, const SkinRect& around) {
  const EditSurface& picture = state.picture1;
  return CopyWindow(state, around, [&](std::int64_t x, std::int64_t y) {
    return picture.Pixel(static_cast<int>(x), static_cast<int>(y));
  });
}

void Leave_Last_Copied(EditorState& state, const SkinRect& copy) {
  const SkinRect inside = ClipToSkin(state, copy);
  if (inside.Empty()) return;
  state.CurrentIndex = *state.IndexAt(inside.Right, inside.Bottom);
}

void MatchedWriter::Put(std::int64_t x, std::int64_t y, RgbColor colour) {
  if (colour != last_) {
    last_ = colour;
    state_.WorkColor = colour;
    Temp_Color_Check(state_);
  }
  Put_Skin_Pixel(state_, x, y, state_.WorkColor, state_.CurrentIndex);
}

SkinRect AreaRange(const EditorState& state, std::int64_t shrink) {
  return SkinRect{state.AreaX1, state.AreaY1, state.AreaX2 - shrink, state.AreaY2 - shrink};
}

}  // namespace tessaly
