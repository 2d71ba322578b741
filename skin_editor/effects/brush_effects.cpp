#include "effects/brush_effects.h"

#include <algorithm>
#include <array>

#include "document/editor_state.h"
#include "document/undo.h"
#include "effects/effect_frame.h"

namespace tessaly {

namespace {
// The widest square reaches 2 and its 3 x 3 mean one more, hence 3.
constexpr std::int64_t kBlockReach = 3;  // the copied block: 7 x 7 around the centre

struct Offset {
  int Dx, Dy;
};
// The deposit orders: up, down, down-left, down-right, up-right, up-left, right, left; and right,
// left, down, up.
constexpr std::array<Offset, 8> kRing{{{0, -1}, {0, 1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}}};
constexpr std::array<Offset, 4> kCross{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
// Every offset given: a missing one would read as the centre.
constexpr bool NoCentre(const auto& offsets) {
  for (const Offset& o : offsets)
    if (o.Dx == 0 && o.Dy == 0) return false;
  return true;
}
static_assert(NoCentre(kRing) && NoCentre(kCross), "the ring and the cross list every neighbour");
}  // namespace

void BlurBr(EditorState& state) {
  const std::int64_t bx = state.BrushX, by = state.BrushY;
  const std::int64_t r = BlurDabReach(state);
  const SkinRect block{bx - kBlockReach, by - kBlockReach, bx + kBlockReach, by + kBlockReach};
  Leave_Last_Copied(state, block);
  const SkinRect square = ClipToSkin(state, SkinRect{bx - r, by - r, bx + r, by + r});
  if (square.Empty()) return;
  const EffectWindow w = Copy_Index_Colours(state, block);
  EffectScratch& b = state.EffectBuffer;
  MatchedWriter out(state, square);
  for (std::int64_t y = square.Top; y <= square.Bottom; ++y) {
    const RowsAround rows(b, static_cast<std::size_t>(y - w.Top), 1);
    for (std::int64_t x = square.Left; x <= square.Right; ++x)
      out.Put(x, y, Mean9(rows, static_cast<std::size_t>(x - w.Left)));
  }
}

void Airbrush_Dab(EditorState& state, Host&, std::int64_t x, std::int64_t y) {
  // The deposit writes indices without drawing them: the history keeps the dab's square first.
  Record_Rect(state, SkinRect{x - 1, y - 1, x + 1, y + 1});
  auto deposit = [&](const auto& offsets) {
    for (const Offset& o : offsets)
      if (std::int16_t* element = SkinHas(state, x + o.Dx, y + o.Dy) ? state.IndexAt(x + o.Dx, y + o.Dy) : nullptr)
        *element = static_cast<std::int16_t>(state.PaintIndex);
  };
  if (state.BrushSide == 3)
    deposit(kRing);
  else
    deposit(kCross);
  state.BrushX = x;
  state.BrushY = y;
  Air_Brush1(state);
  Put_Skin_Pixel(state, x, y, state.PaintColor, state.PaintIndex);
}

}  // namespace tessaly
