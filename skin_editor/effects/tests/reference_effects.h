// The literal reference of the effects for the differential tests: the loops exactly as the
// effects are described (copy pass cell by cell, change pass pixel by pixel, formulas in double or
// single precision, a plain scan for every match), with the editor's decisions where the
// description leaves a gap:
//   - a cell the change pass reads outside this run's copy (beside the copy range, or beyond the
//     skin) holds the image as the run started, at the nearest skin pixel;
//   - pixels outside the skin are neither computed nor written;
//   - palette components are taken as the colour the entry shows (0..255);
//   - TintValue counts as 1..5 and BrushSizeCode as 1..2.
// It loops over the ranges as written, only held to a few pixels around the skin.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/colour_match.h"
#include "document/editor_state.h"

namespace tessaly::reference {

enum class Effect { Blur, Sharpen, Emboss, Lighten, Tint, Diffuse };

// Nearest integer, halves to even (the default rounding mode of the floating-point unit).
inline double Round(double v) { return std::nearbyint(v); }

// The matching, one plain scan: WorkColor -> nearest entry's colour, CurrentIndex -> its Index;
// the best colour kept between calls.
inline void TempColorCheck(EditorState& s) {
  const PaletteTable& p = s.SkinPalette;
  const NearestMatch m = ScanNearestMatch(p, s.WorkColor);
  if (m.Best >= 0) s.MatchBestColor = EntryColour(p[m.Best].R, p[m.Best].G, p[m.Best].B);
  if (m.Entry < 0) {
    s.WorkColor = s.MatchBestColor;
    return;
  }
  s.WorkColor = EntryColour(p[m.Entry].R, p[m.Entry].G, p[m.Entry].B);
  s.CurrentIndex = p[m.Entry].Index;
}

// Compose: each component rounded, above 255 taken as 255.
inline RgbColor Compose(double r, double g, double b) {
  auto c = [](double v) {
    const double x = Round(v);
    return static_cast<int>(x > 255 ? 255 : x);
  };
  return c(r) + 256 * c(g) + 65536 * c(b);
}

// The colour an index stands for: its entry's components held to 0..255; black for an index
// outside the table.
inline RgbColor Colour(const PaletteTable& p, int n) {
  if (n < 0 || n >= static_cast<int>(PaletteTable::kSize)) return 0;
  const PaletteEntry& e = p[static_cast<std::size_t>(n)];
  return std::clamp(e.R, 0, 255) + 256 * std::clamp(e.G, 0, 255) + 65536 * std::clamp(e.B, 0, 255);
}

struct Cell {
  int v[3];
};

// EffectBuffer of the reference: one cell per skin position (with a margin of 8 around the skin);
// a cell this run did not copy reads the image at the start of the run, at the nearest skin pixel.
class Buffer {
 public:
  Buffer(const EditorState& s, bool from_picture) : w_(s.SkinWidth), h_(s.SkinHeight) {
    const PaletteTable& p = s.SkinPalette;
    for (std::int64_t y = 0; y < h_; ++y)
      for (std::int64_t x = 0; x < w_; ++x) {
        RgbColor c;
        if (from_picture) {
          c = s.picture1.Pixel(static_cast<int>(x), static_cast<int>(y));
        } else {
          c = Colour(p, s.SkinIndex[static_cast<std::size_t>(y * w_ + x)]);
        }
        start_.push_back({{c % 256, (c / 256) % 256, c / 65536}});
      }
    cells_.assign(static_cast<std::size_t>((w_ + 16) * (h_ + 16)), Cell{});
    copied_.assign(cells_.size(), false);
  }
  void Store(std::int64_t x, std::int64_t y, Cell c) {
    cells_[Slot(x, y)] = c;
    copied_[Slot(x, y)] = true;
  }
  Cell Read(std::int64_t x, std::int64_t y) const {
    if (x >= -8 && y >= -8 && x < w_ + 8 && y < h_ + 8 && copied_[Slot(x, y)]) return cells_[Slot(x, y)];
    const std::int64_t cx = std::clamp<std::int64_t>(x, 0, w_ - 1), cy = std::clamp<std::int64_t>(y, 0, h_ - 1);
    return start_[static_cast<std::size_t>(cy * w_ + cx)];
  }

 private:
  std::size_t Slot(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>((y + 8) * (w_ + 16) + x + 8);
  }
  std::int64_t w_, h_;
  std::vector<Cell> start_, cells_;
  std::vector<bool> copied_;
};

inline bool Inside(const EditorState& s, std::int64_t x, std::int64_t y) {
  return x >= 0 && y >= 0 && x < s.SkinWidth && y < s.SkinHeight && x < s.picture1.Width() && y < s.picture1.Height();
}

inline void Write(EditorState& s, std::int64_t x, std::int64_t y) {
  s.picture1.PSet(static_cast<int>(x), static_cast<int>(y), s.WorkColor);
  s.SkinIndex[static_cast<std::size_t>(y * s.SkinWidth + x)] = static_cast<std::int16_t>(s.CurrentIndex);
}

// A range end held to a few pixels around the skin (nothing beyond that can be inside it).
inline std::int64_t Hold(std::int64_t v, std::int64_t size) { return std::clamp<std::int64_t>(v, -4, size + 4); }

// The copy pass from the index raster over columns x1..x2, rows y1..y2.
inline void CopyIndex(EditorState& s, Buffer& b, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  const PaletteTable& p = s.SkinPalette;
  for (std::int64_t y = Hold(y1, s.SkinHeight); y <= Hold(y2, s.SkinHeight); ++y)
    for (std::int64_t x = Hold(x1, s.SkinWidth); x <= Hold(x2, s.SkinWidth); ++x) {
      if (!Inside(s, x, y)) continue;
      s.CurrentIndex = s.SkinIndex[static_cast<std::size_t>(y * s.SkinWidth + x)];
      const RgbColor c = Colour(p, s.CurrentIndex);
      b.Store(x, y, {{c % 256, (c / 256) % 256, c / 65536}});
    }
}

inline void Area(EditorState& s, Effect effect) {
  const std::int64_t x1 = s.AreaX1, y1 = s.AreaY1, x2 = s.AreaX2, y2 = s.AreaY2;
  const bool diffuse = effect == Effect::Diffuse;
  Buffer b(s, diffuse);
  const std::int64_t copy_end = effect == Effect::Tint ? 0 : 1;
  // Copy pass.
  if (diffuse) {
    for (std::int64_t y = Hold(y1, s.SkinHeight); y <= Hold(y2 - 1, s.SkinHeight); ++y)
      for (std::int64_t x = Hold(x1, s.SkinWidth); x <= Hold(x2 - 1, s.SkinWidth); ++x) {
        if (!Inside(s, x, y)) continue;
        const RgbColor c = s.picture1.Pixel(static_cast<int>(x), static_cast<int>(y));
        b.Store(x, y, {{c % 256, (c / 256) % 256, c / 65536}});
      }
  } else {
    CopyIndex(s, b, x1, y1, x2 - copy_end, y2 - copy_end);
  }
  // Change pass.
  const std::int64_t change_end = (effect == Effect::Blur || effect == Effect::Emboss) ? 2 : copy_end;
  const int tint = std::clamp(s.TintValue, 1, 5);
  const double current[3] = {s.CurrentRed, s.CurrentGreen, s.CurrentBlue};
  for (std::int64_t y = Hold(y1, s.SkinHeight); y <= Hold(y2 - change_end, s.SkinHeight); ++y)
    for (std::int64_t x = Hold(x1, s.SkinWidth); x <= Hold(x2 - change_end, s.SkinWidth); ++x) {
      if (!Inside(s, x, y)) continue;
      double value[3];
      if (diffuse) {
        const float u1 = s.Rnd();
        const float u2 = s.Rnd();
        const float row_offset = u1 * 4 - 2;
        const float column_offset = u2 * 4 - 2;
        const Cell c = b.Read(static_cast<std::int64_t>(Round(x + static_cast<double>(column_offset))),
                              static_cast<std::int64_t>(Round(y + static_cast<double>(row_offset))));
        for (int k = 0; k < 3; ++k) value[k] = c.v[k];
      } else {
        for (int k = 0; k < 3; ++k) {
          const int v = b.Read(x, y).v[k];
          switch (effect) {
            case Effect::Blur: {
              std::int16_t sum = 0;
              for (std::int64_t j = y - 1; j <= y + 1; ++j)
                for (std::int64_t i = x - 1; i <= x + 1; ++i) sum = static_cast<std::int16_t>(sum + b.Read(i, j).v[k]);
              value[k] = sum / 9.0;
              break;
            }
            case Effect::Sharpen: {
              const int n = b.Read(x - 1, y - 1).v[k];
              value[k] = std::clamp(v + 0.5 * (v - n), 0.0, 255.0);
              break;
            }
            case Effect::Emboss: {
              const int n = b.Read(x + 1, y + 1).v[k];
              value[k] = std::abs(static_cast<std::int16_t>(v - n + 128));
              break;
            }
            case Effect::Lighten:
              value[k] = std::min(static_cast<float>(v) + 255.0f / 20.0f, 255.0f);
              break;
            case Effect::Tint:
              value[k] = std::min(v + current[k] / tint, 255.0);
              break;
            case Effect::Diffuse:
              break;
          }
        }
      }
      s.WorkColor = Compose(value[0], value[1], value[2]);
      TempColorCheck(s);
      Write(s, x, y);
    }
}

// The brush blur step at (BrushX, BrushY).
inline void BrushBlur(EditorState& s) {
  const std::int64_t bx = s.BrushX, by = s.BrushY;
  const int r = std::clamp(s.BrushSizeCode, 1, 2);
  Buffer b(s, false);
  CopyIndex(s, b, bx - 3, by - 3, bx + 3, by + 3);
  for (std::int64_t y = by - r; y <= by + r; ++y)
    for (std::int64_t x = bx - r; x <= bx + r; ++x) {
      if (!Inside(s, x, y)) continue;
      double value[3];
      for (int k = 0; k < 3; ++k) {
        int sum = 0;
        for (std::int64_t j = y - 1; j <= y + 1; ++j)
          for (std::int64_t i = x - 1; i <= x + 1; ++i) sum += b.Read(i, j).v[k];
        value[k] = Round(sum / 9.0);
      }
      s.WorkColor = Compose(value[0], value[1], value[2]);
      TempColorCheck(s);
      Write(s, x, y);
    }
}

// The airbrush dab at (x, y).
inline void Airbrush(EditorState& s, std::int64_t x, std::int64_t y) {
  const int ring[8][2] = {{0, -1}, {0, 1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}};
  const int cross[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  const int count = s.BrushSide == 3 ? 8 : 4;
  for (int i = 0; i < count; ++i) {
    const int* d = s.BrushSide == 3 ? ring[i] : cross[i];
    if (Inside(s, x + d[0], y + d[1]))
      s.SkinIndex[static_cast<std::size_t>((y + d[1]) * s.SkinWidth + x + d[0])] =
          static_cast<std::int16_t>(s.PaintIndex);
  }
  s.BrushX = x;
  s.BrushY = y;
  BrushBlur(s);
  if (Inside(s, x, y)) {
    s.picture1.PSet(static_cast<int>(x), static_cast<int>(y), s.PaintColor);
    s.SkinIndex[static_cast<std::size_t>(y * s.SkinWidth + x)] = static_cast<std::int16_t>(s.PaintIndex);
  }
}

// The whole-image lighten: the interior of picture1, as large as the skin really is.
inline void LightenImage(EditorState& s) {
  const std::int64_t w =
      std::min<std::int64_t>({static_cast<std::int64_t>(s.ViewScaleWidth), s.SkinWidth, s.picture1.Width()});
  const std::int64_t h = std::min<std::int64_t>({s.ViewScaleHeight, s.SkinHeight, s.picture1.Height()});
  std::vector<Cell> copy(static_cast<std::size_t>(std::max<std::int64_t>(w, 0) * std::max<std::int64_t>(h, 0)));
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = 0; x < w; ++x) {
      const RgbColor c = s.picture1.Pixel(static_cast<int>(x), static_cast<int>(y));
      copy[static_cast<std::size_t>(y * w + x)] = {{c % 256, (c / 256) % 256, c / 65536}};
    }
  for (std::int64_t y = 1; y <= h - 2; ++y)
    for (std::int64_t x = 1; x <= w - 2; ++x) {
      double value[3];
      for (int k = 0; k < 3; ++k)
        value[k] =
            std::min(static_cast<float>(copy[static_cast<std::size_t>(y * w + x)].v[k]) + 255.0f / 20.0f, 255.0f);
      s.WorkColor = Compose(value[0], value[1], value[2]);
      TempColorCheck(s);
      Write(s, x, y);
    }
}

}  // namespace tessaly::reference
