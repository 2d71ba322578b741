// The wireframe part of the editor state: the model's skin-space mesh, whether it is shown, and the
// model's file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/rgb_color.h"
#include "document/wire_mesh.h"

namespace tessaly {

// WireVisible: neither shown nor hidden before the first overlay load.
enum class Wire : std::uint8_t { NeverLoaded, Shown, Hidden };

struct WireframeState {
  std::int32_t MdlSkinWidth = 0, MdlSkinHeight = 0;
  std::int32_t MdlNumSt = 0, MdlNumTris = 0;
  std::int32_t MdlOfsSt = 0, MdlOfsTris = 0;
  std::vector<WireTexCoord> WireST;
  std::vector<WireTriangle> WireTris;
  bool WireLoaded = false;  // WireST and WireTris hold a model
  Wire WireVisible = Wire::NeverLoaded;
  std::string ModelFileName;
  RgbColor WireColor = 15;
};

// Empties WireTris and WireST (no elements). Every skin load runs it; WireLoaded and WireVisible
// keep their values.
void Erase_Array(WireframeState& wire);

}  // namespace tessaly
