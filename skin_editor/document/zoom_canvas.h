// ZoomCanvas: the edit canvas Picture7, a zoomed view of picture1.
//
// The canvas is virtual. It has a logical inner size (the skin size times the zoom, up to
// kMaxCanvasSide pixels per side) but never allocates it. What it shows is
//   1. its base: picture1 stretched over the whole inner area (after Repaint()), or the plain
//      background colour (after Clear()). The base is picture1 as it is when read, not a copy
//      taken at the repaint: every tool repaints after changing picture1, so the two agree;
//   2. the overlay: every figure drawn on it since the last Repaint()/Clear() (wireframe lines in
//      canvas coordinates, inverted boxes, single pixels), in drawing order;
//   3. the rubber band: a box outline in skin pixels, shown inverted in white on top of both. It is
//      a layer of its own, never part of picture1: only SetBand() and ClearBand() change it.
// Point() answers what a pixel shows (-1 outside the inner area); Render() paints any rectangle of
// the canvas into a caller's RGBX8888 buffer. The window paints only the visible rectangle, so the
// cost of a repaint and the memory used are bounded by the visible area, not by the zoom.
//
// Overlay memory: figures are kept as primitives (a line or box is a few numbers however long it is
// on screen), and a coarse grid over the canvas (at most kGridCells x kGridCells cells, each at least
// kMinCellSide pixels) lists, per cell, the figures that touch it. A line or outline is entered in the
// cells along its path only, a filled box in the cells it covers. Memory is therefore proportional to
// the number of figures drawn since the last repaint, never to the canvas area. Point() replays only
// the figures of one cell; Render() only those of the cells the rectangle touches, each clipped to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/edit_surface.h"
#include "document/rgb_color.h"

namespace tessaly {

// Largest inner width or height of the canvas. A zoom step that would go beyond it is refused.
// Nothing of the canvas size is ever allocated; the bound keeps canvas coordinates and twips well
// inside 32-bit arithmetic and window-system widget limits, and lets a 1024-pixel skin reach zoom 64.
inline constexpr int kMaxCanvasSide = 65536;

class ZoomCanvas {
 public:
  static constexpr int kGridCells = 64;
  static constexpr int kMinCellSide = 64;

  // source is the surface shown stretched (picture1); it must outlive the canvas.
  explicit ZoomCanvas(const EditSurface* source) : source_(source) {}

  // Logical inner size in pixels, clamped to 0..kMaxCanvasSide. The outer size follows (x 15 twips).
  // Drops the overlay.
  void SetInnerSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Outer size in twips; the inner size becomes floor(outer / 15) (borderless), clamped as above.
  void SetOuterSize(double width_twips, double height_twips);
  double OuterWidth() const { return outer_width_; }
  double OuterHeight() const { return outer_height_; }
  double Left = 0, Top = 0;  // twips, relative to the main window's client area
  bool Visible = true;

  // Shows picture1 stretched over the inner area and drops the overlay ("Refresh Image").
  void Repaint();
  // Shows only BackColor and drops the overlay (a cleared picture box).
  void Clear();
  bool ShowsPicture() const { return shows_picture_; }
  RgbColor BackColor = 0;

  // What the canvas shows at (floor(x), floor(y)); -1 outside the inner area.
  RgbColor Point(double x, double y) const;

  // Overlay drawing, in canvas pixels, honouring Mode; same rasterisation as EditSurface.
  void PSet(int x, int y, RgbColor c);
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, RgbColor c);
  void Box(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, RgbColor c);
  void FilledBox(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, RgbColor c);
  DrawMode Mode = DrawMode::Copy;

  // Paints the canvas rectangle (x, y, w, h) into dst: h rows of w pixels, dst_stride_bytes apart,
  // each pixel the bytes R, G, B, 0xFF (QImage::Format_RGBX8888). Parts of the rectangle outside the
  // inner area get BackColor.
  void Render(int x, int y, int w, int h, std::uint32_t* dst, std::size_t dst_stride_bytes) const;

  // The pixel grid: while it is on and the canvas shows each skin pixel 8 or more canvas pixels
  // wide and high (800 % and above), Render() draws a line along the top and the left edge of every
  // skin pixel, each grid pixel's colour inverted in its top bit per channel (XOR 0x808080), so it
  // shows on any colour. It is only what the window paints: Point() answers without it, so the tools
  // never read it. Changing it damages the whole canvas.
  static constexpr int kGridMinZoom = 8;
  void SetGrid(bool on);
  bool GridOn() const { return grid_; }
  bool GridShown() const;

  std::size_t OverlayFigures() const { return figures_.size(); }

  // The rubber band: the outline of the skin rectangle between the two corners (both included, any
  // order), shown on every canvas pixel that shows a skin pixel of the outline, inverted in white.
  // Each such canvas pixel is inverted once, also for a band one pixel wide or high; parts of the
  // outline outside the skin are not shown. Repaint(), Clear() and size changes keep it.
  void SetBand(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
  // A rubber band of any shape (a line's or an ellipse's pixels): runs of skin pixels, each row's
  // runs apart from one another, shown like the box band (inverted in white, parts outside the skin
  // left out).
  struct BandRun {
    std::int64_t Y = 0, X0 = 0, X1 = 0;
  };
  void SetBandRuns(std::vector<BandRun> runs);
  void ClearBand();
  bool HasBand() const { return has_band_; }

  // A rectangle of canvas pixels.
  struct Area {
    int X = 0, Y = 0, W = 0, H = 0;
    bool Empty() const { return W <= 0 || H <= 0; }
    bool operator==(const Area&) const = default;
  };
  // What the canvas shows differently since the last TakeDamage(): the bounding rectangle of every
  // change (empty when nothing changed); the window repaints it. A size change, Clear(), a figure
  // and a plain Repaint() damage the whole inner area.
  Area TakeDamage();
  // Tells the next Repaint() that picture1 changed only inside the skin rectangle x1..x2 x y1..y2
  // since the canvas last showed it (notes add up; x1 > x2 or y1 > y2 notes that nothing changed).
  // When the overlay holds no figures and the canvas already shows the picture, that repaint
  // damages only the canvas pixels that show the rectangle; otherwise it damages the whole inner
  // area. Repaint() and ForgetSkinChange() end the note.
  void NoteSkinChange(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
  void ForgetSkinChange() { noted_ = false; }

 private:
  enum class Kind : std::uint8_t { Line, Outline, Filled };
  struct Figure {
    Kind kind;
    DrawMode mode;
    std::uint32_t colour;         // 24-bit colour
    std::int64_t x1, y1, x2, y2;  // line end points, or box corners normalised (x1 <= x2, y1 <= y2)
  };

  void DropOverlay();
  void Rebuild();  // grid geometry after a size change
  void AddFigure(const Figure& f);
  void IndexCellRange(std::uint32_t id, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
  std::uint32_t BaseWord(int x, int y) const;
  static bool Covers(const Figure& f, std::int64_t x, std::int64_t y);
  static void Apply(const Figure& f, std::uint32_t& word);
  void DrawClipped(const Figure& f, int rx, int ry, int rw, int rh, std::uint32_t* dst, std::size_t stride_words) const;
  // First canvas column (row) that shows skin column (row) s, for s from 0 to the skin's side.
  std::int64_t CanvasColumn(std::int64_t s) const;
  std::int64_t CanvasRow(std::int64_t s) const;
  // Canvas pixels that show the skin rectangle x1..x2 x y1..y2 (empty when x1 > x2 or y1 > y2),
  // clipped to the skin and the inner area.
  Area SkinToCanvas(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) const;
  bool OnBand(std::int64_t sx, std::int64_t sy) const;
  void DrawFigures(int rx, int ry, int rw, int rh, std::uint32_t* dst, std::size_t stride_words) const;
  void DrawBand(int rx, int ry, int rw, int rh, std::uint32_t* dst, std::size_t stride_words) const;
  void Damage(const Area& a);
  void DamageAll() { Damage(Area{0, 0, width_, height_}); }

  const EditSurface* source_;
  int width_ = 0, height_ = 0;
  double outer_width_ = 0, outer_height_ = 0;
  bool shows_picture_ = false;

  int cell_w_ = kMinCellSide, cell_h_ = kMinCellSide, cols_ = 1, rows_ = 1;
  std::vector<Figure> figures_;
  std::vector<std::vector<std::uint32_t>> cells_;  // figure ids per cell, ascending

  bool has_band_ = false;
  std::int64_t band_x1_ = 0, band_y1_ = 0, band_x2_ = 0, band_y2_ = 0;  // ordered corners (the runs' bounds)
  bool grid_ = false;
  void DrawGrid(int rx, int ry, int rw, int rh, std::uint32_t* dst, std::size_t stride_words) const;
  bool band_runs_ = false;                                              // the band is runs_, not a box
  std::vector<BandRun> runs_;                                           // by row, then column

  Area damage_;
  bool noted_ = false, note_has_area_ = false;
  std::int64_t note_x1_ = 0, note_y1_ = 0, note_x2_ = 0, note_y2_ = 0;
};

}  // namespace tessaly
