// Choosing a tool (Choose_Tool, and ChoiceCommands for a tool's own choice rows), the brush
// options, the panels' close buttons and toggles, "&Background Color", and the colour pick on the
// palette display.
#pragma once

#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "document/command_row.h"
#include "document/tools.h"

namespace tessaly {

// Carries out one tool choice.
void Choose_Tool(EditorState& state, Host& host, const ToolChoice& choice);

// The command rows of a tool's constexpr array of choices, one command per choice, for the tool's
// own file:   constexpr ToolChoice kChoices[] = {{"pEdit", ToolMode::Draw, "Drawing Tool", true, {}}};
//             constexpr auto kCommands = ChoiceCommands<kChoices>();
template <const auto& Choices, std::size_t I>
void Choose_Row(EditorState& state, Host& host) {
  Choose_Tool(state, host, Choices[I]);
}
template <const auto& Choices>
constexpr auto ChoiceCommands() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<CommandRow, sizeof...(I)>{CommandRow{Choices[I].Item, Choose_Row<Choices, I>}...};
  }(std::make_index_sequence<std::size(Choices)>());
}

// Two arrays of command rows as one.
template <std::size_t N, std::size_t M>
constexpr std::array<CommandRow, N + M> JoinCommands(const std::array<CommandRow, N>& a,
                                                     const std::array<CommandRow, M>& b) {
  std::array<CommandRow, N + M> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = a[i];
  for (std::size_t i = 0; i < M; ++i) all[N + i] = b[i];
  return all;
}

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
