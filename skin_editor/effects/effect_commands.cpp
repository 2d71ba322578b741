/*
 * Connects the names of menu items, pop-up items and buttons to their handlers, several names
 * often sharing one handler. The area-effect handlers change no pixels: they only arm the editor
 * by setting CurrentTool and AreaAction, and the effect runs later, on a rectangle drag.
 * Armed_Status_Text reads that same state back, together with MaskColor, so the status text needs
 * no record of its own.
 */
#include "effects/effect_commands.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "document/editor_state.h"
#include "document/host.h"
#include "effects/lighten_image.h"

namespace tessaly {

namespace {

constexpr std::array kRows = {
    CommandRow{"Blur", Blur_Click},
    CommandRow{"blPop", Blur_Click},
    CommandRow{"SSCommand41", Blur_Click},
    CommandRow{"Sharpen", Sharpen_Click},
    CommandRow{"shPop", Sharpen_Click},
    CommandRow{"SSCommand40", Sharpen_Click},
    CommandRow{"Emboss", Emboss_Click},
    CommandRow{"emPop", Emboss_Click},
    CommandRow{"SSCommand38", Emboss_Click},
    CommandRow{"Tint", Tint_Click},
    CommandRow{"tiPop", Tint_Click},
    CommandRow{"SSCommand36", Tint_Click},
    CommandRow{"Diffuse", Diffuse_Click},
    CommandRow{"difPop", Diffuse_Click},
    CommandRow{"SSCommand43", Diffuse_Click},
    CommandRow{"SSCommand37", SSCommand37_Click},
    CommandRow{"Lightt", Lightt_Click},
    CommandRow{"liPop", Lightt_Click},
    CommandRow{"BlurBrush", BlurBrush_Click},
    CommandRow{"bPop", BlurBrush_Click},
    CommandRow{"fil", fil_Click},
    CommandRow{"SSCommand42", SSCommand42_Click},
    CommandRow{"tValue", tValue_Click},
    CommandRow{"SSCommand39", SSCommand39_Click},
};

}  // namespace

// Both fields must be set together, since Armed_Status_Text reports a filter only while the tool
// is Box. Choosing another effect simply replaces the armed one.
void Choose_Area_Effect(EditorState& state, AreaEffect action) {
  state.CurrentTool = ToolMode::Box;
  state.AreaAction = action;
}

void Blur_Click(EditorState& state, Host&) { Choose_Area_Effect(state, AreaEffect::BlurA); }
void Sharpen_Click(EditorState& state, Host&) { Choose_Area_Effect(state, AreaEffect::Sharp); }
void Emboss_Click(EditorState& state, Host&) { Choose_Area_Effect(state, AreaEffect::Emboss); }
void Tint_Click(EditorState& state, Host&) { Choose_Area_Effect(state, AreaEffect::Tint); }
void Diffuse_Click(EditorState& state, Host&) { Choose_Area_Effect(state, AreaEffect::Diffuse); }
void SSCommand37_Click(EditorState& state, Host&) { Choose_Area_Effect(state, AreaEffect::Light); }

// AreaAction keeps its earlier value here; the change of tool alone is what stops the status text
// from naming a filter.
void BlurBrush_Click(EditorState& state, Host& host) {
  host.SetControlText(Field::ToolCaption, "Blurring Brush Tool");
  state.CurrentTool = ToolMode::Blur;
}

void fil_Click(EditorState& state, Host& host) {
  // The check mark, not the panel, decides the direction of the toggle, so whatever hides the bar
  // must also clear the mark, as SSCommand42_Click does; otherwise the next click would hide a
  // hidden bar.
  const bool show = !state.IsChecked(MenuMark::FilterBar);
  SetPanelVisible(state, host, Panel::FilterBar, show);
  SetChecked(state, host, MenuMark::FilterBar, show);
}

void SSCommand42_Click(EditorState& state, Host& host) {
  SetPanelVisible(state, host, Panel::FilterBar, false);
  SetChecked(state, host, MenuMark::FilterBar, false);
}

void tValue_Click(EditorState& state, Host& host) { SetPanelVisible(state, host, Panel::TintPanel, true); }
void SSCommand39_Click(EditorState& state, Host& host) { SetPanelVisible(state, host, Panel::TintPanel, false); }

const TintStep& TintStepAt(int position) {
  // Clamping keeps the index inside the table, and subtracting the first position works because
  // positions run without gaps: 0 becomes 1 and gives TintValue 5, while 9 becomes 5 and gives
  // TintValue 1.
  const int p = std::clamp(position, kTintSteps.front().Position, kTintSteps.back().Position);
  return kTintSteps[static_cast<std::size_t>(p - kTintSteps.front().Position)];
}

void Slider1_Change(EditorState& state, Host& host, int position) {
  state.TintValue = TintStepAt(position).TintValue;
  host.RefreshControl(Picture::TintPreview);
}

CommandList EffectCommands() { return kRows; }

std::string Armed_Status_Text(const EditorState& state) {
  static constexpr std::pair<AreaEffect, std::string_view> kFilters[] = {
      {AreaEffect::BlurA, "Blur"}, {AreaEffect::Sharp, "Sharpen"}, {AreaEffect::Emboss, "Emboss"},
      {AreaEffect::Light, "Lighten"}, {AreaEffect::Tint, "Tint"},  {AreaEffect::Diffuse, "Diffuse"}};
  std::string text;
  // An AreaAction without a row in kFilters leaves the text empty, so no separator precedes the
  // protected colour. With Sharp armed and pure red protected the result is "Filter: Sharpen  |
  // Protected: 255 0 0".
  if (state.CurrentTool == ToolMode::Box)
    for (const auto& [effect, name] : kFilters)
      if (state.AreaAction == effect) text = "Filter: " + std::string(name);
  if (state.MaskColor) {
    const RgbColor c = *state.MaskColor;
    if (!text.empty()) text += "  |  ";
    text += "Protected: " + std::to_string(RedOf(c) & 255) + " " + std::to_string(GreenOf(c) & 255) + " " +
            std::to_string(BlueOf(c) & 255);
  }
  return text;
}

}  // namespace tessaly
