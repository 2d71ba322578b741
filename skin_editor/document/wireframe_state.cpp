/*
 * Empties both mesh vectors together, so no triangle outlives its coordinates.
 */
#include "document/wireframe_state.h"

namespace tessaly {

void Erase_Array(WireframeState& wire) {
  wire.WireST.clear();
  wire.WireTris.clear();
}

}  // namespace tessaly
