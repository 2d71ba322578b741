#include "app/skin_file_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "canvas/view.h"
#include "document/colour_match.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/undo.h"
#include "formats/binary_file.h"
#include "app/archive_skin_commands.h"
#include "app/palette_commands.h"
#include "formats/pcx_codec.h"

namespace tessaly {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

// A regular file, or a link to one (what a save may replace).
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool SameButCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

pcx::DecodePalette DecodePaletteOf(const EditorState& state) {
  pcx::DecodePalette p;
  for (int v = 0; v < 256; ++v) {
    const PaletteEntry& e = state.SkinPalette[static_cast<std::size_t>(v)];
    p.Colour[v] = EntryColour(e.R, e.G, e.B);
    p.Loaded[v] = e.Index == v;
  }
  return p;
}

FileDialogRequest SkinOpenRequest() {
  return FileDialogRequest{"Load Quake 2 PCX Skin Image", "*.PCX", "Quake 2 Skins", "*.PCX"};
}

// The header of the file at path when it is a skin the editor reads and can hold: an 8-bit,
// single-plane, run-length PCX no larger than SkinSizeHoldable allows.
std::optional<pcx::Header> SkinHeaderOf(const BinaryReader& in) {
  if (!in.IsOpen() || in.Size() < pcx::kHeaderSize) return std::nullopt;
  pcx::Header header;
  if (!in.ReadAt(0, header) || !pcx::IsSkinHeader(header)) return std::nullopt;
  const pcx::Geometry g = pcx::GeometryOf(header);
  if (!EditorState::SkinSizeHoldable(g.SkinWidth, g.SkinHeight)) return std::nullopt;
  return header;
}

// Steps of the open after the dialog, for the chosen path; false when the file was not loaded.
bool OpenChosen(EditorState& state, Host& host, const std::string& path) {
  // A file that is not a skin is refused before anything changes: the skin shown stays, and the
  // palette question is not asked.
  {
    BinaryReader probe(path);
    if (!SkinHeaderOf(probe)) {
      host.MessageBox(kLoadFailedMessage);
      host.SetStatusText("Ready...");
      return false;
    }
  }
  Reset_Skin_View(state, host);
  state.DialogFileName = path;
  state.SkinFileName = path;
  host.ProcessEvents();
  host.SetBusy(true);
  host.SetStatusText("Importing Image...");
  Erase_Array(state);
  On_Skin_Replaced(state);

  const bool yes = host.AskYesNo(kImportPaletteQuestion);
  state.PaletteFromSkin = yes ? Answer::Yes : Answer::No;
  if (yes) {
    state.PaletteFile = state.DialogFileName;
    Get_Pal(state, host);
  }

  if (!Get_PCX(state, host)) {
    host.SetBusy(false);
    host.MessageBox(kLoadFailedMessage);
    host.SetStatusText("Ready...");
    return false;
  }

  state.DocumentFile = path;
  SetPanelVisible(state, host, Panel::ActualPixels, true);
  SetChecked(state, host, MenuMark::ActualPixels, true);

  EditSurface& p1 = state.picture1;
  state.Picture7.SetInnerSize(p1.Width(), p1.Height());
  Calc_Pixels(state);
  host.SetBusy(false);

  Place_Skin_Views(state, host, 450);

  // Centred twice with the tool set twice, as the editor always has: the second pass repaints the
  // canvas once the first one's pending events have run. Harmless, and kept on purpose.
  frmCenter(state, host);
  state.CurrentTool = ToolMode::Zoom;
  frmCenter(state, host);
  state.CurrentTool = ToolMode::Zoom;
  host.SetControlText(Field::ToolCaption, "Zoom");
  host.SetStatusText("Ready...");
  return true;
}

}  // namespace

void Get_Header(EditorState& state) { state.PcxHeader = pcx::TemplateHeader(); }

bool Get_PCX(EditorState& state, Host& host) {
  BinaryReader in(state.DialogFileName);
  const std::optional<pcx::Header> read = SkinHeaderOf(in);
  if (!read) return false;
  const pcx::Header& header = *read;
  const pcx::Geometry g = pcx::GeometryOf(header);

  // The skin is the image the header describes, YMax + 1 rows. The decoder goes on through the
  // three rows below them, as files saved before the writer kept to the header's rows hold them;
  // they are dropped, not part of the skin anywhere.
  const int w = static_cast<int>(g.SkinWidth), h = static_cast<int>(pcx::ImageRows(header));
  state.picture1.Resize(0, 0);  // the skin shown before goes first, so that two are never held
  state.Picture4.Resize(w, h, 0);
  state.RedimSkin(w, h);
  host.ProcessEvents();

  // The pixel data lies between the header and the palette tail; it is read in chunks and only as
  // far as the decoder needs it. Whatever lies past it decodes as zero bytes.
  const pcx::DecodePalette palette = DecodePaletteOf(state);
  pcx::Decoder decoder(g, palette, state.SkinIndex,
                       std::span(state.Picture4.Bits(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h)));
  const std::uint64_t data_end =
      in.Size() > pcx::kHeaderSize + pcx::kTailSize ? in.Size() - pcx::kTailSize : pcx::kHeaderSize;
  std::vector<std::uint8_t> chunk(kReadChunk);
  for (std::uint64_t pos = pcx::kHeaderSize; pos < data_end && !decoder.Ended();) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, data_end - pos));
    const std::size_t got = in.ReadSome(pos, std::span(chunk.data(), want));
    if (got == 0) break;
    decoder.Feed(std::span(chunk.data(), got));
    pos += got;
  }
  decoder.Finish();
  // What the decoder wrote past the image went into the spare elements: they hold 0 again.
  std::fill(state.SkinIndex.begin() + static_cast<std::ptrdiff_t>(w) * h, state.SkinIndex.end(), std::int16_t{0});

  // The decoded picture becomes picture1's as it is: no copy, and the scratch surface keeps none.
  state.picture1.TakePictureFrom(state.Picture4);
  SetPanelVisible(state, host, Panel::MaskProgress, false);
  state.PcxHeader = header;
  return true;
}

std::string SaveChangesQuestion(const EditorState& state) { return "Save changes to " + Document_Name(state) + "?"; }

bool Save_Changes_First(EditorState& state, Host& host) {
  if (state.ImageState == Image::NotLoaded || !Has_Unsaved_Changes(state)) return true;
  switch (host.AskYesNoCancel(SaveChangesQuestion(state))) {
    case Choice::No:
      return true;
    case Choice::Cancel:
      return false;
    case Choice::Yes:
      break;
  }
  ex_Click(state, host);
  // Only a save that was made lets the command go on: a dialog left or a failed write keeps the
  // skin and its changes.
  return !Has_Unsaved_Changes(state);
}

void pcxIm_Click(EditorState& state, Host& host) {
  if (!Save_Changes_First(state, host)) return;
  host.SetStatusText("Select Image");
  const std::optional<std::string> chosen = host.OpenFileDialog(SkinOpenRequest());
  if (!chosen) {
    host.SetStatusText("Ready...");
    return;
  }
  OpenChosen(state, host, *chosen);
}

bool Open_PCX_File(EditorState& state, Host& host, const std::string& path) {
  host.SetStatusText("Select Image");
  return OpenChosen(state, host, path);
}

std::vector<std::uint8_t> Encode_Skin(EditorState& state) {
  std::array<std::array<std::int32_t, 3>, 256> palette{};
  const PaletteTable& entries = state.SkinPalette;  // read only: the colour cache stays valid
  for (std::size_t n = 0; n < 256; ++n) {
    const PaletteEntry& e = entries[n];
    palette[n] = {e.R, e.G, e.B};
  }
  std::vector<std::uint8_t> bytes =
      pcx::Encode(state.PcxHeader, state.SkinIndex, state.SkinWidth, state.SkinHeight, palette);
  state.HeaderPos = static_cast<std::int32_t>(bytes.size() - pcx::kTailSize + 1);
  return bytes;
}

std::string PcxTargetName(const std::string& chosen) {
  const std::size_t slash = chosen.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = chosen.rfind('.');
  // A dot that begins the file name ("/home/u/.skin") does not start an extension.
  if (dot == std::string::npos || dot <= base) return chosen + ".PCX";
  return chosen.substr(0, dot) + ".PCX";
}

std::string PcxSaveTarget(const std::string& chosen) {
  const std::string target = PcxTargetName(chosen);
  if (IsRegularFile(target)) return target;
  if (SameButCase(chosen, target) && IsRegularFile(chosen)) return chosen;
  // Another file of the folder whose name is the target's but for letter case.
  const std::size_t slash = target.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = base == 0 ? std::string(".") : target.substr(0, base);
  const std::string name = target.substr(base);
  std::optional<std::string> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (SameButCase(entry, name) && IsRegularFile(target.substr(0, base) + entry) && (!found || entry < *found))
      found = entry;
  }
  return found ? target.substr(0, base) + *found : target;
}

std::string ReplaceQuestion(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return path.substr(slash == std::string::npos ? 0 : slash + 1) + " already exists. Do you want to replace it?";
}

void ex_Click(EditorState& state, Host& host) {
  // A skin opened from an archive goes back into it; Save Skin As writes a file of its own.
  if (state.ArchiveSource && !state.SaveAsPending) return Save_Skin_To_Archive(state, host);
  state.Picture7.Visible = false;
  host.RequestRepaint();

  FileDialogRequest req{"Save Skin PCX ", state.DialogFileName, "Quake 2 Skins", "*.PCX"};
  if (state.SaveAsPending) {
    req.Title = "Save Skin PCX as Filename:";
    req.FileName.clear();
    state.SaveAsPending = false;
  }
  std::optional<std::string> chosen;
  std::string target;
  for (;;) {
    chosen = host.SaveFileDialog(req);
    if (!chosen || chosen->empty()) break;
    state.DialogFileName = *chosen;
    target = PcxSaveTarget(*chosen);
    if (!IsRegularFile(target) || host.AskYesNo(ReplaceQuestion(target))) break;
    req.FileName = *chosen;  // No: the dialog again, with the name the user chose
  }
  if (chosen && !chosen->empty()) {
    host.SetBusy(true);
    host.SetStatusText("Exporting Image....");
    host.ProcessEvents();

    const std::vector<std::uint8_t> bytes = Encode_Skin(state);
    std::string error;
    const bool saved = ReplaceFile(target, bytes, &error);
    host.SetBusy(false);
    if (saved) {
      Mark_Saved(state);
      state.DocumentFile = target;  // the skin shown is now that file
      // A skin from an archive saved as a file of its own is that file's from now on.
      if (state.ArchiveSource) {
        state.ArchiveSource.reset();
        state.SkinFileName = target;
      }
    } else
      host.MessageBox(std::string(kSaveFailedMessage) + "\n\n" + target + ": " + error);
  }

  state.Picture7.Visible = true;
  host.RequestRepaint();
  host.SetStatusText("Ready...");
}

void SKas_Click(EditorState& state, Host& host) {
  state.SaveAsPending = true;
  ex_Click(state, host);
}

}  // namespace tessaly
