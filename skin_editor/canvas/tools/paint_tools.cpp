/*
 * Holds what the pixel and brush tools share: the protected-colour test, the toggle for one dab
 * per event, and the table that ties command names to the size and dab handlers.
 */
#include "canvas/tools/paint_tools.h"

#include <array>

#include "document/editor_state.h"

namespace tessaly {

bool ShowsMaskColour(const EditorState& state, RgbColor colour) {
  // The has_value test must stay first, because dereferencing an empty optional is undefined.
  return state.MaskColor.has_value() && colour == *state.MaskColor;
}

void oneDab_Click(EditorState& state, Host& host) {
  state.OneDabPerEvent = !state.OneDabPerEvent;
  SetChecked(state, host, MenuMark::OneDab, state.OneDabPerEvent);
}

namespace {
constexpr std::array kPaintToolCommands = {
    CommandRow{"oneDab", oneDab_Click},
    CommandRow{"p1", p1_Click},
    CommandRow{"p9", p9_Click},
    CommandRow{"Pop1", Pop1_Click},
    CommandRow{"Pop9", Pop9_Click},
};
}  // namespace

CommandList PaintToolCommands() { return kPaintToolCommands; }

}  // namespace tessaly
