#include "effects/lighten_image.h"

namespace tessaly {

// Not built yet: changes nothing (its menu item is not bound).
void Lightt_Click(EditorState&, Host&) {}

}  // namespace tessaly
