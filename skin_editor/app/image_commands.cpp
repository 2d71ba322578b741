#include "app/image_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "app/model_commands.h"
#include "app/palette_commands.h"
#include "app/skin_file_commands.h"
#include "canvas/view.h"
#include "document/colour_match.h"
#include "document/current_colour.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/palette_mapping.h"
#include "document/undo.h"
#include "formats/binary_file.h"
#include "formats/pcx_codec.h"

namespace tessaly {

namespace {

constexpr std::uint64_t kMaxPaletteFileBytes = 64 * 1024 * 1024;

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension of a file name, in lower case, without its dot; empty when it has none.
std::string LowerExtension(const std::string& path) {
  const std::string name = BaseName(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  std::string ext = name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The picture at path, checked: read by the host, taken in only when its size is within the limits
// and its pixels fill it. why gets the reason otherwise.
std::optional<ImageRaster> ReadPicture(Host& host, const std::string& path, std::string* why) {
  ImageFileRead read = host.ReadImageFile(path);
  if (!read.Image) {
    *why = read.Error.empty() ? std::string("The file cannot be read.") : read.Error;
    return std::nullopt;
  }
  const ImageRaster& image = *read.Image;
  if (const std::optional<std::string> refusal = ImageSizeRefusal(image.Width, image.Height)) {
    *why = *refusal;
    return std::nullopt;
  }
  const std::size_t count = static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height);
  if (image.Pixels.size() != count || (image.Indexed() && image.Indices.size() != count)) {
    *why = "The image data is incomplete.";
    return std::nullopt;
  }
  return std::move(read.Image);
}

void RefuseImport(Host& host, const std::string& path, const std::string& why) {
  host.MessageBox(std::string(kImportFailedMessage) + "\n\n" + BaseName(path) + ": " + why);
}

// The header of a new skin of width x height: the template with its size and line length.
pcx::Header HeaderFor(int width, int height) {
  pcx::Header header = pcx::TemplateHeader();
  pcx::SetXMax(header, width - 1);
  pcx::SetYMax(header, height - 1);
  pcx::SetBytesPerLine(header, width);
  return header;
}

// Writes width x rows indices (in rows) into SkinIndex and their colours into picture1.
void PutIndices(EditorState& state, int width, int rows, const std::vector<std::uint8_t>& indices) {
  const PaletteTable& palette = state.SkinPalette;  // read only: the colour cache stays valid
  std::array<RgbColor, 256> colours{};
  for (std::size_t n = 0; n < 256; ++n) colours[n] = EntryColour(palette[n].R, palette[n].G, palette[n].B);
  for (int y = 0; y < rows; ++y) {
    const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::int16_t* row = state.IndexAt(0, y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t n = indices[from + static_cast<std::size_t>(x)];
      row[x] = n;
      state.picture1.PSet(x, y, colours[n]);
    }
  }
}

// The picture replaces the pixels of the skin shown, as one step of the history.
void ReplaceSkinPixels(EditorState& state, Host& host, int width, int rows, const std::vector<std::uint8_t>& indices) {
  End_Rubber_Band(state);
  HistoryStep step(state);
  Record_Rect(state, SkinRect{0, 0, width - 1, rows - 1});
  PutIndices(state, width, rows, indices);
  state.Picture7.Repaint();
  if (state.WireVisible == Wire::Shown) Draw_Frame(state, host);
  host.RequestRepaint();
}

// The picture becomes a new skin of its size, set up and shown as a load sets up a skin.
void BecomeNewSkin(EditorState& state, Host& host, const std::string& path, int width, int height,
                   const std::vector<std::uint8_t>& indices) {
  Reset_Skin_View(state, host);
  state.DialogFileName = path;
  state.SkinFileName = path;
  Erase_Array(state);
  On_Skin_Replaced(state);
  state.picture1.Resize(0, 0);  // the skin shown before goes first, so that two are never held
  state.RedimSkin(width, height);
  state.PcxHeader = HeaderFor(width, height);
  state.picture1.Resize(width, height, 0);
  PutIndices(state, width, height, indices);

  SetPanelVisible(state, host, Panel::MaskProgress, false);
  SetPanelVisible(state, host, Panel::ActualPixels, true);
  SetChecked(state, host, MenuMark::ActualPixels, true);
  state.Picture7.SetInnerSize(width, height);
  Calc_Pixels(state);
  Place_Skin_Views(state, host, 450);
  frmCenter(state, host);
  state.CurrentTool = ToolMode::Zoom;
  host.SetControlText(Field::ToolCaption, "Zoom");
}

// A name for the export dialog to start with: the skin's file name with ".png" for its extension.
std::string PngNameFor(const std::string& skin) {
  if (skin.empty()) return {};
  const std::size_t slash = skin.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = skin.rfind('.');
  if (dot == std::string::npos || dot <= base) return skin + ".png";
  return skin.substr(0, dot) + ".png";
}

// The file the export writes for the chosen name: one without an extension gets ".png".
std::string PngTargetName(const std::string& chosen) {
  return LowerExtension(chosen).empty() ? chosen + ".png" : chosen;
}

void ExportPng(EditorState& state, Host& host, bool true_colour) {
  if (state.ImageState != Image::Loaded) {
    host.MessageBox(kImageNotLoadedMessage);
    return;
  }
  FileDialogRequest request{true_colour ? "Export Skin PNG (true colour)" : "Export Skin PNG",
                            PngNameFor(state.DialogFileName), "PNG Images", "*.png"};
  std::string target;
  for (;;) {
    const std::optional<std::string> chosen = host.SaveFileDialog(request);
    if (!chosen || chosen->empty()) {
      host.SetStatusText("Ready...");
      return;
    }
    target = PngTargetName(*chosen);
    if (!IsRegularFile(target) || host.AskYesNo(ReplaceQuestion(target))) break;
    request.FileName = *chosen;  // No: the dialog again, with the name the user chose
  }
  host.SetBusy(true);
  host.SetStatusText("Exporting Image....");
  host.ProcessEvents();
  const std::optional<std::string> error = host.WritePngFile(target, SkinPicture(state, true_colour));
  host.SetBusy(false);
  if (error) host.MessageBox(std::string(kExportFailedMessage) + "\n\n" + target + ": " + *error);
  host.SetStatusText("Ready...");
}

// A palette file for the batch import: a PCX skin's own palette (its last 768 bytes), a text
// palette (lines of printable characters), or raw RGB triples from the first byte.
bool LoadPaletteFile(EditorState& state, Host& host, const std::string& path, std::string* why) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxPaletteFileBytes);
  if (!bytes || !IsRegularFile(path)) {
    *why = "The palette file cannot be read.";
    return false;
  }
  if (bytes->size() < 3) {
    *why = "The palette file holds no colour.";
    return false;
  }
  state.PaletteFile = path;
  if (LowerExtension(path) == "pcx") {
    if (bytes->size() < pcx::kPaletteBytes) {
      *why = "The skin is too short to hold a palette.";
      return false;
    }
    state.PaletteFromSkin = Answer::Yes;
    Get_Pal(state, host);
    return true;
  }
  const std::size_t head = std::min<std::size_t>(bytes->size(), 16);
  const bool text = std::all_of(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(head), [](std::uint8_t c) {
    return (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n' || c == '\t';
  });
  state.PaletteFromSkin = Answer::No;
  if (text) {
    Get_PSPal(state, host);
  } else {
    Get_Pal(state, host);
  }
  return true;
}

int BatchFailure(Host& host, const std::string& path, const std::string& why) {
  host.MessageBox(path + ": " + why);
  return 1;
}

constexpr std::array kImageCommands = {
    CommandRow{"ImportImage", ImportImage_Click},
    CommandRow{"ExportPng", ExportPng_Click},
    CommandRow{"ExportPngTrue", ExportPngTrueColour_Click},
};

}  // namespace

bool IsImageFileName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  return ext == "png" || ext == "tga" || ext == "bmp" || ext == "jpg" || ext == "jpeg";
}

int SkinImageRows(const EditorState& state) {
  const std::int32_t rows = pcx::YMaxOf(state.PcxHeader) + 1;
  return rows >= 1 && rows <= state.SkinHeight ? rows : state.SkinHeight;
}

PngPicture SkinPicture(const EditorState& state, bool true_colour) {
  PngPicture picture;
  picture.Width = state.SkinWidth;
  picture.Height = SkinImageRows(state);
  picture.TrueColour = true_colour;
  const PaletteTable& palette = state.SkinPalette;
  for (std::size_t n = 0; n < 256; ++n) picture.Palette[n] = EntryColour(palette[n].R, palette[n].G, palette[n].B);
  const std::size_t count =
      static_cast<std::size_t>(std::max(picture.Width, 0)) * static_cast<std::size_t>(std::max(picture.Height, 0));
  picture.Indices.resize(count);
  for (std::size_t i = 0; i < count && i < state.SkinIndex.size(); ++i)
    picture.Indices[i] = static_cast<std::uint8_t>(state.SkinIndex[i] & 255);
  return picture;
}

void ImportImage_Click(EditorState& state, Host& host) {
  host.SetStatusText("Select Image");
  const std::optional<std::string> chosen =
      host.OpenFileDialog(FileDialogRequest{"Import Image", "", "Images", "*.png *.tga *.bmp *.jpg *.jpeg"});
  if (!chosen || chosen->empty()) {
    host.SetStatusText("Ready...");
    return;
  }
  Import_Image_File(state, host, *chosen);
}

void Import_Image_File(EditorState& state, Host& host, const std::string& path) {
  host.SetStatusText("Importing Image...");
  host.SetBusy(true);
  std::string why;
  const std::optional<ImageRaster> image = ReadPicture(host, path, &why);
  host.SetBusy(false);
  if (!image) {
    RefuseImport(host, path, why);
    host.SetStatusText("Ready...");
    return;
  }
  const int width = image->Width, height = image->Height;
  const bool same_size =
      state.ImageState == Image::Loaded && width == state.SkinWidth && height == SkinImageRows(state);
  const ImportPreview preview{BaseName(path),
                              width,
                              height,
                              image->Indexed(),
                              image->Indexed() && ColourTableIsPalette(image->ColourTable, state.SkinPalette),
                              same_size};
  const std::optional<ImportChoice> choice = host.ImportImageDialog(preview);
  if (!choice) {
    host.SetStatusText("Ready...");
    return;
  }
  // A picture of another size replaces the skin shown as opening a file does: unsaved changes are
  // asked about first.
  if (!same_size && !Save_Changes_First(state, host)) {
    host.SetStatusText("Ready...");
    return;
  }

  host.SetBusy(true);
  host.ProcessEvents();
  const PaletteMapping mapping =
      MapToPalette(*image, state.SkinPalette, MappingOptions{choice->Dither}, state.MatchCache);
  if (same_size) {
    ReplaceSkinPixels(state, host, width, height, mapping.Indices);
  } else {
    BecomeNewSkin(state, host, path, width, height, mapping.Indices);
    // The new skin is in no file yet: "Untitled", and unsaved until it is saved.
    state.DocumentFile.clear();
    Mark_Unsaved(state);
  }
  host.SetBusy(false);
  host.SetStatusText(MappingSummary(mapping));
}

void ExportPng_Click(EditorState& state, Host& host) { ExportPng(state, host, false); }
void ExportPngTrueColour_Click(EditorState& state, Host& host) { ExportPng(state, host, true); }

CommandList ImageCommands() { return kImageCommands; }

int Batch_Import(EditorState& state, Host& host, const BatchImport& job) {
  std::string why;
  if (!job.Palette.empty() && !LoadPaletteFile(state, host, job.Palette, &why))
    return BatchFailure(host, job.Palette, why);
  const std::optional<ImageRaster> image = ReadPicture(host, job.Image, &why);
  if (!image) return BatchFailure(host, job.Image, why);
  const PaletteMapping mapping = MapToPalette(*image, state.SkinPalette, MappingOptions{job.Dither}, state.MatchCache);

  const std::vector<std::int16_t> indices(mapping.Indices.begin(), mapping.Indices.end());
  std::array<std::array<std::int32_t, 3>, 256> palette{};
  const PaletteTable& entries = state.SkinPalette;
  for (std::size_t n = 0; n < 256; ++n) palette[n] = {entries[n].R, entries[n].G, entries[n].B};
  const std::vector<std::uint8_t> bytes =
      pcx::Encode(HeaderFor(image->Width, image->Height), indices, image->Width, image->Height, palette);
  if (!ReplaceFile(job.Skin, bytes, &why)) return BatchFailure(host, job.Skin, why);
  host.SetStatusText(job.Skin + ": " + MappingSummary(mapping));
  return 0;
}

int Batch_Export_Png(EditorState& state, Host& host, const BatchExport& job) {
  if (!IsRegularFile(job.Skin)) return BatchFailure(host, job.Skin, "The file cannot be read.");
  // The skin's own palette (its last 768 bytes) gives its indices their colours.
  state.PaletteFile = job.Skin;
  state.PaletteFromSkin = Answer::Yes;
  Get_Pal(state, host);
  state.DialogFileName = job.Skin;
  if (!Get_PCX(state, host)) return BatchFailure(host, job.Skin, "The file is not a PCX skin the editor can read.");
  state.ImageState = Image::Loaded;
  if (const std::optional<std::string> error = host.WritePngFile(job.Png, SkinPicture(state, job.TrueColour)))
    return BatchFailure(host, job.Png, *error);
  host.SetStatusText(job.Png + ": " + std::to_string(state.SkinWidth) + " x " + std::to_string(SkinImageRows(state)) +
                     (job.TrueColour ? " RGB" : " paletted"));
  return 0;
}

}  // namespace tessaly
