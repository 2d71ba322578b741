/*
 * Translates between the control enumerators and their designer names, in both directions. Each
 * enum has one constexpr table whose positions are the enumerator values, so getting a name is an
 * index through Slot, and getting an enumerator is a linear search of the same table. The order of
 * a table must therefore follow its enum in controls.h.
 */
#include "document/controls.h"

#include <array>

namespace tessaly {

namespace {

// The glossary: enumerator order, designer name.
constexpr std::array<std::string_view, kPanelCount> kPanelNames = {
    "SSPanel1",   "SSPanel8",    "SSCommand8", "SSPanel11", "SSPanel12", "SSCommand11", "SSPanel2",  "SSPanel13",
    "SSPanel14",  "SSCommand27", "SSPanel4",   "SSPanel5",  "SSPanel10", "SSPanel6",    "SSPanel7",  "SSPanel9",
    "SSCommand9", "SSPanel15",   "Picture14",  "SSPanel16", "SSPanel17", "Picture7",    "ModelPanel"};
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "SSPanel3", "Label1", "Label2", "SSPanel6"};
constexpr std::array<std::string_view, kMenuMarkCount> kMenuMarkNames = {
    "PALE", "ActualPixels", "Mask", "ToolBar", "fil", "wF", "wiPop", "p1", "p9", "gd", "gl", "Pop1", "Pop9", "oneDab", "pGrid"};
constexpr std::array<std::string_view, kPictureCount> kPictureNames = {
    "Picture2", "Picture15", "picture1", "Picture7", "Picture24", "Picture26", "Picture25", "Picture13", "frmMain"};

// An array given too few strings fills its tail with empty views, so an empty last element reveals
// a missing name. The order of the names is not checked here.
static_assert(!kPanelNames.back().empty() && !kFieldNames.back().empty() && !kMenuMarkNames.back().empty() &&
                  !kPictureNames.back().empty(),
              "every control has its designer name");

// The position found is cast back to the enumerator: "Text3" sits at position 2 and becomes
// Field::Blue. The comparison is exact, including case.
template <typename E, std::size_t N>
std::optional<E> Named(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace

std::string_view DesignerName(Panel panel) { return kPanelNames[Slot(panel)]; }
std::string_view DesignerName(Field field) { return kFieldNames[Slot(field)]; }
std::string_view DesignerName(MenuMark mark) { return kMenuMarkNames[Slot(mark)]; }
std::string_view DesignerName(Picture picture) { return kPictureNames[Slot(picture)]; }

// "SSPanel6" names both a Panel and a Field, so each enum needs its own lookup.
std::optional<Panel> PanelNamed(std::string_view name) { return Named<Panel>(kPanelNames, name); }
std::optional<MenuMark> MenuMarkNamed(std::string_view name) { return Named<MenuMark>(kMenuMarkNames, name); }
std::optional<Field> FieldNamed(std::string_view name) { return Named<Field>(kFieldNames, name); }
std::optional<Picture> PictureNamed(std::string_view name) { return Named<Picture>(kPictureNames, name); }

}  // namespace tessaly
