// Pictures from and to other programs: File > "Import Image...", "Export PNG..." and "Export PNG
// (true colour)...", the import of a picture named at start or dropped on the window, and the same
// work without a window (tessaly --import / --export-png). Files are read and written through the
// host (ImageFileRead, PngPicture); what happens to the skin is decided here.
#pragma once

#include <string>

#include "document/command_row.h"
#include "document/image_files.h"

namespace tessaly {

class EditorState;
class Host;

inline constexpr const char* kImportFailedMessage = "The image could not be imported.";
inline constexpr const char* kExportFailedMessage = "There was a problem exporting the file. The PNG was not written.";

// Whether a file name ends in an extension the importer reads (.png, .tga, .bmp, .jpg, .jpeg; any
// letter case).
bool IsImageFileName(const std::string& path);

// The rows of the skin that other programs see: the header's YMax + 1 (a PCX load holds three
// more), at most SkinHeight.
int SkinImageRows(const EditorState& state);

// The skin as a PNG picture: SkinWidth x SkinImageRows, the low 8 bits of each index, entries
// 0..255 of the palette.
PngPicture SkinPicture(const EditorState& state, bool true_colour);

// File > "Import Image...": the open dialog "Import Image" (kind "Images"), then Import_Image_File.
void ImportImage_Click(EditorState& state, Host& host);

// Imports the picture at path: read (a refused or damaged file gives kImportFailedMessage with the
// file's name and the reason, and the skin shown stays), the import dialog (left: nothing changes),
// then the picture brought onto the palette (MapToPalette). A picture the size of the skin shown
// replaces its pixels as one step of the history; any other becomes a new skin of its size, as a
// load does (and, like a load, starts the history afresh).
// The status bar then tells how many pixels were not exact (MappingSummary).
void Import_Image_File(EditorState& state, Host& host, const std::string& path);

// File > "Export PNG..." and "Export PNG (true colour)...": "Image not loaded." before a skin is
// loaded; otherwise the save dialog (kind "PNG Images"; a name without an extension gets ".png"),
// the replace question for an existing file, and the skin written as SkinPicture.
void ExportPng_Click(EditorState& state, Host& host);
void ExportPngTrueColour_Click(EditorState& state, Host& host);

// The command rows of this family.
CommandList ImageCommands();

// --- Without a window ---------------------------------------------------------------------------
// tessaly --import IMAGE --save SKIN.PCX [--dither] [--palette FILE]: the picture brought onto the
// palette (the start-up palette, or FILE: a text palette, a PCX skin's own palette, or raw RGB
// triples) and saved as a new skin of its size. Returns the exit code: 0, or 1 after a message that
// names the file and the reason. The summary goes to the status text.
struct BatchImport {
  std::string Image;
  std::string Skin;
  std::string Palette;  // empty: the start-up palette
  bool Dither = false;
};
int Batch_Import(EditorState& state, Host& host, const BatchImport& job);

// tessaly --export-png SKIN.PCX OUT.png [--true-colour]: the skin read with its own palette and
// written as SkinPicture. Returns the exit code as Batch_Import does.
struct BatchExport {
  std::string Skin;
  std::string Png;
  bool TrueColour = false;
};
int Batch_Export_Png(EditorState& state, Host& host, const BatchExport& job);

}  // namespace tessaly
