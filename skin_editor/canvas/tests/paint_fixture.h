// A skin to paint on for the tool tests: an editor with every tool registered, a palette drawn on
// the palette display as a load draws it, a skin put in place, and the canvas events a user sends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/view.h"
#include "document/colour_match.h"
#include "document/editor_state.h"
#include "document/palette_display.h"
#include "testing/scripted_host.h"
#include "testing/skin_fixture.h"

namespace tessaly::paint {

// Entry n is the grey (n, n, n) unless colour(n) says otherwise; every cell drawn on the palette
// display where a palette load puts it.
inline void DrawPalette(EditorState& s, const std::function<RgbColor(int)>& colour = {}) {
  PaletteCellCursor cell;
  for (int n = 0; n < 256; ++n) {
    const RgbColor c = colour ? colour(n) : MakeRgb(n, n, n);
    Draw_Palette_Cell(s, cell.X, cell.Y, RedOf(c), GreenOf(c), BlueOf(c));
    Store_Palette_Entry(s, n, cell.X, cell.Y, RedOf(c), GreenOf(c), BlueOf(c));
    cell.Advance();
  }
}

// Every pixel of picture1 shows the colour of its SkinIndex entry: what is saved is what is seen.
inline ::testing::AssertionResult ScreenIsFile(const EditorState& s) {
  const PaletteTable& palette = s.SkinPalette;
  for (int y = 0; y < s.SkinHeight; ++y)
    for (int x = 0; x < s.SkinWidth; ++x) {
      const int index = s.SkinIndex[static_cast<std::size_t>(y) * s.SkinWidth + x];
      const PaletteEntry& e = palette[static_cast<std::size_t>(index)];
      if (s.picture1.Pixel(x, y) != EntryColour(e.R, e.G, e.B))
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " shows " << s.picture1.Pixel(x, y)
                                             << " but its index " << index << " is " << EntryColour(e.R, e.G, e.B);
    }
  return ::testing::AssertionSuccess();
}

// The skin pixels whose index differs from what an earlier copy of SkinIndex holds.
inline std::set<std::pair<int, int>> Changed(const EditorState& s, const std::vector<std::int16_t>& before) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < s.SkinHeight; ++y)
    for (int x = 0; x < s.SkinWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * s.SkinWidth + x;
      if (s.SkinIndex[i] != before[i]) out.insert({x, y});
    }
  return out;
}

// The tools as their commands choose them (the tool commands have tests of their own).
inline void UsePencil(EditorState& s, Host&) { s.CurrentTool = ToolMode::Draw; }
inline void UseSolidBrush(EditorState& s, Host&) {
  s.CurrentTool = ToolMode::dPaint;
  s.BrushShaded = false;
}
inline void UseTintBrush(EditorState& s, Host&) { s.CurrentTool = ToolMode::dTtint; }
inline void UseAirbrush(EditorState& s, Host&) { s.CurrentTool = ToolMode::Air; }
inline void UseEyeDropper(EditorState& s, Host&) { s.CurrentTool = ToolMode::Extract; }

struct Painting : ::testing::Test {
  testing::StartedEditor s;
  testing::ScriptedHost host;
  std::function<RgbColor(int)> palette;  // the colour of entry n (empty: greys)

  // A w x h skin whose pixel (x, y) has index pick(x, y) (by default (x + 2y) mod 200 + 20).
  void Load(int w, int h, const std::function<int(int, int)>& pick = {}) {
    DrawPalette(s, palette);
    testing::PutSkin(
        s, w, h, pick ? pick : [](int x, int y) { return (x + 2 * y) % 200 + 20; });
    frmCenter(s, host);
  }
  void Colour(int r, int g, int b) {
    s.CurrentRed = r;
    s.CurrentGreen = g;
    s.CurrentBlue = b;
  }
  // Canvas events with the left button at canvas positions.
  void Press(double x, double y) { Picture7_MouseDown(s, host, kLeftButton, 0, x, y); }
  void Drag(double x, double y) { Picture7_MouseMove(s, host, kLeftButton, 0, x, y); }
  void Hover(double x, double y) { Picture7_MouseMove(s, host, 0, 0, x, y); }
  void Release(double x, double y) { Picture7_MouseUp(s, host, kLeftButton, 0, x, y); }
  int IndexAt(int x, int y) { return *s.IndexAt(x, y); }
};

}  // namespace tessaly::paint
