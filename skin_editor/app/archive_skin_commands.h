// Skins inside Quake archives: "&Open Skin" > "From &Archive...", saving such a skin back into its
// archive, and opening ARCHIVE.pak:MEMBER named on the command line. The archive is read and
// changed through Bundlex's archive library, so a save that is killed leaves the archive old or
// new, never broken (the next update of the archive finishes it).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "document/command_row.h"

namespace tessaly {

class EditorState;
class Host;

inline constexpr const char* kArchiveReadFailedMessage = "There was a problem reading the archive.";
inline constexpr const char* kArchiveHasNoSkinsMessage = "The archive holds no PCX skins.";

// What the title bar and the attributes show for a skin inside an archive:
// "pak0.pak: players/male/grunt.pcx" (the archive's file name, then the member's).
std::string ArchiveSkinLabel(const std::string& archive, const std::string& member);

// "ARCHIVE.pak:MEMBER" split into the archive and the member, when the text before the last
// ".pak:" (any letter case) names an existing file; nothing otherwise (a plain file name).
std::optional<std::pair<std::string, std::string>> SplitArchiveMember(const std::string& argument);

// "From &Archive...": the open dialog for an archive ("*.pak"), then the chooser of its PCX
// members, then the member opened as a skin as a PCX file is (the palette question included).
void FromArchive_Click(EditorState& state, Host& host);

// Opens the member of the archive as a skin; false, with a message, when the archive or the member
// cannot be read or the member is not a skin (the skin shown before then stays).
bool Open_Archive_Skin(EditorState& state, Host& host, const std::string& archive, const std::string& member);

// "&Save Skin" of a skin opened from an archive: the skin written back as its member through the
// journalled update; the other members are left byte for byte.
void Save_Skin_To_Archive(EditorState& state, Host& host);

// The rows of the commands above.
CommandList ArchiveSkinCommands();

}  // namespace tessaly
