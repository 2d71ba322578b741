// The text tool: placing text with a press, the text panel's render, flip and apply, and the text
// font commands of the toolbar (Bold, Italic, Underline, Font).
#pragma once

#include <string_view>

#include "document/command_row.h"
#include "document/tools.h"

namespace tessaly {

class EditorState;
class Host;

// The preview's full size in twips (233 x 99 pixels) and the margin its shrink adds to the text.
inline constexpr double kTextPreviewWidth = 3495;
inline constexpr double kTextPreviewHeight = 1485;
inline constexpr double kTextPreviewMargin = 100;
// The text size in points, as the font dialog may return it, is kept within these bounds: at 96
// dots per inch they are glyphs of 1 to 1000 pixels, and anything taller is clipped away by the
// 99-pixel preview anyway.
inline constexpr double kTextSizeMin = 0.75;
inline constexpr double kTextSizeMax = 750;
// The key code on which the text field renders its text.
inline constexpr int kEnterKey = 13;

ToolDefinition TextDefinition();

// A press of the text tool: TextX/TextY (and AreaX2/AreaY2) := the skin point pressed; the text
// panel shows.
void Place_Text(EditorState& state, Host& host, const CanvasEvent& ev);

// A key typed in the text field Text7, whose contents are text (UTF-8). Enter renders text into
// the preview in the painting colour and records its pixels; other keys do nothing here.
void Text7_KeyPress(EditorState& state, Host& host, int key, std::string_view text);

// Records every pixel of the preview that is not black into TextPixels, column by column, and
// returns the largest column and row recorded (0, 0 when none).
struct TextExtent {
  int MaxX = 0, MaxY = 0;
};
TextExtent Record_Text_Pixels(EditorState& state);

// "&Flip Text": mirrors the preview left to right over its inner width and records again.
void SSCommand2_Click(EditorState& state, Host& host);
// "&Apply": sets every recorded pixel at (TextX + x, TextY + y) in the matched painting colour;
// points outside the skin are skipped. No undo snapshot of its own.
void SSCommand3_Click(EditorState& state, Host& host);
// "&Close" and the strip's close button: hide the text panel.
void SSCommand1_Click(EditorState& state, Host& host);
void SSCommand10_Click(EditorState& state, Host& host);

// The toolbar's font keys. Bold, Italic and Underline toggle their style and show toolbar button
// 11, 12 or 13 pressed while it is on. Font shows the font dialog and takes its name and size; a
// cancelled dialog changes nothing. They change only the font of the next rendering.
void tbBold_Click(EditorState& state, Host& host);
void tbItalic_Click(EditorState& state, Host& host);
void tbUnderline_Click(EditorState& state, Host& host);
void tbFont_Click(EditorState& state, Host& host);

}  // namespace tessaly
