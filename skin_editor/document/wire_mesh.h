// The skin-space mesh of a model: its texture coordinates and its triangles' three corner indices
// into them, as the model reader returns them and the wireframe keeps them.
#pragma once

#include <cstdint>

namespace tessaly {

struct WireTexCoord {
  std::int16_t S = 0;
  std::int16_t T = 0;
};
struct WireTriangle {
  std::int16_t A = 0;
  std::int16_t B = 0;
  std::int16_t C = 0;
};

}  // namespace tessaly
