// The editor's central state: the one main-window object that owns everything for the whole run.
// Every procedure of the editor works on it directly; the names are the editor's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "canvas/zoom_canvas.h"
#include "document/colour_match.h"
#include "document/edit_surface.h"
#include "document/palette.h"
#include "document/rgb_color.h"
#include "document/tools.h"

namespace tessaly {

inline constexpr const char* kWindowTitle = "Tessaly - 256 Color Pixel Editor - Version Beta - Build 033";
inline constexpr const char* kLoadFailedMessage =
    "There was a problem loading the file. Check the filename and/or format.";
inline constexpr const char* kImageNotLoadedMessage = "Image not loaded.";
inline constexpr const char* kExitQuestion = "Exit Tessaly?";

// Number of spare SkinIndex elements after the last row.
inline constexpr std::size_t kSkinSpare = 1000;
// Largest skin the editor holds: a side of up to kMaxSkinSide pixels and at most kMaxSkinPixels
// pixels in all. A file that asks for more is refused by its loader with the load's failure message.
inline constexpr int kMaxSkinSide = 32768;
inline constexpr std::int64_t kMaxSkinPixels = 16 * 1024 * 1024;

// ImageState values.
inline constexpr std::int16_t kNoImage = 1;
inline constexpr std::int16_t kImageLoaded = 2;

// Answers as the message boxes give them (PaletteFromSkin keeps the answer; 0 is the empty text).
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// WireVisible values (0 before the first overlay load: neither shown nor hidden).
inline constexpr int kWireShown = 1;
inline constexpr int kWireHidden = 2;

struct WireTexCoord {
  std::int16_t S = 0;
  std::int16_t T = 0;
};
struct WireTriangle {
  std::int16_t A = 0;
  std::int16_t B = 0;
  std::int16_t C = 0;
};
inline constexpr std::size_t kWireArraySize = 10001;  // elements 0..10000

// A floating panel or other placed control, in twips.
struct PanelLayout {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  bool Visible = true;
};

class EditorState {
 public:
  EditorState();
  EditorState(const EditorState&) = delete;
  EditorState& operator=(const EditorState&) = delete;

  // --- Skin geometry and pixel data -------------------------------------------------------------
  std::int32_t SkinWidth = 0;   // row stride of SkinIndex
  std::int32_t SkinHeight = 0;  // rows held in SkinIndex
  std::vector<std::int16_t> SkinIndex;  // element y * SkinWidth + x; SkinWidth * SkinHeight + 1001 elements
  std::vector<std::int16_t> UndoIndex;  // same bounds, the undo copy
  std::array<std::uint8_t, 128> PcxHeader{};  // header number i is PcxHeader[i - 1] (file byte i - 1)
  std::int32_t HeaderPos = 0;
  std::int16_t ImageState = kNoImage;
  std::int32_t PixelWidth = 0, PixelHeight = 0;  // 32-bit: skins may be wider than 32767
  double ViewScaleWidth = 0;
  std::int32_t ViewScaleHeight = 0;
  bool UndoTaken = false;  // a snapshot was taken since the last RedimSkin

  // Gives SkinIndex and UndoIndex the size for a width x height skin (all 0, plus the spare
  // elements) and sets SkinWidth and SkinHeight; the undo snapshot is gone. Refuses (returns false, changes nothing) a size
  // that is not positive or exceeds kMaxSkinSide / kMaxSkinPixels.
  bool RedimSkin(std::int64_t width, std::int64_t height);
  static bool SkinSizeHoldable(std::int64_t width, std::int64_t height);

  // The SkinIndex element of skin pixel (x, y), or nullptr when (x, y) lies outside the skin
  // (column outside 0..SkinWidth-1, row outside 0..SkinHeight-1): a column outside the row never
  // reaches the neighbouring row.
  std::int16_t* IndexAt(std::int64_t x, std::int64_t y);

  // --- Palette ----------------------------------------------------------------------------------
  PaletteTable SkinPalette;
  std::string PaletteFile;   // the file the next palette load reads
  int PaletteFromSkin = 0;   // kAnswerYes: the next binary load reads the file's last 768 bytes

  // --- Surfaces ---------------------------------------------------------------------------------
  EditSurface picture1;  // the skin at actual size, the master picture
  ZoomCanvas Picture7{&picture1};  // the edit canvas (virtual, see canvas/zoom_canvas.h)
  EditSurface Picture4;  // scratch surface of the PCX decoder
  EditSurface Picture6;  // the undo picture
  EditSurface Picture2;  // the palette display
  EditSurface Picture3;  // swatch of the current colour; its background seeds CurrentColor

  // --- Colour state -----------------------------------------------------------------------------
  RgbColor CurrentColor = 0;
  double CurrentRed = 0, CurrentGreen = 0, CurrentBlue = 0;
  RgbColor WorkColor = 0;
  RgbColor PaintColor = 0;
  std::int32_t CurrentIndex = 0;
  ColourMatchCache MatchCache;   // exact cache of Temp_Color_Check
  RgbColor MatchBestColor = 0;   // the matching's best colour, kept between calls

  // --- Tools, view and options ------------------------------------------------------------------
  ToolMode CurrentTool = ToolMode::None;
  std::string AreaAction;  // "BlurA", "Sharp", "Emboss", "Light", "Tint", "Diffuse" or empty
  int BrushSide = 3;
  int BrushSizeCode = 2;
  double PanStep = 500;  // twips
  double ZoomX = 1, ZoomY = 1;
  double ZoomFactor = 1;
  // The protected colour of the colour mask; empty (the value 0.1, equal to no colour) while off.
  // Comparing a colour with it is false while it is empty.
  std::optional<RgbColor> MaskColor;
  int TintValue = 5;
  RgbColor WireColor = 15;
  std::int64_t BandEndX = -1, BandEndY = -1;
  std::int64_t AreaX2 = 0, AreaY2 = 0;   // skin point last computed from the pointer
  double PanStartX = 0, PanStartY = 0;   // canvas position of the last Shift + left press
  double GrabOffsetX = 0, GrabOffsetY = 0;  // twips inside a dragged panel's grab strip
  ToolRegistry Tools;  // the canvas dispatch table (canvas/builtin_tools.h fills it)

  // --- Model wireframe --------------------------------------------------------------------------
  std::int32_t MdlSkinWidth = 0, MdlSkinHeight = 0;
  std::int32_t MdlNumSt = 0, MdlNumTris = 0;
  std::int32_t MdlOfsSt = 0, MdlOfsTris = 0;
  std::vector<WireTexCoord> WireST;
  std::vector<WireTriangle> WireTris;
  int WireLoaded = 0;   // 1: WireST and WireTris hold a model
  int WireVisible = 0;  // kWireShown, kWireHidden, or 0 before the first overlay load
  std::string ModelFileName;

  // --- Files ------------------------------------------------------------------------------------
  std::string SkinFileName;
  std::string DialogFileName;  // the name the last file dialog ended with
  std::int16_t SaveAsPending = 0;  // -1 true, 0 false
  std::string ProgramDirectory;  // where "Quake2.PAL" is looked for

  // --- Window layout (twips) and menu check marks -----------------------------------------------
  std::map<std::string, PanelLayout> Panels;  // "SSPanel1", "SSPanel13", "SSPanel2", "SSPanel15", "SSPanel11" ...
  std::map<std::string, bool> MenuChecked;    // "PALE", "ActualPixels", "ToolBar", "fil", "p9", "gl", "wF" ...
  PanelLayout& Panel(const std::string& name) { return Panels[name]; }
  bool IsChecked(const std::string& name) const;
};

// Sets a menu item's check mark in the state and in the window.
void SetChecked(EditorState& state, Host& host, const std::string& name, bool checked);
// Shows or hides a panel in the state and in the window.
void SetPanelVisible(EditorState& state, Host& host, const std::string& name, bool visible);
// Sends a panel's whole layout (position and size) from the state to the window.
void ApplyPanel(EditorState& state, Host& host, const std::string& name);
// Moves a panel (state and window), keeping its size.
void MovePanel(EditorState& state, Host& host, const std::string& name, double left, double top);

}  // namespace tessaly
