/*
 * Turns the current colour into component fields and into a palette-matched painting colour, and
 * measures picture1. Prepare_Paint_Color drives the matching: it composes WorkColor from the
 * components, Temp_Color_Check finds an entry, and Apply_Match writes the outcome back to
 * WorkColor and CurrentIndex.
 */
#include "document/current_colour.h"

#include <cmath>
#include <string>

#include "document/colour_match.h"
#include "document/editor_state.h"
#include "document/host.h"

namespace tessaly {

void Temp_Color_Check(EditorState& state) {
  const PaletteTable& palette = state.SkinPalette;
  const RgbColor w = state.WorkColor;
  // Only 24-bit colours go through the cache; a value outside 0..0xFFFFFF is scanned afresh on
  // each call.
  Apply_Match(state,
              (w >= 0 && w <= 0xFFFFFF) ? state.MatchCache.LookupMatch(palette, w) : ScanNearestMatch(palette, w));
}

void Apply_Match(EditorState& state, const NearestMatch& m) {
  const PaletteTable& palette = state.SkinPalette;
  // The best colour is part of the editor's state: a scan that ends on an exact match leaves it on
  // the nearest entry before that match, and one that finds nothing close enough leaves it alone.
  if (m.Best >= 0) {
    const PaletteEntry& b = palette[static_cast<std::size_t>(m.Best)];
    state.MatchBestColor = EntryColour(b.R, b.G, b.B);
  }
  if (m.Entry < 0) {
    state.WorkColor = state.MatchBestColor;
    return;
  }
  const PaletteEntry& e = palette[static_cast<std::size_t>(m.Entry)];
  state.WorkColor = EntryColour(e.R, e.G, e.B);
  state.CurrentIndex = e.Index;
}

namespace {
std::string NumberText(double v) {
  // Whole numbers are shown without a decimal point. Others lose their trailing zeros, so 0.500000
  // becomes 0.5.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}
}  // namespace

void RGB_Color(ColourState& state, Host& host) {
  const std::int64_t c = state.CurrentColor;
  state.CurrentRed = static_cast<double>(c % 256);
  // The mask leaves green in bits 8 to 15, hence the division by 256. For 0x123456 red is 86,
  // green 0x3400 / 256 = 52 and blue 18.
  state.CurrentGreen =
      static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(c) & 0xFF00FF00u)) / 256.0;
  state.CurrentBlue = static_cast<double>(c & 0xFF0000) / 65536.0;
  host.SetControlText(Field::Red, NumberText(state.CurrentRed));
  host.SetControlText(Field::Green, NumberText(state.CurrentGreen));
  host.SetControlText(Field::Blue, NumberText(state.CurrentBlue));
}

// The counter moves before each probe, so the failing probe is counted too: if column 64 is the
// first to give kNoPixel, PixelWidth grows by 64, which counts column 0 as well.
void Calc_Pixels(EditorState& state) {
  const EditSurface& p = state.picture1;
  for (int x = 1;; ++x) {
    ++state.PixelWidth;
    if (p.Pixel(x, 1) == kNoPixel) break;
  }
  for (int y = 1;; ++y) {
    ++state.PixelHeight;
    if (p.Pixel(1, y) == kNoPixel) break;
  }
}

void Prepare_Paint_Color(EditorState& state) {
  state.WorkColor = ComposeColor(state.CurrentRed, state.CurrentGreen, state.CurrentBlue);
  Temp_Color_Check(state);
  // Copied only after the match, which has replaced both WorkColor and CurrentIndex.
  state.PaintColor = state.WorkColor;
  state.PaintIndex = state.CurrentIndex;
}

}  // namespace tessaly
