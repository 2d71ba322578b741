// The colour masks: the protected colour the painting tools leave alone, and the colour-replace
// mask with its tool, preview panel and apply commands.
#pragma once

#include "document/command_row.h"
#include "document/tools.h"

namespace tessaly {

inline constexpr const char* kMaskProgressCaption = "Creating Masked Image...";

// The right button on the palette, after the pick made the clicked colour current: shows the mask
// indicator (SSPanel4) and switches the protected colour on for CurrentColor ("Mask On", the
// swatch Picture24, Text6 "On") or off ("Mask Off", "Off", nothing protected).
void Toggle_Protected_Colour(EditorState& state, Host& host);

// Builds the colour-replace mask of CurrentColor: every pixel of picture1 of exactly that colour,
// in scan order (rows from the top, each from the left), with the progress panel shown meanwhile;
// then the preview (Picture26) shows them in that colour and the mask panel is shown with the
// "&Mask" item checked. The mask holds as many pixels as the skin; its memory follows the pixels
// found, not the skin's size.
void GetMask(EditorState& state, Host& host);

// "&Apply Mask" (SSCommand5): the mask's own colour, matched to the palette, back on every pixel of
// the mask. "Apply New &Color" (SSCommand6): the current colour, matched, on every pixel of the
// mask. Both do nothing while there is no mask (none made yet, or the skin it was made on is gone);
// a pixel outside the skin is skipped.
void SSCommand5_Click(EditorState& state, Host& host);
void SSCommand6_Click(EditorState& state, Host& host);

// View menu "&Mask": shows the mask panel (SSPanel7) and checks the item, or hides and unchecks.
void Mask_Click(EditorState& state, Host& host);
// Filters menu "&Masked Image ": shows the mask panel, check mark untouched.
void Masked_Click(EditorState& state, Host& host);
// The mask panel's close button (SSCommand9): hides it and unchecks "&Mask".
void SSCommand9_Click(EditorState& state, Host& host);
// Tool palette "Mask/Color Replace" (SSCommand15): the mask tool, caption "Color Mask", brush
// options hidden.
void SSCommand15_Click(EditorState& state, Host& host);

// The mask tool's press (the canvas colour under the pointer, unmatched, then GetMask) and the
// protected-colour toggle of the palette's right button.
ToolDefinition MaskDefinition();

}  // namespace tessaly
