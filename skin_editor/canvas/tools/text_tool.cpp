/*
 * Places typed text on the skin in two stages, a preview and then a stamp. A press on the canvas
 * stores the text's origin and opens the panel; Enter renders the text into Picture25 and lists
 * its pixels in TextPixels. SSCommand3_Click writes that list to the skin at the stored origin, so
 * whatever changes the preview has to record the pixels again. Font and style changes touch only
 * TextFont and show at the next Enter.
 */
#include "canvas/tools/text_tool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "canvas/tool_commands.h"
#include "canvas/view.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/undo.h"
#include "document/host.h"
#include "document/skin_pixels.h"

namespace tessaly {

namespace {

inline constexpr int kBoldButton = 11;
inline constexpr int kItalicButton = 12;
inline constexpr int kUnderlineButton = 13;

void Toggle(Host& host, bool& style, int button) {
  style = !style;
  host.SetToolbarButtonPressed(button, style);
}

constexpr std::array kTextCommands = {
    CommandRow{"SSCommand2", SSCommand2_Click},   CommandRow{"SSCommand3", SSCommand3_Click},
    CommandRow{"SSCommand1", SSCommand1_Click},   CommandRow{"SSCommand10", SSCommand10_Click},
    CommandRow{"tbBold", tbBold_Click},           CommandRow{"tbItalic", tbItalic_Click},
    CommandRow{"tbUnderline", tbUnderline_Click}, CommandRow{"tbFont", tbFont_Click},
};

}  // namespace

namespace {
constexpr ToolChoice kChoices[] = {{"SSCommand20", ToolMode::Text, "Text Tool", true, std::nullopt}};
constexpr auto kCommands = JoinCommands(ChoiceCommands<kChoices>(), kTextCommands);
constexpr PaletteButton kButtons[] = {{"SSCommand20", "Text", "text", "Text"}};
}  // namespace

ToolDefinition TextDefinition() { return {{ToolMode::Text}, {Place_Text, nullptr, nullptr}, kCommands, kButtons, nullptr}; }

void Place_Text(EditorState& state, Host& host, const CanvasEvent& ev) {
  state.AreaX2 = SkinColumn(state, ev.X);
  state.AreaY2 = SkinRow(state, ev.Y);
  state.TextX = state.AreaX2;
  state.TextY = state.AreaY2;
  SetPanelVisible(state, host, Panel::TextPanel, true);
}

// Rebuilds TextPixels from scratch, counting each preview pixel whose value is not 0. The extent
// holds the largest column and row found, each on its own: pixels (2,3) and (5,1) give MaxX 5 and
// MaxY 3.
TextExtent Record_Text_Pixels(EditorState& state) {
  const EditSurface& preview = state.Picture25;
  TextExtent extent;
  state.TextPixels.clear();
  for (int x = 0; x < preview.Width(); ++x)
    for (int y = 0; y < preview.Height(); ++y)
      if (preview.Pixel(x, y) != 0) {
        state.TextPixels.push_back({x, y});
        extent.MaxX = std::max(extent.MaxX, x);
        extent.MaxY = std::max(extent.MaxY, y);
      }
  return extent;
}

void Text7_KeyPress(EditorState& state, Host&, int key, std::string_view text) {
  if (key != kEnterKey) return;
  // The previous Enter shrank both surfaces to fit its text, so they go back to full size first;
  // otherwise a longer text would be cut off.
  state.Picture25.SetOuterSize(kTextPreviewWidth, kTextPreviewHeight);
  state.Picture16.SetOuterSize(kTextPreviewWidth, kTextPreviewHeight);
  state.Picture25.Clear();
  FontChoice& font = state.TextFont;
  // font is a reference, so the clamped size is also written back to TextFont.
  font.Size = std::clamp(font.Size, kTextSizeMin, kTextSizeMax);
  // Without a text renderer the preview stays cleared, and the steps below still run on it.
  if (state.Text) state.Text->Render(state.Picture25, 1, 1, text, font, state.PaintColor);
  const TextExtent extent = Record_Text_Pixels(state);
  const double width = extent.MaxX * kTwipsPerPixel + kTextPreviewMargin;
  const double height = extent.MaxY * kTwipsPerPixel + kTextPreviewMargin;
  state.Picture25.SetOuterSize(width, height);
  state.Picture16.SetOuterSize(width, height);
}

void SSCommand2_Click(EditorState& state, Host&) {
  EditSurface& preview = state.Picture25;
  // Picture16 holds the copy to read from, since the preview is cleared and then overwritten. With
  // w = 50, text in column 3 lands in column 46, and a second click turns it back.
  state.Picture16.CopyPictureFrom(preview);
  preview.Clear();
  const int w = preview.Width(), h = preview.Height();
  // Destination columns w - 1 down to 0 from source columns 0 up to w - 1.
  preview.StretchFrom(state.Picture16, w, 0, -w, h, 0, 0, w, h);
  // The apply step reads TextPixels and not the preview, so without this the unmirrored text would
  // be stamped.
  Record_Text_Pixels(state);
}

void SSCommand3_Click(EditorState& state, Host& host) {
  HistoryStep step(state);  // the text applied is one step of the history, its pixels kept alone
  Reserve_Points(state, state.TextPixels.size());
  // Every target point is recorded while the skin still holds its old pixels, before the loop
  // below overwrites them.
  for (const TextPixel& p : state.TextPixels) Record_Point(state, state.TextX + std::int64_t{p.X}, state.TextY + std::int64_t{p.Y});
  // The painting colour is matched to the palette and keeps the matched value afterwards. All the
  // text's pixels get this one colour, whatever shade the preview shows.
  state.WorkColor = state.PaintColor;
  Temp_Color_Check(state);
  state.PaintColor = state.WorkColor;
  state.PaintIndex = state.CurrentIndex;
  // 64-bit sums: a skin may be 32768 columns wide, where 16-bit positions would wrap.
  for (const TextPixel& p : state.TextPixels)
    Put_Skin_Pixel(state, state.TextX + std::int64_t{p.X}, state.TextY + std::int64_t{p.Y}, state.PaintColor,
                   state.CurrentIndex);
  Repaint_Canvas(state, host);
}

void SSCommand1_Click(EditorState& state, Host& host) { SetPanelVisible(state, host, Panel::TextPanel, false); }
void SSCommand10_Click(EditorState& state, Host& host) { SSCommand1_Click(state, host); }

void tbBold_Click(EditorState& state, Host& host) { Toggle(host, state.TextFont.Bold, kBoldButton); }
void tbItalic_Click(EditorState& state, Host& host) { Toggle(host, state.TextFont.Italic, kItalicButton); }
void tbUnderline_Click(EditorState& state, Host& host) { Toggle(host, state.TextFont.Underline, kUnderlineButton); }

void tbFont_Click(EditorState& state, Host& host) {
  const std::optional<FontChoice> chosen = host.FontDialog(state.TextFont);
  if (!chosen) return;
  // Only the name and the size are taken; the dialog's styles stay with the toolbar keys.
  if (!chosen->Name.empty()) state.TextFont.Name = chosen->Name;
  // A NaN would pass through the std::clamp in Text7_KeyPress unchanged, so it is refused here;
  // the size limits themselves are applied only at the next Enter.
  if (std::isfinite(chosen->Size) && chosen->Size > 0) state.TextFont.Size = chosen->Size;
}

}  // namespace tessaly
