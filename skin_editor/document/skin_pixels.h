// The one way a skin pixel is written: its colour into picture1 and its palette index into
// SkinIndex together, or neither; and the clip that every rectangle loop applies before it loops or
// allocates, so that corners far outside the skin cost nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "document/rgb_color.h"

namespace tessaly {

class EditorState;

// A rectangle of skin pixels, both ends included.
struct SkinRect {
  std::int64_t Left = 0, Top = 0, Right = -1, Bottom = -1;
  bool Empty() const { return Right < Left || Bottom < Top; }
  std::int64_t Width() const { return Empty() ? 0 : Right - Left + 1; }
  std::int64_t Height() const { return Empty() ? 0 : Bottom - Top + 1; }
  bool operator==(const SkinRect&) const = default;
};

// Whether (x, y) lies inside the skin: inside SkinIndex's rows and columns and inside picture1.
bool SkinHas(const EditorState& state, std::int64_t x, std::int64_t y);

// Writes colour at (x, y) of picture1 and index into its SkinIndex element, when SkinHas(x, y);
// returns whether it wrote. The pixel is recorded in the open step of the history first (one is
// opened when none is, see document/edit_history.h). Nothing is computed from (x, y) before the test.
bool Put_Skin_Pixel(EditorState& state, std::int64_t x, std::int64_t y, RgbColor colour, std::int32_t index);

// The part of rect that lies inside the skin (empty when none does).
SkinRect ClipToSkin(const EditorState& state, const SkinRect& rect);

}  // namespace tessaly
