#include "effects/area_filters.h"

#include <algorithm>
#include <array>
#include <vector>

#include "canvas/view.h"
#include "document/editor_state.h"
#include "effects/effect_frame.h"
#include "effects/kernels/filter_rules.h"

namespace tessaly {

namespace {

// How far a filter's copy and change ranges end before (AreaX2, AreaY2).
struct Ends {
  std::int64_t Copy;
  std::int64_t Change;
};

// The start of a run: the copy pass's trace in CurrentIndex (for the filters that copy from the
// index raster), and the change range clipped to the skin.
SkinRect Start(EditorState& state, Ends ends, bool copies_indices) {
  if (copies_indices) Leave_Last_Copied(state, AreaRange(state, ends.Copy));
  return ClipToSkin(state, AreaRange(state, ends.Change));
}

SkinRect Around(const SkinRect& r, std::int64_t reach) {
  return {r.Left - reach, r.Top - reach, r.Right + reach, r.Bottom + reach};
}

// Calls pixel(rows, column, x, y) for each pixel (x, y) of the change range, in order (rows top to
// bottom, columns left to right), with the buffer's rows around it and its column in the window.
template <class Pixel>
void EachPixel(EditorState& state, const SkinRect& change, const EffectWindow& w, int reach, Pixel pixel) {
  for (std::int64_t y = change.Top; y <= change.Bottom; ++y) {
    const RowsAround rows(state.EffectBuffer, static_cast<std::size_t>(y - w.Top), reach);
    for (std::int64_t x = change.Left; x <= change.Right; ++x) pixel(rows, static_cast<std::size_t>(x - w.Left), x, y);
  }
}

// Writes the colours computed for the change range a row at a time: fill(rows, column, y, colours)
// puts the colours of row y into colours[0 .. change.Width() - 1] (column: the window column of the
// row's first pixel), then they are matched and written in order (so that computing a pixel does
// not wait for the matching of the one before).
template <class Fill>
void EachRowOfResults(EditorState& state, const SkinRect& change, const EffectWindow& w, int reach, Fill fill) {
  MatchedWriter out(state, change);
  std::vector<RgbColor>& colours = state.EffectBuffer.RowColours;
  if (colours.size() < static_cast<std::size_t>(change.Width()))
    colours.resize(static_cast<std::size_t>(change.Width()));
  for (std::int64_t y = change.Top; y <= change.Bottom; ++y) {
    fill(RowsAround(state.EffectBuffer, static_cast<std::size_t>(y - w.Top), reach),
         static_cast<std::size_t>(change.Left - w.Left), y, colours.data());
    for (std::int64_t x = change.Left; x <= change.Right; ++x)
      out.Put(x, y, colours[static_cast<std::size_t>(x - change.Left)]);
  }
}

int Channel(RgbColor c, int k) { return (c >> (8 * k)) & 255; }

// Sharpen and emboss: the result depends on the pixel's palette index and that of the one
// neighbour the rule reads (dx, dy away), so each pair is matched once per run.
template <class Rule>
void PairFilter(EditorState& state, Host& host, Ends ends, int dx, int dy, Rule rule) {
  const SkinRect change = Start(state, ends, true);
  if (!change.Empty()) {
    const EffectWindow w = Copy_Indices(state, Around(change, 1));
    const IndexColours colour(state.SkinPalette);
    state.EffectBuffer.Memo.Begin(256 * 256);
    MatchedWriter out(state, change);
    EachPixel(state, change, w, 1, [&](const RowsAround& rows, std::size_t col, std::int64_t x, std::int64_t y) {
      const int v = rows.Cells(0, 0)[col];
      const int n = rows.Cells(0, dy)[static_cast<std::size_t>(static_cast<std::int64_t>(col) + dx)];
      auto result = [&] {
        const RgbColor a = colour(v), b = colour(n);
        return MakeRgb(rule(Channel(a, 0), Channel(b, 0)), rule(Channel(a, 1), Channel(b, 1)),
                       rule(Channel(a, 2), Channel(b, 2)));
      };
      if (v >= 0 && v < 256 && n >= 0 && n < 256)
        out.PutKeyed(x, y, static_cast<std::size_t>(v * 256 + n), result);
      else
        out.Put(x, y, result());
    });
  }
  Repaint_Canvas(state, host);
}

// Lighten and tint: the result depends on the pixel's own palette index alone, so each index is
// matched once per run, through a table of the rule's 256 values per channel. Nothing but the pixel
// itself is read, so the skin is changed in place.
using ValueTable = std::array<std::array<std::uint8_t, 256>, 3>;
void OwnIndexFilter(EditorState& state, Host& host, std::int64_t end, const ValueTable& table) {
  const SkinRect change = Start(state, {end, end}, true);
  if (!change.Empty()) {
    const IndexColours colour(state.SkinPalette);
    state.EffectBuffer.Memo.Begin(PaletteTable::kSize);
    MatchedWriter out(state, change);
    for (std::int64_t y = change.Top; y <= change.Bottom; ++y) {
      const std::int16_t* index = state.IndexAt(change.Left, y);
      for (std::int64_t x = change.Left; x <= change.Right; ++x) {
        const int n = index[x - change.Left];
        auto result = [&] {
          const RgbColor c = colour(n);
          return MakeRgb(table[0][static_cast<std::size_t>(Channel(c, 0))],
                         table[1][static_cast<std::size_t>(Channel(c, 1))],
                         table[2][static_cast<std::size_t>(Channel(c, 2))]);
        };
        if (n >= 0 && static_cast<std::size_t>(n) < PaletteTable::kSize)
          out.PutKeyed(x, y, static_cast<std::size_t>(n), result);
        else
          out.Put(x, y, result());
      }
    }
  }
  Repaint_Canvas(state, host);
}

}  // namespace

void Blur_Area(EditorState& state, Host& host) {
  const SkinRect change = Start(state, {1, 2}, true);
  if (!change.Empty()) {
    const EffectWindow w = Copy_Index_Colours(state, Around(change, 1));
    const auto count = static_cast<std::size_t>(change.Width());
    EachRowOfResults(state, change, w, 1, [&](const RowsAround& rows, std::size_t first, std::int64_t, RgbColor* out) {
      // Column sums of the three rows, then the sum of three neighbouring column sums.
      std::fill(out, out + count, 0);
      for (int c = 0; c < 3; ++c) {
        const std::int16_t *above = rows.Cells(c, -1) + first, *own = rows.Cells(c, 0) + first,
                           *below = rows.Cells(c, 1) + first;
        int left = above[-1] + own[-1] + below[-1], middle = above[0] + own[0] + below[0];
        for (std::size_t i = 0; i < count; ++i) {
          const int right = above[i + 1] + own[i + 1] + below[i + 1];
          out[i] |= kernels::BlurOf(left + middle + right) << (8 * c);
          left = middle;
          middle = right;
        }
      }
    });
  }
  Repaint_Canvas(state, host);
}

void Sharp_Area(EditorState& state, Host& host) { PairFilter(state, host, {1, 1}, -1, -1, kernels::SharpenOf); }

void Emboss_Area(EditorState& state, Host& host) { PairFilter(state, host, {1, 2}, 1, 1, kernels::EmbossOf); }

void Light_Area(EditorState& state, Host& host) {
  ValueTable table{};
  for (auto& channel : table)
    for (int v = 0; v < 256; ++v)
      channel[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(kernels::LightenOf(v));
  OwnIndexFilter(state, host, 1, table);
}

void Tint_Area(EditorState& state, Host& host) {
  const int tint = std::clamp(state.TintValue, 1, 5);
  const std::array<double, 3> current{state.CurrentRed, state.CurrentGreen, state.CurrentBlue};
  ValueTable table{};
  for (std::size_t c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v)
      table[c][static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(kernels::TintOf(v, current[c], tint));
  OwnIndexFilter(state, host, 0, table);
}

void Diffuse_Area(EditorState& state, Host& host) {
  constexpr int kReach = 2;
  const SkinRect change = Start(state, {1, 1}, false);
  if (!change.Empty()) {
    const EffectWindow w = Copy_Picture_Colours(state, Around(change, kReach));
    EachRowOfResults(
        state, change, w, kReach, [&](const RowsAround& rows, std::size_t first, std::int64_t y, RgbColor* out) {
          for (std::int64_t x = change.Left; x <= change.Right; ++x) {
            const float u1 = state.Rnd();
            const float u2 = state.Rnd();
            const auto dy = static_cast<int>(kernels::DiffuseSource(y, u1) - y);
            const auto col = static_cast<std::int64_t>(first) + (x - change.Left);
            const auto sc = static_cast<std::size_t>(kernels::DiffuseSource(x, u2) - x + col);
            out[x - change.Left] = MakeRgb(rows.Cells(0, dy)[sc], rows.Cells(1, dy)[sc], rows.Cells(2, dy)[sc]);
          }
        });
  }
  Repaint_Canvas(state, host);
}

}  // namespace tessaly
