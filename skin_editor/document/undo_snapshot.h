// The undo part of the editor state: the one snapshot of SkinIndex and picture1 a press takes.
#pragma once

#include <cstdint>
#include <vector>

#include "document/edit_surface.h"

namespace tessaly {

struct UndoSnapshot {
  std::vector<std::int16_t> UndoIndex;  // the undo copy of SkinIndex; empty until the first snapshot
  EditSurface Picture6;                 // the undo picture
  bool UndoTaken = false;               // a snapshot was taken since the last RedimSkin
};

}  // namespace tessaly
