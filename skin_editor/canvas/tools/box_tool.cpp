#include "canvas/tools/box_tool.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "canvas/tool_commands.h"
#include "canvas/view.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/undo.h"
#include "document/skin_pixels.h"

namespace tessaly {

namespace {

// Keeps canvas coordinates; Move converts them to skin coordinates each time it runs.
void Press(EditorState& state, Host&, const CanvasEvent& ev) {
  state.DragStartX = ev.X;
  state.DragStartY = ev.Y;
  state.DragStarted = true;
}

// The band follows the pointer: from the press's skin point to the pointer's.
void Move(EditorState& state, Host&, const CanvasEvent&) {
  if (!state.DragStarted) return;
  // Set here and not in Press, so a press released without a move counts as no drag and draws
  // nothing.
  state.BandActive = true;
  state.AreaX1 = SkinColumn(state, state.DragStartX);
  state.AreaY1 = SkinRow(state, state.DragStartY);
  state.Picture7.SetBand(state.AreaX1, state.AreaY1, state.AreaX2, state.AreaY2);
  state.BandEndX = state.AreaX2;
  state.BandEndY = state.AreaY2;
  state.Picture7.NoteSkinChange(0, 0, -1, -1);  // picture1 is untouched
}

// A drag from (20, 5) to (8, 12) becomes columns 8..20 and rows 5..12. The band arithmetic needs
// this order, as a negative width would give a negative step.
void OrderCorners(EditorState& state) {
  if (state.AreaX1 > state.AreaX2) std::swap(state.AreaX1, state.AreaX2);
  if (state.AreaY1 > state.AreaY2) std::swap(state.AreaY1, state.AreaY2);
}

void Release(EditorState& state, Host& host, const CanvasEvent&) {
  const bool drag = state.DragStarted && state.BandActive;
  const bool band_shown = state.Picture7.HasBand();
  // The rectangle is the one the band shows, even if a move with another button held since moved
  // AreaX2, AreaY2.
  const std::int64_t end_x = state.BandEndX, end_y = state.BandEndY;
  // The band state goes before anything below can process events (a press queued meanwhile starts
  // a drag of its own, which must survive).
  End_Rubber_Band(state);
  if (!drag) {
    if (band_shown) host.RequestRepaint();
    return;
  }
  state.AreaX2 = end_x;
  state.AreaY2 = end_y;
  OrderCorners(state);
  if (state.AreaAction != AreaEffect::None) {
    const AreaEffect action = state.AreaAction;
    const EditorAction& effect = state.Tools.AreaEffectFor(action);
    if (effect) effect(state, host);
    if (!effect || kAreaEffects[Slot(action)].RepaintsAfter) Repaint_Canvas(state, host);
    return;
  }
  Commit_Rectangle(state, host);
}

// Stands one band colour 10 darker or lighter, as the column loop does.
RgbColor StepColour(RgbColor from, RgbColor start, int delta) {
  // Each channel wraps on its own. With a start of 235 and a delta of 10 it runs 245, 255, and
  // then 265 is out of range, so it returns to 235.
  auto channel = [&](int value, int start_value) {
    const int v = value + delta;
    return (v > 255 || v < 0) ? start_value : v;
  };
  return MakeRgb(channel(RedOf(from), RedOf(start)), channel(GreenOf(from), GreenOf(start)),
                 channel(BlueOf(from), BlueOf(start)));
}

}  // namespace

ToolHandlers RectangleTool() { return {Press, Move, Release}; }


// The step divides, so it must be at least 1. The first band takes CurrentIndex as it stands, so
// the caller must have matched PaintColor just before.
std::vector<GradientBand> Gradient_Bands(EditorState& state, std::int64_t step) {
  std::vector<GradientBand> bands{{state.PaintColor, state.CurrentIndex}};
  if (!state.BoxGradient) return bands;
  const int delta = state.GradientDark ? -10 : 10;
  // The column loop steps once after every step columns: (columns / step) times in all, at most 24.
  const std::int64_t columns = state.AreaX2 - state.AreaX1 + 1;
  // Columns 10..50 with step 3 give 41 / 3 = 13 steps and 14 bands; the last column has band 40 /
  // 3 = 13, so the index stays in range.
  const std::int64_t steps = columns / step;
  state.WorkColor = state.PaintColor;
  for (std::int64_t k = 0; k < steps; ++k) {
    // Steps on from the matched colour, not the unmatched one. Where matching gives back the
    // previous band's colour, the bands after it repeat that colour.
    state.WorkColor = StepColour(state.WorkColor, state.PaintColor, delta);
    Temp_Color_Check(state);
    bands.push_back({state.WorkColor, state.CurrentIndex});
  }
  return bands;
}

void Commit_Rectangle(EditorState& state, Host& host) {
  state.WorkColor = state.PaintColor;
  Temp_Color_Check(state);
  state.PaintColor = state.WorkColor;
  state.PaintIndex = state.CurrentIndex;
  const std::int64_t x1 = state.AreaX1, y1 = state.AreaY1, x2 = state.AreaX2, y2 = state.AreaY2;
  // Only the part on the skin is visited, however far the corners lie outside it.
  const SkinRect clip = ClipToSkin(state, SkinRect{x1, y1, x2, y2});
  if (!state.BoxFilled) {
    const RgbColor c = state.PaintColor;
    const std::int32_t index = state.PaintIndex;
    if (!clip.Empty()) {
      for (std::int64_t y : {y1, y2})
        if (y >= clip.Top && y <= clip.Bottom)
          for (std::int64_t x = clip.Left; x <= clip.Right; ++x) Put_Skin_Pixel(state, x, y, c, index);
      for (std::int64_t x : {x1, x2})
        if (x >= clip.Left && x <= clip.Right)
          for (std::int64_t y = clip.Top; y <= clip.Bottom; ++y) Put_Skin_Pixel(state, x, y, c, index);
    }
  } else {
    std::int64_t step = static_cast<std::int64_t>(std::floor(static_cast<double>(x2 - x1) / 16 + 0.5));
    if (step == 0) step = 1;
    const std::vector<GradientBand> bands = Gradient_Bands(state, step);
    // The history keeps the rectangle once; its pixels are then written without the per-pixel check.
    if (!clip.Empty()) Record_Rect(state, clip);
    if (!clip.Empty())
      for (std::int64_t y = clip.Top; y <= clip.Bottom; ++y)
        for (std::int64_t x = clip.Left; x <= clip.Right; ++x) {
          const GradientBand& b = bands[state.BoxGradient ? static_cast<std::size_t>((x - x1) / step) : 0];
          Put_Recorded_Skin_Pixel(state, x, y, b.Colour, b.Index);
        }
  }
  state.Picture7.NoteSkinChange(clip.Left, clip.Top, clip.Right, clip.Bottom);
  ri_Click(state, host);
}

namespace {
void ChooseBox(EditorState& state, Host& host, bool filled) {
  state.CurrentTool = ToolMode::Box;
  state.AreaAction = AreaEffect::None;
  state.BoxFilled = filled;
  SetPanelVisible(state, host, Panel::BrushOptions, false);
}

// Keeps GradientDark and the two check marks in step. With neither item checked, nothing changes.
void SwapGradientDirection(EditorState& state, Host& host) {
  if (state.IsChecked(MenuMark::GradientLight)) {
    state.GradientDark = true;
    SetChecked(state, host, MenuMark::GradientDark, true);
    SetChecked(state, host, MenuMark::GradientLight, false);
  } else if (state.IsChecked(MenuMark::GradientDark)) {
    state.GradientDark = false;
    SetChecked(state, host, MenuMark::GradientLight, true);
    SetChecked(state, host, MenuMark::GradientDark, false);
  }
}
}  // namespace

void mRect_Click(EditorState& state, Host& host) { ChooseBox(state, host, false); }

// Leaves BoxGradient alone: after Grf_Click it fills with a gradient, after SSCommand29_Click with
// one colour.
void mFrect_Click(EditorState& state, Host& host) { ChooseBox(state, host, true); }

void Grf_Click(EditorState& state, Host& host) {
  ChooseBox(state, host, true);
  state.BoxGradient = true;
  host.SetControlText(Field::ToolCaption, "Gradient Fill");
}

void SSCommand17_Click(EditorState& state, Host& host) { Grf_Click(state, host); }

void SSCommand28_Click(EditorState& state, Host& host) {
  ChooseBox(state, host, false);
  host.SetControlText(Field::ToolCaption, "Rectangle");
}

void SSCommand29_Click(EditorState& state, Host& host) {
  ChooseBox(state, host, true);
  state.BoxGradient = false;
  host.SetControlText(Field::ToolCaption, "Rectangle Fill");
}

// Choosing the direction that is already checked also switches to the other one.
void gd_Click(EditorState& state, Host& host) { SwapGradientDirection(state, host); }
void gl_Click(EditorState& state, Host& host) { SwapGradientDirection(state, host); }

namespace {
constexpr std::array kRectangleToolCommands = {
    CommandRow{"mRect", mRect_Click},
    CommandRow{"mFrect", mFrect_Click},
    CommandRow{"Grf", Grf_Click},
    CommandRow{"gd", gd_Click},
    CommandRow{"gl", gl_Click},
    CommandRow{"SSCommand17", SSCommand17_Click},
    CommandRow{"SSCommand28", SSCommand28_Click},
    CommandRow{"SSCommand29", SSCommand29_Click},
    CommandRow{"SSCommand35", No_Action_Click},
};
// Rectangle, filled, gradient ("Smudge"), then the line and the ellipse (their commands and canvas
// handlers are the shape tools', canvas/tools/shape_tools.h; the buttons keep their places here) and
// the second filled rectangle, which does nothing.
constexpr PaletteButton kButtons[] = {
    {"SSCommand28", "Rectangle", "rectangle", "Rectangle"},
    {"SSCommand29", "Filled Rectangle", "filled_rectangle", "Filled Rectangle"},
    {"SSCommand17", "Smudge", "smudge", "Smudge (gradient rectangle)"},
    {"SSCommand18", "Line", "line", "Line"},
    {"SSCommand34", "Rectangle", "circle", "Circle"},
    {"SSCommand35", "Filled Rectangle", "filled_rectangle_2", "Filled Rectangle (second)"},
};
}  // namespace

ToolDefinition RectangleDefinition() {
  return {{ToolMode::Box}, RectangleTool(), kRectangleToolCommands, kButtons, nullptr};
}

}  // namespace tessaly
