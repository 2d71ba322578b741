// The window's controls that the editor drives, by what they are. Each keeps its designer name as
// data (DesignerName), which the window also uses as the Qt object name, so that the tests and
// automation find the widgets by the names the editor has always used. A misspelt control is a
// compile error here, not a call that silently reaches nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessaly {

// Floating panels and other controls that are shown, hidden, placed or sized.
enum class Panel : std::uint8_t {
  Palette,            // SSPanel1: palette display, swatch and the colour fields
  PaletteStrip,       // SSPanel8: its title strip " Palette"
  PaletteClose,       // SSCommand8
  ActualPixels,       // SSPanel11: picture1 at actual size
  ActualPixelsStrip,  // SSPanel12: " Actual Pixels"
  ActualPixelsClose,  // SSCommand11
  BrushOptions,       // SSPanel2: "Solid", "Dark", "Light", "Tint"
  ToolPalette,        // SSPanel13
  ToolPaletteStrip,   // SSPanel14: "Tool Bar"
  ToolPaletteClose,   // SSCommand27
  MaskIndicator,      // SSPanel4: "Mask On" / "Mask Off"
  TextPanel,          // SSPanel5
  TextPanelStrip,     // SSPanel10: " Text Tool"
  MaskProgress,       // SSPanel6: progress of building a colour mask
  MaskPanel,          // SSPanel7: "  Color Replace/ Pixel Color Mask"
  MaskPanelStrip,     // SSPanel9
  MaskPanelClose,     // SSCommand9
  FilterBar,          // SSPanel15
  FilterBarGrip,      // Picture14
  TintPanel,          // SSPanel16
  TintPanelStrip,     // SSPanel17: "Tint"
  Canvas,             // Picture7
  ModelPanel,         // ModelPanel: the 3D model view " 3D Model"
};
inline constexpr std::size_t kPanelCount = 23;
static_assert(static_cast<std::size_t>(Panel::ModelPanel) + 1 == kPanelCount, "kPanelCount follows Panel");

// Captions and text fields the editor writes.
enum class Field : std::uint8_t {
  Red,               // Text1
  Green,             // Text2
  Blue,              // Text3
  PointerY,          // Text4: the pointer's skin row
  PointerX,          // Text5: the pointer's skin column
  MaskState,         // Text6: "On" / "Off"
  TextEntry,         // Text7: the text tool's one-line field
  ToolCaption,       // SSPanel3: the chosen tool's name
  TextPrompt,        // Label1
  MaskLabel,         // Label2: "Mask On" / "Mask Off"
  MaskProgressText,  // SSPanel6's caption
};
inline constexpr std::size_t kFieldCount = 11;
static_assert(static_cast<std::size_t>(Field::MaskProgressText) + 1 == kFieldCount, "kFieldCount follows Field");

// Menu items with a check mark.
enum class MenuMark : std::uint8_t {
  Palette,         // PALE "&Palette"
  ActualPixels,    // ActualPixels "&Actual Pixels"
  Mask,            // Mask "&Mask"
  ToolBar,         // ToolBar "&Tool Bar"
  FilterBar,       // fil "&Filter Bar"
  WireFrame,       // wF "&Wire Frame"
  PopupWireFrame,  // wiPop "Wireframe"
  Brush1,          // p1 "&1 Pixels"
  Brush9,          // p9 "&9 Pixels"
  GradientDark,    // gd "&Dark"
  GradientLight,   // gl "&Light"
  Popup1,          // Pop1 "1 Pixels"
  Popup9,          // Pop9 "9 Pixels"
  OneDab,          // oneDab "&One Dab Per Event"
  PixelGrid,       // pGrid "Pixel &Grid"
};
inline constexpr std::size_t kMenuMarkCount = 15;
static_assert(static_cast<std::size_t>(MenuMark::PixelGrid) + 1 == kMenuMarkCount, "kMenuMarkCount follows MenuMark");

// Pictures that the editor colours or asks to be redrawn at once.
enum class Picture : std::uint8_t {
  PaletteDisplay,  // Picture2
  Swatch,          // Picture15: the current colour
  ActualPixels,    // picture1
  Canvas,          // Picture7
  MaskSwatch,      // Picture24: the protected colour
  MaskPreview,     // Picture26
  TextPreview,     // Picture25
  TintPreview,     // Picture13
  Window,          // frmMain: the main window's background
};
inline constexpr std::size_t kPictureCount = 9;
static_assert(static_cast<std::size_t>(Picture::Window) + 1 == kPictureCount, "kPictureCount follows Picture");

std::string_view DesignerName(Panel panel);
std::string_view DesignerName(Field field);
std::string_view DesignerName(MenuMark mark);
std::string_view DesignerName(Picture picture);

// The control of a designer name (for the window's lookups and the tests' records).
std::optional<Panel> PanelNamed(std::string_view name);
std::optional<MenuMark> MenuMarkNamed(std::string_view name);
std::optional<Field> FieldNamed(std::string_view name);
std::optional<Picture> PictureNamed(std::string_view name);

constexpr std::size_t Slot(Panel p) { return static_cast<std::size_t>(p); }
constexpr std::size_t Slot(Field f) { return static_cast<std::size_t>(f); }
constexpr std::size_t Slot(MenuMark m) { return static_cast<std::size_t>(m); }
constexpr std::size_t Slot(Picture p) { return static_cast<std::size_t>(p); }

}  // namespace tessaly
