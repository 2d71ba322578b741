#include "effects/colour_mask.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "canvas/view.h"
#include "document/undo.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/skin_pixels.h"

namespace tessaly {

namespace {

// The background the preview shows where the mask has no pixel.
constexpr RgbColor kPreviewBackground = MakeRgb(192, 192, 192);
// The progress bar is redrawn this many times per scan at most, whatever the skin's height.
constexpr std::int64_t kProgressSteps = 64;
// Pixels the scan tests together before it looks at any one of them.
constexpr int kScanBlock = 16;

// A mask pixel keeps its column and row in 16 bits each, which holds every side a skin can have.
static_assert(kMaxSkinSide <= 65536);

void Record(EditorState& state, int x, int y) {
  state.MaskPixels.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)});
}

// The mask's colour, matched to the palette, on every pixel of the mask; then the canvas repainted.
void ApplyMask(EditorState& state, Host& host, RgbColor colour) {
  host.RefreshControl(Picture::MaskPreview);
  if (state.MaskCount == 0) return;
  HistoryStep step(state);  // the whole apply is one step of the history, its pixels kept alone
  Reserve_Points(state, state.MaskCount);
  for (std::size_t i = 0; i < state.MaskCount; ++i) Record_Point(state, state.MaskPixels[i].X, state.MaskPixels[i].Y);
  state.WorkColor = colour;
  Temp_Color_Check(state);
  const RgbColor drawn = state.WorkColor;
  const std::int32_t index = state.CurrentIndex;
  for (state.MaskCursor = 0; state.MaskCursor < state.MaskCount; ++state.MaskCursor) {
    const MaskPixel& p = state.MaskPixels[state.MaskCursor];
    Put_Skin_Pixel(state, p.X, p.Y, drawn, index);
  }
  Repaint_Canvas(state, host);
}

// The mask panel sized to picture1 (990 and 1400 twips larger, at least 4095 each), but never
// larger than the window, so that a very wide skin's preview scrolls inside it.
void SizeMaskPanel(EditorState& state, Host& host) {
  const TwipsSize window = host.WindowSize();
  PanelLayout& panel = state.Layout(Panel::MaskPanel);
  panel.Width = std::max(state.picture1.OuterWidth() + 990, 4095.0);
  panel.Height = std::max(state.picture1.OuterHeight() + 1400, 4095.0);
  if (window.Width > 0) panel.Width = std::min(panel.Width, window.Width);
  if (window.Height > 0) panel.Height = std::min(panel.Height, window.Height);
  ApplyPanel(state, host, Panel::MaskPanel);
  PanelLayout& strip = state.Layout(Panel::MaskPanelStrip);
  strip.Width = panel.Width - 75;
  ApplyPanel(state, host, Panel::MaskPanelStrip);
  state.Layout(Panel::MaskPanelClose).Left = strip.Left + strip.Width - 300;
  ApplyPanel(state, host, Panel::MaskPanelClose);
}

void MaskToolPress(EditorState& state, Host& host, const CanvasEvent& ev) {
  const RgbColor shown = state.Picture7.Point(ev.X, ev.Y);
  if (shown == kNoPixel) return;
  state.CurrentColor = shown;
  GetMask(state, host);
}

constexpr std::array kRows = {
    CommandRow{"SSCommand5", SSCommand5_Click},
    CommandRow{"SSCommand6", SSCommand6_Click},
    CommandRow{"Mask", Mask_Click},
    CommandRow{"Masked", Masked_Click},
    CommandRow{"SSCommand9", SSCommand9_Click},
    CommandRow{"SSCommand15", SSCommand15_Click},
};

}  // namespace

void Toggle_Protected_Colour(EditorState& state, Host& host) {
  SetPanelVisible(state, host, Panel::MaskIndicator, true);
  if (!state.MaskOn) {
    host.SetControlText(Field::MaskLabel, "Mask On");
    host.SetControlColor(Picture::MaskSwatch, state.CurrentColor);
    host.RefreshControl(Picture::MaskSwatch);
    host.SetControlText(Field::MaskState, "On");
    state.MaskColor = state.CurrentColor;
    state.MaskOn = true;
  } else {
    host.SetControlText(Field::MaskLabel, "Mask Off");
    host.SetControlText(Field::MaskState, "Off");
    state.MaskColor.reset();
    state.MaskOn = false;
  }
}

void GetMask(EditorState& state, Host& host) {
  // The painting colour follows the masked colour; the red, green and blue fields show it too.
  const RgbColor colour = state.CurrentColor;
  RGB_Color(state, host);
  // The preview, blank and picture1's size. It holds nothing but the last mask's pixels (a load
  // clears it with the mask), so at an unchanged size rubbing those out blanks it.
  const EditSurface& picture = state.picture1;
  const int width = picture.Width(), height = picture.Height();
  EditSurface& preview = state.Picture26;
  if (preview.Width() == width && preview.Height() == height && preview.BackColor == kPreviewBackground) {
    for (const MaskPixel& p : state.MaskPixels) preview.PSet(p.X, p.Y, kPreviewBackground);
  } else {
    preview.BackColor = kPreviewBackground;
    preview.Resize(width, height, kPreviewBackground);
  }
  state.MaskPixels.clear();
  state.MaskCount = 0;
  state.MaskCursor = 0;
  state.MaskPixelColor = MakeRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));

  const int maximum = std::max(state.PixelHeight, 0);
  host.SetProgress(0, 0, maximum);
  host.SetControlText(Field::MaskProgressText, kMaskProgressCaption);
  SetPanelVisible(state, host, Panel::MaskProgress, true);

  // picture1 is a rectangle: a row ends at its width, the scan at its height. Each pixel is
  // compared as a whole word with the colour's word, a block of pixels at a time, so that the
  // blocks without the colour (nearly all of them) cost one vector compare.
  const std::uint32_t want = EditSurface::Word(colour);
  const std::uint32_t* bits = picture.Bits();
  std::int64_t shown_step = 0;
  for (int y = 0; y < height && width > 0; ++y) {
    const std::uint32_t* row = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    int x = 0;
    for (; x + kScanBlock <= width; x += kScanBlock) {
      bool any = false;
      for (int i = 0; i < kScanBlock; ++i) any |= (row[x + i] | 0xFF000000u) == want;
      if (!any) continue;
      for (int i = 0; i < kScanBlock; ++i)
        if ((row[x + i] | 0xFF000000u) == want) Record(state, x + i, y);
    }
    for (; x < width; ++x)
      if ((row[x] | 0xFF000000u) == want) Record(state, x, y);
    const std::int64_t step = (static_cast<std::int64_t>(y) + 1) * kProgressSteps / height;
    if (step != shown_step || y + 1 == height) {
      shown_step = step;
      host.SetProgress(std::min(y + 1, maximum), 0, maximum);
    }
  }
  state.MaskCount = state.MaskPixels.size();
  SetPanelVisible(state, host, Panel::MaskProgress, false);

  SizeMaskPanel(state, host);
  for (state.MaskCursor = 0; state.MaskCursor < state.MaskCount; ++state.MaskCursor) {
    const MaskPixel& p = state.MaskPixels[state.MaskCursor];
    preview.PSet(p.X, p.Y, colour);
  }
  SetPanelVisible(state, host, Panel::MaskPanel, true);
  host.RefreshControl(Picture::MaskPreview);
  SetChecked(state, host, MenuMark::Mask, true);
}

void SSCommand5_Click(EditorState& state, Host& host) { ApplyMask(state, host, state.MaskPixelColor); }
void SSCommand6_Click(EditorState& state, Host& host) { ApplyMask(state, host, state.CurrentColor); }

void Mask_Click(EditorState& state, Host& host) {
  const bool show = !state.IsChecked(MenuMark::Mask);
  SetPanelVisible(state, host, Panel::MaskPanel, show);
  SetChecked(state, host, MenuMark::Mask, show);
}

void Masked_Click(EditorState& state, Host& host) {
  SetPanelVisible(state, host, Panel::MaskPanel, true);
  host.RefreshControl(Picture::MaskPreview);
}

void SSCommand9_Click(EditorState& state, Host& host) {
  SetPanelVisible(state, host, Panel::MaskPanel, false);
  SetChecked(state, host, MenuMark::Mask, false);
}

void SSCommand15_Click(EditorState& state, Host& host) {
  state.CurrentTool = ToolMode::Mask;
  host.SetControlText(Field::ToolCaption, "Color Mask");
  SetPanelVisible(state, host, Panel::BrushOptions, false);
}

namespace {
constexpr PaletteButton kButtons[] = {{"SSCommand15", "Mask/Color Replace", "mask", "Mask/Color Replace"}};
}  // namespace

ToolDefinition MaskDefinition() {
  // The right button on the palette display switches the protected colour.
  auto hooks = [](ToolRegistry& registry) { registry.ToggleProtectedColour = Toggle_Protected_Colour; };
  return {{ToolMode::Mask}, {MaskToolPress, nullptr, nullptr}, kRows, kButtons, hooks};
}

}  // namespace tessaly
