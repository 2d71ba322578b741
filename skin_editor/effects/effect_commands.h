// The effect commands: the Filters menu, the pop-up effect items, the filter bar, the tint-value
// panel and "&Blur Brush".
#pragma once

#include <string>

#include <array>
#include <string_view>

#include "document/area_effect.h"
#include "document/command_row.h"

namespace tessaly {

// The area-effect commands: the rectangle tool with the effect the next drag applies. Neither the
// tool caption nor any pixel changes.
void Choose_Area_Effect(EditorState& state, AreaEffect action);
void Blur_Click(EditorState& state, Host& host);         // "BlurA"
void Sharpen_Click(EditorState& state, Host& host);      // "Sharp"
void Emboss_Click(EditorState& state, Host& host);       // "Emboss"
void Tint_Click(EditorState& state, Host& host);         // "Tint"
void Diffuse_Click(EditorState& state, Host& host);      // "Diffuse"
void SSCommand37_Click(EditorState& state, Host& host);  // filter bar "Lighten": "Light"

// Brushes menu "&Blur Brush" and pop-up "Blur-Brush": the blur brush, caption "Blurring Brush Tool".
void BlurBrush_Click(EditorState& state, Host& host);

// View menu "&Filter Bar": shows the filter bar (SSPanel15) and checks the item, or hides and
// unchecks it. The bar's close button (SSCommand42) hides it and unchecks the item.
void fil_Click(EditorState& state, Host& host);
void SSCommand42_Click(EditorState& state, Host& host);
// Options menu "&Tint Value" shows the tint-value panel (SSPanel16); its close button (SSCommand39)
// hides it.
void tValue_Click(EditorState& state, Host& host);
void SSCommand39_Click(EditorState& state, Host& host);

// The tint slider's positions: the TintValue each gives and the picture its preview shows.
struct TintStep {
  int Position;
  int TintValue;
  std::string_view Preview;
};
inline constexpr std::array<TintStep, 5> kTintSteps = {{
    {1, 5, "Picture8"},
    {2, 4, "Picture10"},
    {3, 3, "Picture11"},
    {4, 2, "Picture9"},
    {5, 1, "Picture12"},
}};
constexpr bool TintStepsComplete() {
  for (std::size_t i = 0; i < kTintSteps.size(); ++i)
    if (kTintSteps[i].Position != static_cast<int>(i) + 1 || kTintSteps[i].Preview.empty()) return false;
  return true;
}
static_assert(TintStepsComplete(), "one tint step per slider position, in order");
// The step of a slider position (positions outside 1..5 count as the nearest end).
const TintStep& TintStepAt(int position);
// The slider (Slider1) moved to position: TintValue := 6 - position, the preview (Picture13)
// redrawn.
void Slider1_Change(EditorState& state, Host& host, int position);

// What the status bar says is armed: the area filter a rectangle drag applies ("Filter: Blur",
// "Filter: Sharpen", "Filter: Emboss", "Filter: Lighten", "Filter: Tint", "Filter: Diffuse"; empty
// while the rectangle tool draws plain rectangles or another tool is chosen), and the protected
// colour of the colour mask ("Protected: R G B"; empty while the mask is off), joined by "  |  ".
std::string Armed_Status_Text(const EditorState& state);

CommandList EffectCommands();

}  // namespace tessaly
