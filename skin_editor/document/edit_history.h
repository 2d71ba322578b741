// The edit history: Undo and Redo many steps back and forth.
//
// A step is one change a user makes: a stroke from press to release, a rectangle, an area effect,
// Lighten Image, a mask apply, a text apply, a palette import. A step keeps only what it changed:
// the skin is cut into tiles of kHistoryTile x kHistoryTile pixels, and a step holds, for each tile
// it changed, that tile's palette indices (SkinIndex) and its picture1 pixels as they were before
// (a flat tile, one index and one picture1 word throughout, keeps only those two);
// a palette import also holds the palette and the palette display before it. Undo swaps a step's
// tiles with the skin's, so that the same memory then holds what Redo puts back. A small change
// costs a few tiles, never a copy of the skin.
//
// The history is bounded (kDefaultHistoryBytes, 256 MB, unless the state is given another bound):
// when a new step takes it over the bound, the oldest steps are dropped first. A new step empties
// Redo. A load (open, new skin) empties the history (EditorState::RedimSkin).
//
// How a command or a tool becomes one step of the history (document/undo.h has the functions on
// the whole editor state that the commands call):
//
//   Begin_Step(state);                    // or: HistoryStep step(state); for the command's scope
//   Record_Rect(state, rect);             // before writing any pixel of rect (Put_Skin_Pixel records
//                                         // its own pixel, so a tool that writes through it needs
//                                         // no Record_Rect at all)
//   Record_Palette(state);                // before changing SkinPalette or the palette display
//   ... change the skin ...
//   End_Step(state);                      // tiles that came out unchanged are dropped; a step that
//                                         // changed nothing is not kept (Undo skips it)
//
// A write outside any step (a command that forgot Begin_Step) opens a step of its own that ends at
// the next Begin_Step, Undo or Redo, so every change stays undoable. Has_Unsaved_Changes tells
// whether the skin differs from what was last loaded or saved (Mark_Saved).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "document/edit_surface.h"
#include "document/palette_table.h"

namespace tessaly {

struct SkinImage;
struct PaletteState;
struct SkinRect;

inline constexpr int kHistoryTileShift = 5;
inline constexpr int kHistoryTile = 1 << kHistoryTileShift;  // 32 pixels a tile side
inline constexpr std::size_t kDefaultHistoryBytes = std::size_t{256} << 20;  // 256 MB

// What a step changes: the skin's indices, picture1, the palette and the palette display.
struct HistoryTarget {
  SkinImage& Skin;
  EditSurface& Picture;         // picture1
  PaletteState& Palette;
  EditSurface& PaletteDisplay;  // Picture2
};

class EditHistory {
 public:
  explicit EditHistory(std::size_t byte_limit = kDefaultHistoryBytes) : limit_(byte_limit) {}
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // Starts a step; a step still open ends first.
  void Begin(HistoryTarget target);
  // Keeps the tiles of rect (skin pixels, both ends included) that this step has not kept yet, as
  // they are now. Opens a step when none is open.
  void RecordRect(HistoryTarget target, const SkinRect& rect);
  // The same for one pixel, cheap enough for every pixel a tool writes.
  void RecordPixel(HistoryTarget target, std::int64_t x, std::int64_t y) {
    // The common case first: a pixel of a tile this step has already kept.
    const auto ux = static_cast<std::uint64_t>(x), uy = static_cast<std::uint64_t>(y);
    if (open_ && ux < static_cast<std::uint64_t>(columns_) && uy < static_cast<std::uint64_t>(rows_)) [[likely]] {
      if (points_only_) return;
      const std::size_t t = (uy >> kHistoryTileShift) * tiles_across_ + (ux >> kHistoryTileShift);
      if (tile_stamp_[t] != stamp_) KeepTile(target, t);
      return;
    }
    RecordPixelSlow(target, x, y);
  }
  // For a command that knows every pixel it will write (a mask apply, a text apply): keeps the pixel
  // (x, y) alone, as it is now, and while points are kept the step keeps no tiles (Put_Skin_Pixel
  // records nothing more), so a few pixels spread over the skin cost a few cells, not every tile.
  // EndPoints goes back to keeping tiles. A point outside the skin is left out.
  void KeepPoint(HistoryTarget target, std::int64_t x, std::int64_t y);
  void EndPoints() { points_only_ = false; }
  // Room for n more points in the open step (opened when none is).
  void ReservePoints(HistoryTarget target, std::size_t n) {
    if (!open_) Open(target);
    open_step_.Points.reserve(open_step_.Points.size() + n);
  }
  // Keeps the palette and the palette display as they are now (once per step).
  void RecordPalette(HistoryTarget target);
  // Ends the open step (nothing when none is open); returns whether a step was kept.
  bool End(HistoryTarget target);

  // Takes the skin one step back or forward; false (nothing changed) when there is none. An open
  // step ends first. palette_changed says whether the step held the palette.
  bool Undo(HistoryTarget target, bool* palette_changed = nullptr);
  bool Redo(HistoryTarget target, bool* palette_changed = nullptr);

  bool CanUndo() const { return !undo_.empty() || (open_ && !open_step_.Empty()); }
  bool CanRedo() const { return !redo_.empty(); }
  std::size_t UndoSteps() const { return undo_.size(); }
  // How many steps were begun (Begin) since the last Clear, kept or not.
  std::uint64_t StepsBegun() const { return steps_begun_; }
  std::size_t RedoSteps() const { return redo_.size(); }

  // Forgets every step (a load); the skin as it is now counts as saved.
  void Clear();
  // The skin as it is now counts as saved; Modified() is false until the next change.
  void MarkSaved();
  // The skin as it is now counts as never saved (a picture that became a new skin); Modified() is
  // true until the next MarkSaved.
  void MarkUnsaved();
  bool Modified() const;

  // Memory held by the kept steps (Undo and Redo), and the bound.
  std::size_t Bytes() const { return bytes_; }
  std::size_t ByteLimit() const { return limit_; }
  void SetByteLimit(std::size_t limit);

 private:
  // A tile holds its cells, or, when they all hold one index and one picture1 word (a flat area:
  // a fill, a new skin, a rectangle), those two alone.
  struct Tile {
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // clipped to the skin
    std::vector<std::int16_t> Indices;                     // Width x Height, row by row; empty when flat
    std::vector<std::uint32_t> Pixels;                     // picture1's words, the same cells
    bool Flat = false;
    std::int16_t FlatIndex = 0;
    std::uint32_t FlatPixel = 0;
  };
  struct Point {
    std::int32_t X = 0, Y = 0;
    std::uint32_t Pixel = 0;  // picture1's word
    std::int16_t Index = 0;
  };
  struct PaletteCopy {
    std::array<PaletteEntry, PaletteTable::kSize> Entries{};
    std::vector<std::uint32_t> Display;
    int DisplayWidth = 0, DisplayHeight = 0;
    bool CellMarked = false;
    int MarkedCellX = 0, MarkedCellY = 0;
  };
  struct Step {
    std::uint64_t Id = 0;
    std::vector<Tile> Tiles;
    std::vector<Point> Points;  // kept before any tile of the step
    std::unique_ptr<PaletteCopy> Palette;  // only a palette import has one
    std::size_t Bytes = 0;
    bool Empty() const { return Tiles.empty() && Points.empty() && !Palette; }
  };

  void Open(HistoryTarget target);
  void RecordPixelSlow(HistoryTarget target, std::int64_t x, std::int64_t y);
  std::size_t TileOf(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>(y / kHistoryTile) * tiles_across_ + static_cast<std::size_t>(x / kHistoryTile);
  }
  void KeepTile(HistoryTarget target, std::size_t t);
  static void SwapTile(HistoryTarget target, Tile& tile);
  // The skin's cells at the tile's place: all equal to index and pixel; read into the tile (flat
  // when they are); written from the tile.
  static bool PlaceIsFlat(HistoryTarget target, const Tile& tile, std::int16_t index, std::uint32_t pixel);
  static void ReadTile(HistoryTarget target, Tile& tile);
  static void WriteTile(HistoryTarget target, const Tile& tile);
  static void SwapPalette(HistoryTarget target, PaletteCopy& copy);
  static PaletteCopy CopyPalette(HistoryTarget target);
  static bool SamePalette(HistoryTarget target, const PaletteCopy& copy);
  static bool TileUnchanged(HistoryTarget target, const Tile& tile);
  static void SwapPoint(HistoryTarget target, Point& point);
  static bool PointUnchanged(HistoryTarget target, const Point& point);
  static void Apply(HistoryTarget target, Step& step, bool forward);
  static std::size_t BytesOf(const Step& step);
  bool Move(HistoryTarget target, std::deque<Step>& from, std::deque<Step>& to, bool forward, bool* palette_changed);
  void DropRedo();
  void Trim();
  std::uint64_t CurrentId() const { return undo_.empty() ? base_id_ : undo_.back().Id; }

  std::deque<Step> undo_, redo_;
  Step open_step_;
  bool open_ = false;
  bool points_only_ = false;
  // The grid of the open step: the skin's columns and rows, and the stamp of the tiles it kept.
  std::int64_t columns_ = 0, rows_ = 0;
  std::size_t tiles_across_ = 0;
  std::vector<std::uint32_t> tile_stamp_;
  std::uint32_t stamp_ = 0;

  std::size_t bytes_ = 0;
  std::size_t limit_;
  std::uint64_t steps_begun_ = 0;
  std::uint64_t next_id_ = 1;
  std::uint64_t base_id_ = 0;   // the state below the oldest kept step
  std::uint64_t saved_id_ = 0;  // the state last loaded or saved
};

}  // namespace tessaly
