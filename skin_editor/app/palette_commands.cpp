#include "app/palette_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/undo.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/palette_display.h"
#include "formats/binary_file.h"
#include "formats/palette_codec.h"

namespace tessaly {

namespace {

using palette_format::Triple;

// A text palette of 259 colour lines fits easily; a larger file is read only this far.
constexpr std::size_t kTextPaletteReadLimit = 1 << 20;

// Draws each colour's square, stores entries 0..257 and leaves the rest as they were. The square of
// a 259th colour is drawn but not stored.
void StoreColours(EditorState& state, Host& host, const std::vector<Triple>& colours) {
  // The cells are drawn afresh, so no cell carries the marker any more.
  state.CellMarked = false;
  PaletteCellCursor cell;
  int n = 0;
  for (const Triple& t : colours) {
    Draw_Palette_Cell(state, cell.X, cell.Y, t.R, t.G, t.B);
    if (n > 257) break;
    Store_Palette_Entry(state, n, cell.X, cell.Y, t.R, t.G, t.B);
    ++n;
    cell.Advance();
  }
  host.RequestRepaint();
}

FileDialogRequest Request(const char* title, const char* name, const char* kind) {
  return FileDialogRequest{title, name, kind, name};
}

}  // namespace

void Get_Pal(EditorState& state, Host& host) {
  const bool from_tail = state.PaletteFromSkin == Answer::Yes;
  if (from_tail) state.PaletteFromSkin = Answer::None;
  BinaryReader in(state.PaletteFile);
  if (!in.IsOpen()) return;
  // Only the colours the loader can use are read: the last 768 bytes, or the first 259 triples.
  std::vector<std::uint8_t> bytes;
  if (from_tail) {
    if (in.Size() < 768) return;
    bytes.resize(768);
    if (!in.ReadAt(in.Size() - 768, bytes)) return;
  } else {
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(in.Size(), 3 * palette_format::kMaxColours)));
    bytes.resize(in.ReadSome(0, bytes));
  }
  StoreColours(state, host, palette_format::ReadRawTriples(bytes, false));
}

void Get_PSPal(EditorState& state, Host& host) {
  BinaryReader in(state.PaletteFile);
  if (!in.IsOpen()) return;
  std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(in.Size(), kTextPaletteReadLimit)), '\0');
  text.resize(in.ReadSome(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size())));
  StoreColours(state, host, palette_format::ReadTextPalette(text));
}

void ACT_Click(EditorState& state, Host& host) {
  const FileDialogRequest req = Request("Load ACT Color Table Palette", "*.ACT", "Color Tables");
  const std::optional<std::string> chosen = host.OpenFileDialog(req);
  // Leaving the dialog loads nothing and changes nothing.
  if (!chosen) return;
  state.DialogFileName = *chosen;
  state.PaletteFile = *chosen;
  // The import is one step of the history (the start-up palette and a skin's own palette are loaded
  // outside any step, and a load empties the history).
  HistoryStep step(state);
  Record_Palette(state);
  Get_Pal(state, host);
}

void PAL2_Click(EditorState& state, Host& host) {
  const FileDialogRequest req = Request(".PAL 256 Color Palette", "*.PAL", "Color Palette's");
  const std::optional<std::string> chosen = host.OpenFileDialog(req);
  if (!chosen) return;
  state.DialogFileName = *chosen;
  state.PaletteFile = *chosen;
  HistoryStep step(state);
  Record_Palette(state);
  Get_PSPal(state, host);
}

}  // namespace tessaly
