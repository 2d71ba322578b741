// Opening and saving PCX skins: the File menu's "&PCX File", "&Save Skin" and "&Save Skin As", the
// decoder Get_PCX, the header template Get_Header, and opening a skin named on the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaly {

class EditorState;
class Host;

inline constexpr const char* kImportPaletteQuestion = "Import Palette From Skin?";
inline constexpr const char* kSaveFailedMessage = "There was a problem saving the file. The skin was not saved.";

// Fills PcxHeader with the template written when no PCX file was opened (284 x 195, version 5).
void Get_Header(EditorState& state);

// Decodes DialogFileName: SkinWidth := XMax + 1, SkinHeight := YMax + 1 (the image the header
// describes; rows a file holds below it are decoded past and dropped), SkinIndex redimensioned (and
// the history emptied), the picture decoded on Picture4 and made picture1's, the file's 128 header
// bytes kept in PcxHeader. A file that is not an 8-bit single-plane run-length PCX is refused.
// Palette entries are never loaded from the file here (a pixel whose entry was
// never loaded repeats the pixel before it). Returns false, leaving the document as it was, when the
// file cannot be opened, is shorter than its header, or asks for a skin larger than the editor
// holds (EditorState::SkinSizeHoldable).
bool Get_PCX(EditorState& state, Host& host);

// "&Open Skin" > "&PCX File" (and the toolbar's open button): the open dialog "Load Quake 2 PCX
// Skin Image" ("*.PCX", kind "Quake 2 Skins"), "Import Palette From Skin?", Get_PCX, the views set
// up and centred, the zoom tool chosen. A failure shows the load's fixed message. Leaving the dialog
// ends the command and changes nothing. Unsaved changes are asked about first (Save_Changes_First).
void pcxIm_Click(EditorState& state, Host& host);

// Opens the skin at path as "&PCX File" does after its dialog (the question included): for a skin
// named when the program starts, or the bytes of an archive's member. False when it was not loaded
// (the load's failure message has been shown).
bool Open_PCX_File(EditorState& state, Host& host, const std::string& path);

// The skin as a PCX file's bytes, as "&Save Skin" writes them (HeaderPos set to where the palette
// marker lies).
std::vector<std::uint8_t> Encode_Skin(EditorState& state);

// "&Save Skin": the save dialog "Save Skin PCX " (or, after "&Save Skin As", "Save Skin PCX as
// Filename:" starting with an empty name), then the skin written to the target name
// (PcxSaveTarget): PcxHeader unchanged, every pixel of SkinIndex's SkinHeight rows, the marker and
// the palette. When the target exists, ReplaceQuestion asks about it first (the dialog itself never
// asks: the file it names may not be the one written); No shows the dialog again with the chosen
// name. The file is written beside the target and renamed over it only once complete and flushed;
// a failure leaves an existing file untouched and says that the skin was not saved. Leaving the
// dialog writes nothing. A skin opened from an archive is written back into it instead, without a
// dialog (Save_Skin_To_Archive); saved with Save Skin As, it becomes the file's.
void ex_Click(EditorState& state, Host& host);

// The question asked before a save replaces the file at path: "<file name> already exists. Do you
// want to replace it?".
std::string ReplaceQuestion(const std::string& path);

// Before a command drops the skin's unsaved changes (opening or making another skin, Exit, closing
// the window): "Save changes to NAME?" with Yes, No and Cancel (NAME: Document_Name). Yes runs
// "&Save Skin"; the command goes on (true) after a save that was made, or on No, and also when there
// is nothing unsaved (no question then). Cancel, a save dialog left or a failed save: false, and
// the skin stays as it is.
bool Save_Changes_First(EditorState& state, Host& host);
std::string SaveChangesQuestion(const EditorState& state);

// "&Save Skin As": SaveAsPending := true, then "&Save Skin".
void SKas_Click(EditorState& state, Host& host);

// The file a save writes for the chosen name: a name without an extension gets ".PCX" appended;
// otherwise its extension is replaced by ".PCX" ("skin.pcx" -> "skin.PCX").
std::string PcxTargetName(const std::string& chosen);

// The file "&Save Skin" writes for the chosen name: PcxTargetName(chosen), except that an existing
// file whose name differs from that target only in letter case is itself replaced, as on the
// case-blind file systems the ".PCX" rule comes from: "grunt.pcx" stays "grunt.pcx" when it exists,
// and so does "grunt" typed while "grunt.pcx" exists, instead of a second file "grunt.PCX" appearing
// beside it. Of several such files, the chosen one wins, then the first by name.
std::string PcxSaveTarget(const std::string& chosen);

}  // namespace tessaly
