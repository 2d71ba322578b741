// The commands that choose a tool from the tool palette, the Tools and Brushes menus and the
// pop-up menu, the brush options, the panels' close buttons and toggles, "&Background Color", and
// the colour pick on the palette display.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "document/command_row.h"
#include "document/tools.h"

namespace tessaly {

// One command that chooses a tool: the item that starts it, the tool, the caption written into the
// tool caption (SSPanel3; empty: the caption is left as it is), whether it hides the paint-brush
// options (SSPanel2), and the BrushShaded it sets (none: left as it is).
struct ToolChoice {
  std::string_view Item;
  ToolMode Tool;
  std::string_view Caption;
  bool HidesBrushOptions;
  std::optional<bool> Shaded;
};

// The zoom commands (canvas/tools/zoom_tool.h), the area effects, the rectangle tools, the mask
// and the blur-brush menu item have their own files; these are the others.
inline constexpr std::array<ToolChoice, 17> kToolChoices = {{
    {"Eye", ToolMode::Extract, "Eye Dropper Tool", false, std::nullopt},
    {"ePop", ToolMode::Extract, "Eye Dropper Tool", false, std::nullopt},
    {"SSCommand14", ToolMode::Extract, "Eye Dropper Tool", true, std::nullopt},
    {"pEdit", ToolMode::Draw, "Drawing Tool", true, std::nullopt},
    {"pPop", ToolMode::Draw, "Drawing Tool", true, std::nullopt},
    {"SSCommand4", ToolMode::Draw, "Drawing Tool", true, std::nullopt},
    {"AirBrush", ToolMode::Air, "Air Brush", false, std::nullopt},
    {"aPop", ToolMode::Air, "Air Brush", false, std::nullopt},
    {"SSCommand13", ToolMode::Air, "Airbrush Tool", true, std::nullopt},
    {"SSCommand16", ToolMode::Blur, "Blurring Brush Tool", true, std::nullopt},
    {"tnnt", ToolMode::dTtint, "", true, std::nullopt},
    {"tPop", ToolMode::dTtint, "", true, std::nullopt},
    {"SSCommand20", ToolMode::Text, "Text Tool", true, std::nullopt},
    {"pnPop", ToolMode::dPaint, "Paint-Brush", false, false},
    {"SSCommand30", ToolMode::dPaint, "", true, false},
    {"SSCommand31", ToolMode::dPaint, "", true, true},
    {"SSCommand32", ToolMode::lPaint, "", true, true},
}};
// The brush options' "Tint" (SSCommand33): the tint brush, BrushShaded left alone.
inline constexpr ToolChoice kBrushOptionsTint{"SSCommand33", ToolMode::dTtint, "", true, std::nullopt};

// Carries out one tool choice.
void Choose_Tool(EditorState& state, Host& host, const ToolChoice& choice);

// Tool palette "Paint-Brush " (SSCommand12): shows the brush options 800 twips right of and 200
// twips below the tool palette's top-left corner and writes "Painting Tool" into the tool caption;
// the tool stays as it was until an option is chosen.
void SSCommand12_Click(EditorState& state, Host& host);

// Close buttons of the tool palette (SSCommand27), the "Actual Pixels" panel (SSCommand11) and the
// palette panel (SSCommand8): each hides its panel and removes its View menu item's check mark.
void SSCommand27_Click(EditorState& state, Host& host);
void SSCommand11_Click(EditorState& state, Host& host);
void SSCommand8_Click(EditorState& state, Host& host);
// View menu "&Tool Bar": shows the tool palette and checks the item, or hides it and unchecks it.
void ToolBar_Click(EditorState& state, Host& host);

// Options menu "&Background Color": the colour dialog, then the window's background and the
// wireframe drawn again. Leaving the dialog without a colour changes nothing.
void bcolor_Click(EditorState& state, Host& host);

// A press on the palette display (Picture2) at (x, y): the colour shown there, matched to the
// palette, becomes the current colour (swatch, fields, marker); the right button then toggles the
// protected colour. A point that shows no colour changes nothing; a point on the marker's outline
// is read as the cell's own colour, not as the inverted outline.
void Picture2_MouseDown(EditorState& state, Host& host, int button, int shift, double x, double y);
// The R, G and B fields (Text1..Text3) after the user typed into them: the colour they give (each
// component clamped to 0..255), matched to the palette, becomes the current colour as a pick on the
// palette display makes it (swatch, fields, marker).
void Colour_Fields_Entered(EditorState& state, Host& host, int red, int green, int blue);

// A double click on the palette display at (x, y): the colour dialog for the entry whose cell lies
// there; the colour chosen becomes the entry's (its cell drawn again) and every skin pixel of that
// palette index shows it, as one step of the history (Undo gives back the entry and the pixels). A
// point on no cell, or leaving the dialog, changes nothing.
void Picture2_DblClick(EditorState& state, Host& host, double x, double y);

// The release (any button): the mask indicator (SSPanel4) is hidden again.
void Picture2_MouseUp(EditorState& state, Host& host, int button, int shift, double x, double y);

// The Brushes menu's "&Paint Brush" (Ctrl+P) and the tool palette's second "Filled Rectangle"
// button (SSCommand35) have no action: choosing them changes nothing.
void No_Action_Click(EditorState& state, Host& host);

CommandList ToolPaletteCommands();

}  // namespace tessaly
