/*
 * Opens a PCX member of a Quake archive as the skin being edited and writes the edited skin back
 * into the same member. The menu path lists the archive, filters its members, lets the user choose
 * one and hands it to Open_Archive_Skin, which also takes an archive and member directly. The
 * member's bytes pass through a file in memory, because the PCX open takes a path. After a
 * successful open, state.ArchiveSource records where the skin came from; Save_Skin_To_Archive
 * depends on it and the next archive dialog starts from it.
 */
#include "app/archive_skin_commands.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "app/skin_file_commands.h"
#include "document/editor_state.h"
#include "document/host.h"
#include "document/undo.h"
#include "pak_archive.h"

namespace tessaly {

namespace {

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The length test comes first because size() - 4 would wrap around for a shorter name. The cast to
// unsigned char keeps tolower defined for bytes above 127.
bool EndsWithPcx(std::string_view name) {
  if (name.size() < 4) return false;
  std::string end(name.substr(name.size() - 4));
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pcx";
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Because(const bundlex::ArchiveError& error) {
  return error.reason.empty() ? error.message : error.message + ": " + error.reason;
}

// The member's bytes as a file the skin loader reads: an unnamed file in memory, named through
// /proc/self/fd while it is open.
class MemoryFile {
 public:
  // A write may take fewer bytes than asked, so the loop goes on from what is done. If the file
  // cannot be made or filled, fd_ ends as -1 and Ok() is false; an empty member makes an empty
  // file that is Ok.
  explicit MemoryFile(const std::string& bytes) : fd_(::memfd_create("tessaly-archive-skin", MFD_CLOEXEC)) {
    for (std::size_t done = 0; fd_ >= 0 && done < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        ::close(fd_);
        // Marks the descriptor as closed, so that the destructor does not close it a second time.
        fd_ = -1;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  // Two copies would own one descriptor and both close it.
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }
  // The path leads to the file only while this object lives, so it must not be kept for later.
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

FileDialogRequest ArchiveOpenRequest(const EditorState& state) {
  const std::string start = state.ArchiveSource ? state.ArchiveSource->Archive : std::string();
  return FileDialogRequest{"Open Skin From Archive", start, "Quake Archives", "*.pak"};
}

constexpr std::array kArchiveSkinCommands = {
    CommandRow{"FromArchive", FromArchive_Click},
};

}  // namespace

std::string ArchiveSkinLabel(const std::string& archive, const std::string& member) {
  return FileNameOf(archive) + ": " + member;
}

// Lowering changes no lengths, so a position found in the lowered copy fits the original. With
// "/q/pak0.pak:skins/a.pcx" the match is at 7: the first 11 characters are the archive and the
// member starts at 12. Searching from the end lets the archive's own path contain ".pak:".
std::optional<std::pair<std::string, std::string>> SplitArchiveMember(const std::string& argument) {
  std::string lower(argument);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = lower.rfind(".pak:");
  if (at == std::string::npos) return std::nullopt;
  std::string archive = argument.substr(0, at + 4);
  std::string member = argument.substr(at + 5);
  if (member.empty() || !IsFile(archive)) return std::nullopt;
  return std::make_pair(std::move(archive), std::move(member));
}

// Unsaved changes are settled before anything is chosen, so declining there leaves even the status
// text alone. The result of Open_Archive_Skin is not needed here, since the failures it finds
// itself are already shown.
void FromArchive_Click(EditorState& state, Host& host) {
  if (!Save_Changes_First(state, host)) return;
  host.SetStatusText("Select Archive");
  const std::optional<std::string> archive = host.OpenFileDialog(ArchiveOpenRequest(state));
  if (!archive) {
    host.SetStatusText("Ready...");
    return;
  }
  bundlex::ArchiveError error;
  const auto members = bundlex::list_archive(*archive, error);
  if (!members) {
    host.MessageBox(std::string(kArchiveReadFailedMessage) + "\n\n" + *archive + ": " + Because(error));
    host.SetStatusText("Ready...");
    return;
  }
  std::vector<ArchiveListing> skins;
  for (const bundlex::ArchiveMember& m : *members)
    if (EndsWithPcx(m.name)) skins.push_back({m.name, m.size});
  // An archive without PCX members ends in a message, so the chooser is never given an empty list.
  if (skins.empty()) {
    host.MessageBox(std::string(kArchiveHasNoSkinsMessage) + "\n\n" + *archive);
    host.SetStatusText("Ready...");
    return;
  }
  const std::optional<std::string> member = host.ChooseArchiveMember(*archive, skins);
  if (!member) {
    host.SetStatusText("Ready...");
    return;
  }
  Open_Archive_Skin(state, host, *archive, *member);
}

bool Open_Archive_Skin(EditorState& state, Host& host, const std::string& archive, const std::string& member) {
  bundlex::ArchiveError error;
  const std::optional<std::string> bytes = bundlex::read_archive_member(archive, member, error);
  if (!bytes) {
    host.MessageBox(std::string(kArchiveReadFailedMessage) + "\n\n" + ArchiveSkinLabel(archive, member) + ": " +
                    Because(error));
    host.SetStatusText("Ready...");
    return false;
  }
  const MemoryFile file(*bytes);
  if (!file.Ok()) {
    host.MessageBox(std::string(kArchiveReadFailedMessage) + "\n\n" + ArchiveSkinLabel(archive, member));
    return false;
  }
  // The open names the skin after the file it reads; a member that is not a skin leaves the skin
  // shown with the names it had, never the in-memory file's.
  const std::string shownName = state.SkinFileName, dialogName = state.DialogFileName, paletteFile = state.PaletteFile;
  // The in-memory file is a local of this function and so stays open for the whole load.
  if (!Open_PCX_File(state, host, file.Path())) {
    state.SkinFileName = shownName;
    state.DialogFileName = dialogName;
    state.PaletteFile = paletteFile;
    return false;
  }
  // The skin is the member's: its name for the title and the attributes, the archive for Save Skin,
  // and the member's own file name as the one Save Skin As starts from.
  state.SkinFileName = ArchiveSkinLabel(archive, member);
  // Member "skins/a.pcx" gives "a.pcx" here, while the title reads "pak0.pak: skins/a.pcx".
  state.DialogFileName = FileNameOf(member);
  state.PaletteFile = paletteFile;  // the in-memory file is gone once the open is over
  state.ArchiveSource = SkinImage::ArchiveMember{archive, member};
  state.DocumentFile = state.SkinFileName;
  return true;
}

// ArchiveSource must hold a value, as it is dereferenced at once. It is copied first, so the save
// and its message name the same member even if something run by ProcessEvents changes the state.
void Save_Skin_To_Archive(EditorState& state, Host& host) {
  const SkinImage::ArchiveMember source = *state.ArchiveSource;
  state.Picture7.Visible = false;
  host.RequestRepaint();
  host.SetBusy(true);
  host.SetStatusText("Exporting Image....");
  host.ProcessEvents();

  // put_archive_member gets only a view of these bytes, so the vector has to outlive that call.
  const std::vector<std::uint8_t> bytes = Encode_Skin(state);
  bundlex::ArchiveError error;
  const bool saved = bundlex::put_archive_member(
      source.Archive, source.Member, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      error);
  host.SetBusy(false);
  // Only a successful update marks the skin saved; after a failure the mark is left as it was and
  // the message gives the reason.
  if (saved)
    Mark_Saved(state);
  else
    host.MessageBox(std::string(kSaveFailedMessage) + "\n\n" + ArchiveSkinLabel(source.Archive, source.Member) + ": " +
                    Because(error));
  // Reached after success and failure alike, so the picture hidden at the start comes back either
  // way.
  state.Picture7.Visible = true;
  host.RequestRepaint();
  host.SetStatusText("Ready...");
}

CommandList ArchiveSkinCommands() { return kArchiveSkinCommands; }

}  // namespace tessaly
