// The editor's central state: the one main-window object that owns everything for the whole run.
// Every procedure of the editor works on it directly; the names are the editor's own. The
// constructor gives the state the window's designed start (surfaces, check marks, panels); the
// tools are registered once, by SetUpEditor (app/set_up_editor.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "canvas/zoom_canvas.h"
#include "document/colour_match.h"
#include "document/controls.h"
#include "document/edit_surface.h"
#include "document/palette_table.h"
#include "document/rgb_color.h"
#include "document/text_renderer.h"
#include "document/tools.h"
#include "effects/effect_buffer.h"
#include "formats/md2.h"

namespace tessaly {

class Host;

inline constexpr const char* kWindowTitle = "Tessaly - 256 Color Pixel Editor - Version Beta - Build 033";
inline constexpr const char* kLoadFailedMessage =
    "There was a problem loading the file. Check the filename and/or format.";
inline constexpr const char* kImageNotLoadedMessage = "Image not loaded.";
inline constexpr const char* kExitQuestion = "Exit Tessaly?";

// Number of spare SkinIndex elements after the last row.
inline constexpr std::size_t kSkinSpare = 1000;
// Largest skin the editor holds: up to kMaxSkinSide pixels a side (the rows held, those a PCX load
// adds below the image included) and an image of at most kMaxSkinPixels pixels (every skin up to
// 4096 x 4096), not counting the kRowsBelowImage rows a PCX load holds below it. A file that asks
// for more is refused by its loader with the load's failure message.
inline constexpr int kMaxSkinSide = 32768;
inline constexpr std::int64_t kMaxSkinPixels = 16 * 1024 * 1024;
inline constexpr int kRowsBelowImage = 3;

// The designed start: picture1 256 x 256 black; the palette display 16 squares of 11 pixels across
// and 17 rows (two spare entries), on black.
inline constexpr int kStartCanvasSide = 256;
inline constexpr int kPaletteDisplayWidth = 16 * 11;
inline constexpr int kPaletteDisplayHeight = 17 * 11;

// ImageState: whether a skin (or a new skin from a model) is loaded.
enum class Image : std::uint8_t { NotLoaded, Loaded };
// A Yes/No answer kept for later (PaletteFromSkin); None before any question.
enum class Answer : std::uint8_t { None, Yes, No };
// WireVisible: neither shown nor hidden before the first overlay load.
enum class Wire : std::uint8_t { NeverLoaded, Shown, Hidden };

// A floating panel or other placed control, in twips.
struct PanelLayout {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  bool Visible = true;
};

// One pixel of a colour-replace mask: where it is. Every pixel of one mask had the same colour
// (MaskPixelColor), so the colour is kept once, not per pixel; a side is at most kMaxSkinSide.
struct MaskPixel {
  std::uint16_t X = 0, Y = 0;
};

// One pixel the rendered text covers, relative to the preview's top-left corner.
struct TextPixel {
  std::int32_t X = 0, Y = 0;
};

class EditorState {
 public:
  EditorState();
  EditorState(const EditorState&) = delete;
  EditorState& operator=(const EditorState&) = delete;

  // --- Skin geometry and pixel data -------------------------------------------------------------
  std::int32_t SkinWidth = 0;                 // row stride of SkinIndex
  std::int32_t SkinHeight = 0;                // rows held in SkinIndex
  std::vector<std::int16_t> SkinIndex;        // element y * SkinWidth + x; SkinWidth * SkinHeight + 1001 elements
  std::vector<std::int16_t> UndoIndex;        // the undo copy, same bounds; empty until the first snapshot
  std::array<std::uint8_t, 128> PcxHeader{};  // header number i is PcxHeader[i - 1] (file byte i - 1)
  std::int32_t HeaderPos = 0;
  Image ImageState = Image::NotLoaded;
  std::int32_t PixelWidth = 0, PixelHeight = 0;  // 32-bit: skins may be wider than 32767
  double ViewScaleWidth = 0;
  std::int32_t ViewScaleHeight = 0;
  bool UndoTaken = false;  // a snapshot was taken since the last RedimSkin

  // Gives SkinIndex the size for a width x height skin (all 0, plus the spare elements) and sets
  // SkinWidth and SkinHeight; the undo snapshot is gone (UndoIndex emptied, UndoTaken false). Refuses (returns false,
  // changes nothing) a size that is not positive or exceeds kMaxSkinSide / kMaxSkinPixels (plus kRowsBelowImage rows).
  bool RedimSkin(std::int64_t width, std::int64_t height);
  static bool SkinSizeHoldable(std::int64_t width, std::int64_t height);

  // The SkinIndex element of skin pixel (x, y), or nullptr when (x, y) lies outside the skin
  // (column outside 0..SkinWidth-1, row outside 0..SkinHeight-1): a column outside the row never
  // reaches the neighbouring row.
  std::int16_t* IndexAt(std::int64_t x, std::int64_t y);

  // --- Palette ----------------------------------------------------------------------------------
  PaletteTable SkinPalette;
  std::string PaletteFile;                // the file the next palette load reads
  Answer PaletteFromSkin = Answer::None;  // Yes: the next binary load reads the file's last 768 bytes

  // --- Surfaces ---------------------------------------------------------------------------------
  EditSurface picture1;            // the skin at actual size, the master picture
  ZoomCanvas Picture7{&picture1};  // the edit canvas (virtual, see canvas/zoom_canvas.h)
  EditSurface Picture4;            // scratch surface of the PCX decoder
  EditSurface Picture6;            // the undo picture
  EditSurface Picture2;            // the palette display
  EditSurface Picture3;            // swatch of the current colour; its background seeds CurrentColor
  EditSurface Picture25;           // the text tool's preview, where the text is rendered
  EditSurface Picture16;           // the source of the preview's mirrored copy
  EditSurface Picture26;           // the colour mask's preview

  // --- Colour state -----------------------------------------------------------------------------
  RgbColor CurrentColor = 0;
  double CurrentRed = 0, CurrentGreen = 0, CurrentBlue = 0;
  RgbColor WorkColor = 0;
  RgbColor PaintColor = 0;
  std::int32_t PaintIndex = 0;  // the palette index of PaintColor, set with it
  std::int32_t CurrentIndex = 0;
  ColourMatchCache MatchCache;  // exact cache of Temp_Color_Check
  RgbColor MatchBestColor = 0;  // the matching's best colour, kept between calls

  // --- Tools, view and options ------------------------------------------------------------------
  ToolMode CurrentTool = ToolMode::None;
  std::string AreaAction;  // "BlurA", "Sharp", "Emboss", "Light", "Tint", "Diffuse" or empty
  int BrushSide = 3;
  int BrushSizeCode = 2;
  bool BrushShaded = false;  // the paint brush draws "Dark"/"Light" shades
  double PanStep = 500;      // twips
  double ZoomX = 1, ZoomY = 1;
  double ZoomFactor = 1;
  int TintValue = 5;
  RgbColor WireColor = 15;
  ToolRegistry Tools;  // the canvas dispatch table, filled once by SetUpEditor

  // Rectangle drags and the rubber band.
  std::int64_t AreaX1 = 0, AreaY1 = 0;        // the anchor of a drag, in skin coordinates
  std::int64_t AreaX2 = 0, AreaY2 = 0;        // skin point last computed from the pointer
  double DragStartX = 0, DragStartY = 0;      // canvas position of the press that started the drag
  bool DragStarted = false;                   // a press of the rectangle tool has set the anchor of the next drag
  bool BandActive = false;                    // from the first move of a drag until its release is handled
  std::int64_t BandEndX = -1, BandEndY = -1;  // far corner of the band shown; -1: none
  bool BoxFilled = false;
  bool BoxGradient = false;
  bool GradientDark = false;

  // Brushes and effects.
  std::int64_t BrushX = 0, BrushY = 0;  // centre of a blur-brush dab
  EffectScratch EffectBuffer;           // the effects' working copy
  // The effects' random source: uniform values in [0, 1), the same sequence at every start.
  std::function<float()> Rnd;

  // The palette marker.
  bool CellMarked = false;
  int MarkedCellX = 0, MarkedCellY = 0;

  // Colour masks. The protected colour: empty (the value 0.1, equal to no colour) while off;
  // comparing a colour with it is false while it is empty.
  std::optional<RgbColor> MaskColor;
  bool MaskOn = false;
  std::vector<MaskPixel> MaskPixels;  // the colour-replace mask, in scan order
  std::size_t MaskCount = 0;
  std::size_t MaskCursor = 0;
  RgbColor MaskPixelColor = 0;  // the colour the mask's pixels had when it was made

  // The text tool.
  std::int64_t TextX = 0, TextY = 0;
  std::vector<TextPixel> TextPixels;
  FontChoice TextFont{"DejaVu Sans", 8.25};
  TextRenderer* Text = nullptr;  // set by the window

  // Panels moved by their title strips.
  double PanStartX = 0, PanStartY = 0;      // canvas position of the last Shift + left press
  double GrabOffsetX = 0, GrabOffsetY = 0;  // twips inside a dragged panel's grab strip
  // Where frmCenter last put the canvas (twips); the canvas counts as centred while it stays there.
  double CentredLeft = std::numeric_limits<double>::quiet_NaN();
  double CentredTop = std::numeric_limits<double>::quiet_NaN();

  // --- Model wireframe --------------------------------------------------------------------------
  std::int32_t MdlSkinWidth = 0, MdlSkinHeight = 0;
  std::int32_t MdlNumSt = 0, MdlNumTris = 0;
  std::int32_t MdlOfsSt = 0, MdlOfsTris = 0;
  std::vector<WireTexCoord> WireST;
  std::vector<WireTriangle> WireTris;
  bool WireLoaded = false;  // WireST and WireTris hold a model
  Wire WireVisible = Wire::NeverLoaded;
  std::string ModelFileName;

  // --- Files ------------------------------------------------------------------------------------
  std::string SkinFileName;
  std::string DialogFileName;  // the name the last file dialog ended with
  bool SaveAsPending = false;
  std::string ProgramDirectory;  // where "Quake2.PAL" is looked for

  // --- Window layout (twips) and menu check marks -----------------------------------------------
  std::array<PanelLayout, kPanelCount> Panels{};
  std::array<bool, kMenuMarkCount> MenuChecked{};
  PanelLayout& Layout(Panel panel) { return Panels[Slot(panel)]; }
  bool IsChecked(MenuMark mark) const { return MenuChecked[Slot(mark)]; }

 private:
  std::mt19937 random_engine_;
};

// Empties WireTris and WireST (no elements). Every skin load runs it; WireLoaded and WireVisible
// keep their values.
void Erase_Array(EditorState& state);

// What every skin load (a PCX file or a new skin from a model) does to the state that belongs to
// the skin shown before: the rubber band and a pending drag anchor go, the colour-replace mask and
// its preview are emptied. The text tool's pixels stay (the apply skips points outside the skin).
void On_Skin_Replaced(EditorState& state);

// Ends a rectangle drag, whatever state it is in: the rubber band leaves the canvas, BandActive := 0,
// BandEndX, BandEndY := -1, and no press anchors the next drag (DragStarted := false). Every
// release, load and Undo runs it, and so does every press and move of a tool other than "Box".
void End_Rubber_Band(EditorState& state);

// Sets a menu item's check mark in the state and in the window.
void SetChecked(EditorState& state, Host& host, MenuMark mark, bool checked);
// Shows or hides a panel in the state and in the window.
void SetPanelVisible(EditorState& state, Host& host, Panel panel, bool visible);
// Sends a panel's whole layout (position and size) from the state to the window.
void ApplyPanel(EditorState& state, Host& host, Panel panel);
// Moves a panel (state and window), keeping its size.
void MovePanel(EditorState& state, Host& host, Panel panel, double left, double top);

}  // namespace tessaly
