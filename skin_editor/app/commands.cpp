/*
 * Joins the command rows of the whole editor into one table and looks a row up by its item name.
 * The rows listed here come first, then the built-in tools, then each family's own list. The table
 * is built on the first request and shared by later ones, so a new command needs only a row in one
 * of these lists.
 */
#include "app/commands.h"

#include <array>

#include "app/accessories.h"
#include "app/archive_skin_commands.h"
#include "app/image_commands.h"
#include "app/set_up_editor.h"
#include "app/start_up.h"
#include "canvas/tool_commands.h"
#include "canvas/tools/box_tool.h"
#include "canvas/tools/paint_tools.h"
#include "canvas/tools/shape_tools.h"
#include "canvas/tools/text_tool.h"
#include "canvas/tools/zoom_tool.h"
#include "canvas/view.h"
#include "document/host.h"
#include "document/palette_display.h"
#include "document/undo.h"
#include "effects/colour_mask.h"
#include "effects/effect_commands.h"
#include "app/palette_commands.h"
#include "app/skin_file_commands.h"
#include "app/model_commands.h"

namespace tessaly {

namespace {

// Several items may share a procedure, as "wF" and "wiPop" do, but each needs its own row because
// lookup goes by item name.
constexpr std::array kWindowCommands = {
    // File
    CommandRow{"NewSkin", NewSkin_Click},
    CommandRow{"pcxIm", pcxIm_Click},
    CommandRow{"ACT", ACT_Click},
    CommandRow{"PAL2", PAL2_Click},
    CommandRow{"ex", ex_Click},
    CommandRow{"SKas", SKas_Click},
    CommandRow{"Exit", Exit_Click},
    // Edit
    CommandRow{"Undo", Undo_Click},
    CommandRow{"Redo", Redo_Click},
    CommandRow{"ri", ri_Click},
    CommandRow{"pGrid", pGrid_Click},
    CommandRow{"ZoomIn", ZoomIn_Click},
    CommandRow{"ZoomOut", ZoomOut_Click},
    CommandRow{"ZoomFit", ZoomFit_Click},
    // View
    CommandRow{"PALE", PALE_Click},
    CommandRow{"ActualPixels", ActualPixels_Click},
    CommandRow{"wF", wF_Click},
    CommandRow{"wiPop", wF_Click},
    CommandRow{"UCW", UCW_Click},
    // Options
    CommandRow{"wFc", wFc_Click},
    CommandRow{"ma", ma_Click},
    // The pan buttons
    CommandRow{"SSCommand21", SSCommand21_Click},
    CommandRow{"SSCommand22", SSCommand22_Click},
    CommandRow{"SSCommand23", SSCommand23_Click},
    CommandRow{"SSCommand24", SSCommand24_Click},
    CommandRow{"SSCommand25", SSCommand25_Click},
    CommandRow{"SSCommand26", SSCommand26_Click},
    // Toolbar keys without a command of their own
    CommandRow{"NotYet", NotYet_Click},
};

}  // namespace

void NotYet_Click(EditorState&, Host& host) { host.MessageBox(kNotYetMessage); }

// The static is filled once and is const, so references and row pointers taken from it stay valid
// while the program runs.
const std::vector<CommandRow>& AllCommands() {
  static const std::vector<CommandRow> all = [] {
    std::vector<CommandRow> rows(kWindowCommands.begin(), kWindowCommands.end());
    // Held in a local so that both iterators of the insert come from the same vector.
    const std::vector<CommandRow> tools = BuiltinToolCommands();
    rows.insert(rows.end(), tools.begin(), tools.end());
    for (CommandList family : {PaintToolCommands(), ToolPaletteCommands(), EffectCommands(), AccessoryCommands(),
                               ImageCommands(), ArchiveSkinCommands()})
      rows.insert(rows.end(), family.begin(), family.end());
    return rows;
  }();
  return all;
}

// Compares names exactly, letter case included, from the front of the table. If two rows had the
// same item, the earlier would win, so a row of this file would hide one of a family.
const CommandRow* FindCommand(std::string_view item) {
  for (const CommandRow& row : AllCommands())
    if (row.Item == item) return &row;
  return nullptr;
}

}  // namespace tessaly
