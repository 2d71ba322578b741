// Verbena's file conversion engine: converting one file, the selected files of a directory, every
// matching file of a directory tree, and files dropped on the window.
//
// The engine talks to its user only through ConverterHost, which the main window and the console
// front end both implement. Encodings: paths are file-system bytes (UTF-8 on a UTF-8 system);
// titles, questions, status texts and details given to the host are UTF-8, with "\n" for a line
// break; table texts and file contents are Windows-1250 bytes, never decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/t_konv.h"

namespace verbena {

enum class Direction { Convert, Deconvert };
enum class MessageIcon { Warning, Error };

// The main window's settings, read by the engine at the start of every file.
struct EngineSettings {
  std::int32_t SelectedTableId = -1;  // KonList: the selected item's id, -1 when none
  bool Backup = false;                // IsBAK: keep the previous file under its ".BAK" name
  bool WarnBeforeOverwrite = true;    // MWarn: ask before overwriting without backup
  bool ConfirmEveryFile = false;      // MZgoda: ask for every file of a tree run
  bool CopyToDirectory = false;       // DoKatal: write into DestinationDirectory instead
  std::string DestinationDirectory;   // DestKat (file-system bytes)
  bool AddIsoTag = true;              // ADDIso: insert the meta tag into HTML files
};

enum class FileOutcome {
  Converted,     // written (over the file, or into the destination directory)
  NoTable,       // no table selected, or the selected id names no table
  Missing,       // no such file
  NotText,       // the first 33 bytes hold a control character
  Unreadable,    // can't be opened or read
  Declined,      // the user answered No
  BackupFailed,  // the ".BAK" copy could not be made; the file is untouched
  WriteFailed,   // the result could not be written; the original is untouched
};

struct FileResult {
  FileOutcome Outcome = FileOutcome::NoTable;
  std::string Path;    // the file as given (absolute)
  std::string Target;  // where the result went (Converted only)
  std::string Detail;  // UTF-8, for failures: the system's reason
};

// "converted", "left alone: not a text file", ... (UTF-8, English, for logs and the console).
std::string_view OutcomeText(FileOutcome outcome);

struct TreeProgress {
  std::size_t DirectoriesWalked = 0;
  std::size_t FilesConverted = 0;
  std::size_t FilesLeftAlone = 0;  // skipped, declined or failed
  std::string CurrentDirectory;    // file-system bytes
};

struct BatchSummary {
  std::size_t Converted = 0;
  std::size_t LeftAlone = 0;  // every other outcome, and each directory a tree run could not read
  bool Cancelled = false;     // the host asked to stop; files done so far stay converted
};

// A rectangle in the window's client coordinates.
struct ClientRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

class ConverterHost {
 public:
  virtual ~ConverterHost() = default;

  // The settings and option controls, read at the start of every file.
  virtual EngineSettings ReadSettings() = 0;
  // A Yes/No message box; titles are "UWAGA !!" and "UWAGA!". True only for Yes.
  virtual bool AskYesNo(const std::string& titleUtf8, const std::string& textUtf8,
                        MessageIcon icon) = 0;
  // The single-text status line: the file being converted (its path) or "Done".
  virtual void SetStatus(const std::string& textUtf8) = 0;
  virtual void SetWaitCursor(bool on) = 0;
  virtual void Beep() = 0;
  virtual void ProcessEvents() = 0;
  // Disabled for the length of a directory-tree run.
  virtual void SetWindowEnabled(bool enabled) = 0;
  // Called after every directory of a tree run and every file converted in it.
  virtual void ReportTreeProgress(const TreeProgress& progress) = 0;
  // The outcome of every file the engine was asked to convert, in order.
  virtual void FileFinished(const FileResult& result) = 0;
  // After a selection run with backup on: the window shows the new ".BAK" files when its file
  // type selector is on "all files" (mask "*.*").
  virtual void ShowNewBackups() = 0;
  // A directory of a tree run that could not be listed (reason in UTF-8): whatever it holds is
  // left alone, and it counts once in the run's LeftAlone.
  virtual void DirectoryUnreadable(const std::string& /*path*/, const std::string& /*reasonUtf8*/) {}
  // Asked before every file of a tree run: true stops the run there (the file being written is
  // finished first, never left half written).
  virtual bool CancelRequested() { return false; }
};

// One file as lines: each without its line end. HasHtmlLine: an ".htm"/".html" file holding a
// line that is exactly "<html>" (letter case ignored).
struct TextFile {
  std::vector<std::string> Lines;
  bool HasHtmlLine = false;
};

enum class LoadError { Missing, NotText, Unreadable };
struct LoadResult {
  std::optional<TextFile> File;  // none when the file is left alone
  LoadError Error = LoadError::Missing;
  std::string Detail;  // UTF-8 reason for Unreadable
};

// Reads a file as lines: a line ends at CR (an LF right after it belongs to the line end), a lone
// LF is part of the line, reading stops at the first byte 26; lines holding the Windows-1250
// charset marker are left out. Files longer than 32 bytes must be text in their first 33 bytes.
// Only regular files are read (a pipe or a device is Unreadable).
LoadResult LoadTextFile(const std::string& path);

// Writes the lines, each followed by CR LF, with the marker line on top when hasHtmlLine (and any
// other copy of the marker line left out), to a new file in the target's directory that is renamed
// over `target` once every byte is written and flushed. With `backupOf`, the file of that name is
// first moved to its ".BAK" name (an older backup replaced). Returns an empty text on success,
// otherwise the reason (UTF-8); on failure `target` and `backupOf` are unchanged.
std::string SaveTextFile(const std::vector<std::string>& lines, const std::string& target,
                         bool hasHtmlLine, const std::string& backupOf = {});

// The line put on top of every converted HTML file; the same in every run.
const std::string& MarkerLine();

// Where the result of `path` goes in `destinationDirectory`: the file's name there, or, when that
// name is taken, a new empty file created exclusively there, named after the first three
// characters of the name, a hexadecimal number and ".TMP". None when no name could be made.
std::optional<std::string> DestinationName(const std::string& path,
                                           const std::string& destinationDirectory);

// Wildcards '*' and '?' ('?' is one character), letter case ignored; "*.*" matches every name.
bool MatchesPattern(std::string_view pattern, std::string_view name);
// Without leading and trailing bytes of value 32 or less.
std::string TrimControl(std::string_view text);
// The drop point lies strictly inside the de-convert picture's rectangle.
bool DropDeconverts(const ClientRect& deconvertPicture, int x, int y);

class ConversionEngine {
 public:
  ConversionEngine(T_Konv& tables, ConverterHost& host) : tables_(tables), host_(host) {}

  // Converts (or de-converts) one file with the host's current settings. The result replaces the
  // file (or lands in the destination directory) only when it was written whole; whatever
  // happens, the host hears of it through FileFinished. The new file keeps the owner, group and
  // permissions of the one it replaces (the owner only where the user may give files away). A
  // symbolic link is converted where it points and stays a link. With backup on, a file whose
  // name is its own ".BAK" name is left alone (its backup can't be made). The file is read twice, in blocks (first to find where the meta tag
  // goes, then to convert it line by line); one that changes in between is left alone.
  FileResult ConvertFile(const std::string& path, Direction direction);
  // The selected files (names in list order) of `directory`; beeps after each, then "Done".
  // Nothing happens when no name is given.
  BatchSummary ConvertSelected(Direction direction, const std::string& directory,
                               const std::vector<std::string>& selectedNames);
  // Every file matching `pattern` (trimmed; empty: nothing happens) in the tree below
  // `rootDirectory`, the window disabled meanwhile, one beep at the end. Symbolic links are never
  // followed, to files or directories, and no directory is walked twice.
  BatchSummary ConvertTree(Direction direction, const std::string& rootDirectory,
                           const std::string& pattern);
  // Dropped files, in order: de-converted when the drop point lies strictly inside
  // `deconvertPicture`, converted otherwise; one beep at the end.
  BatchSummary ConvertDropped(const std::vector<std::string>& paths, int dropX, int dropY,
                              const ClientRect& deconvertPicture);

 private:
  T_Konv& tables_;
  ConverterHost& host_;
};

}  // namespace verbena
