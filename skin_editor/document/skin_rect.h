// A rectangle of skin pixels, both ends included.
#pragma once

#include <cstdint>

namespace tessaly {

struct SkinRect {
  std::int64_t Left = 0, Top = 0, Right = -1, Bottom = -1;
  bool Empty() const { return Right < Left || Bottom < Top; }
  std::int64_t Width() const { return Empty() ? 0 : Right - Left + 1; }
  std::int64_t Height() const { return Empty() ? 0 : Bottom - Top + 1; }
  bool operator==(const SkinRect&) const = default;
};

}  // namespace tessaly
