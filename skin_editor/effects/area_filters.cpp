#include "effects/area_filters.h"

#include <algorithm>
#include <array>

#include "canvas/view.h"
#include "document/editor_state.h"
#include "effects/effect_frame.h"
#include "effects/kernels/filter_rules.h"

namespace tessaly {

namespace {

// The reach of a filter: how far its copy and change ranges end before (AreaX2, AreaY2), and how
// many cells around a changed pixel its rule may read.
struct Reach {
  std::int64_t CopyShrink;
  std::int64_t ChangeShrink;
  std::int64_t Margin;
};

// The common frame: the copy pass over the window the change range reads, then the change pass,
// which asks rule(buffer, column, row, x, y) for the colour of each changed pixel (x, y), at
// (column, row) of EffectBuffer, and one repaint.
template <class Rule>
void RunFilter(EditorState& state, Host& host, Reach reach, bool from_picture, Rule rule) {
  if (!from_picture) Leave_Last_Copied(state, AreaRange(state, reach.CopyShrink));
  const SkinRect change = ClipToSkin(state, AreaRange(state, reach.ChangeShrink));
  if (!change.Empty()) {
    const SkinRect around{change.Left - reach.Margin, change.Top - reach.Margin, change.Right + reach.Margin,
                          change.Bottom + reach.Margin};
    const EffectWindow w = from_picture ? Copy_Picture_Colours(state, around) : Copy_Index_Colours(state, around);
    MatchedWriter out(state);
    EffectScratch& buffer = state.EffectBuffer;
    for (std::int64_t y = change.Top; y <= change.Bottom; ++y) {
      const auto row = static_cast<std::size_t>(y - w.Top);
      for (std::int64_t x = change.Left; x <= change.Right; ++x)
        out.Put(x, y, rule(buffer, static_cast<std::size_t>(x - w.Left), row, x, y));
    }
  }
  Repaint_Canvas(state, host);
}

// A colour from one computed value per channel.
template <class Channel>
RgbColor PerChannel(Channel channel) {
  return MakeRgb(channel(0), channel(1), channel(2));
}

// A per-run table of a rule that depends on the cell's own value only.
using ValueTable = std::array<std::array<std::uint8_t, 256>, 3>;

}  // namespace

void Blur_Area(EditorState& state, Host& host) {
  RunFilter(state, host, {1, 2, 1}, false,
            [](EffectScratch& b, std::size_t col, std::size_t row, std::int64_t, std::int64_t) {
              return Mean9(b, col, row);
            });
}

void Sharp_Area(EditorState& state, Host& host) {
  RunFilter(
      state, host, {1, 1, 1}, false,
      [](EffectScratch& b, std::size_t col, std::size_t row, std::int64_t, std::int64_t) {
        return PerChannel([&](int c) { return kernels::SharpenOf(b.Row(c, row)[col], b.Row(c, row - 1)[col - 1]); });
      });
}

void Emboss_Area(EditorState& state, Host& host) {
  RunFilter(
      state, host, {1, 2, 1}, false,
      [](EffectScratch& b, std::size_t col, std::size_t row, std::int64_t, std::int64_t) {
        return PerChannel([&](int c) { return kernels::EmbossOf(b.Row(c, row)[col], b.Row(c, row + 1)[col + 1]); });
      });
}

void Light_Area(EditorState& state, Host& host) {
  RunFilter(state, host, {1, 1, 0}, false,
            [](EffectScratch& b, std::size_t col, std::size_t row, std::int64_t, std::int64_t) {
              return PerChannel([&](int c) { return kernels::LightenOf(b.Row(c, row)[col]); });
            });
}

void Tint_Area(EditorState& state, Host& host) {
  const int tint = std::clamp(state.TintValue, 1, 5);
  const std::array<double, 3> current{state.CurrentRed, state.CurrentGreen, state.CurrentBlue};
  ValueTable table{};
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v)
      table[static_cast<std::size_t>(c)][static_cast<std::size_t>(v)] =
          static_cast<std::uint8_t>(kernels::TintOf(v, current[static_cast<std::size_t>(c)], tint));
  RunFilter(state, host, {0, 0, 0}, false,
            [&](EffectScratch& b, std::size_t col, std::size_t row, std::int64_t, std::int64_t) {
              return PerChannel([&](int c) {
                return table[static_cast<std::size_t>(c)][static_cast<std::size_t>(b.Row(c, row)[col])];
              });
            });
}

void Diffuse_Area(EditorState& state, Host& host) {
  constexpr std::int64_t kReach = 2;
  RunFilter(state, host, {1, 1, kReach}, true,
            [&](EffectScratch& b, std::size_t col, std::size_t row, std::int64_t x, std::int64_t y) {
              const float u1 = state.Rnd();
              const float u2 = state.Rnd();
              // The source lies within two rows and columns of the pixel (a draw outside [0, 1) is held
              // to that reach); the rounding works on skin coordinates.
              const std::int64_t dy = std::clamp(kernels::DiffuseSource(y, u1) - y, -kReach, kReach);
              const std::int64_t dx = std::clamp(kernels::DiffuseSource(x, u2) - x, -kReach, kReach);
              const auto sr = static_cast<std::size_t>(static_cast<std::int64_t>(row) + dy);
              const auto sc = static_cast<std::size_t>(static_cast<std::int64_t>(col) + dx);
              return PerChannel([&](int c) { return static_cast<int>(b.Row(c, sr)[sc]); });
            });
}

}  // namespace tessaly
