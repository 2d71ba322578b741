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
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_names.h"
#include "engine/page_examination.h"
#include "engine/text_input.h"
#include "engine/text_output.h"
#include "tables/replace_file.h"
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
  // Convert also the files that the examination finds converted already (a table that names its
  // code pages only).
  bool Force = false;
};

enum class FileOutcome {
  Converted,         // written (over the file, or into the destination directory)
  NoTable,           // no table selected, or the selected id names no table
  Missing,           // no such file
  NotText,           // the first 33 bytes hold a control character
  Unreadable,        // can't be opened or read
  Declined,          // the user answered No
  BackupFailed,      // the backup could not be made; the file is untouched
  WriteFailed,       // the result could not be written; the original is untouched
  SameFile,          // named before in the same batch (or reached again through a link): converted once
  IsBackup,          // a tree run met a file named like a backup ("NAME.BAK", "NAME~1.BAK"): left alone
  AlreadyConverted,  // the examination found it in the table's target already (Detail says why)
  CantHold,          // the target code page can't hold one of its characters; the file is untouched
};

struct FileResult {
  FileOutcome Outcome = FileOutcome::NoTable;
  std::string Path;    // the file as given (absolute)
  std::string Target;  // where the result went (Converted only)
  // Converted only: the result went to a new ".TMP" name because the file's own name was taken
  // in the destination directory.
  bool TargetIsTemporary = false;
  // Converted with backup on: where the previous file went. The ".BAK" name, or, when that was
  // taken, the first free one after it ("page~1.BAK", "page~2.BAK", ...).
  std::string Backup;
  bool BackupNumbered = false;             // Backup is not the ".BAK" name itself
  std::optional<FileError::Kind> Failure;  // BackupFailed and WriteFailed: what went wrong
  std::string Detail;                      // UTF-8, for failures: the system's reason
  int SystemError = 0;                     // BackupFailed and WriteFailed: errno, when a call failed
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
  std::size_t AlreadyConverted = 0;  // left alone as converted already: no fault
  std::size_t LeftAlone = 0;         // every other outcome, and each directory a tree run could not read
  bool Cancelled = false;            // the host asked to stop; files done so far stay converted
  // The files whose backups could not take the plain ".BAK" name, because it was taken.
  struct MovedBackup {
    std::string File, Backup;
  };
  std::vector<MovedBackup> NumberedBackups;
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
  virtual bool AskYesNo(const std::string& titleUtf8, const std::string& textUtf8, MessageIcon icon) = 0;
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

// What a look at one file before converting finds (--check, the window's status line).
struct FileCheck {
  std::string Path;
  bool Read = false;             // false: missing, not text or unreadable (Problem says which)
  std::string Problem;           // UTF-8
  Examination Found;             // what it holds and declares
  bool HasTable = false;         // a table was chosen
  bool TableNamesPages = false;  // and it names its code pages
  Verdict Action;                // what converting with the table would do
};
// "holds Windows-1250, declares iso-8859-2: convert" and the like (UTF-8, Polish).
std::string CheckText(const FileCheck& check);

// The drop point lies strictly inside the de-convert picture's rectangle.
bool DropDeconverts(const ClientRect& deconvertPicture, int x, int y);

class ConversionEngine {
 public:
  ConversionEngine(T_Konv& tables, ConverterHost& host) : tables_(tables), host_(host) {}

  // Converts (or de-converts) one file with the host's current settings. The result replaces the
  // file (or lands in the destination directory) only when it was written whole; whatever
  // happens, the host hears of it through FileFinished. The new file keeps the owner, group and
  // permissions of the one it replaces (the owner only where the user may give files away). A
  // symbolic link is converted where it points and stays a link. With backup on, a backup never
  // replaces another file (FileResult::Backup): a file named like a backup ("page.BAK") keeps
  // its previous contents under the next free name ("page~1.BAK"). The file is read in blocks: an HTML file twice
  // (first to find where the meta tag goes, then to convert it line by line), any other once, and
  // with a table that turns bytes into bytes block by block in bounded memory. One that changes
  // before its result takes its place is left alone.
  FileResult ConvertFile(const std::string& path, Direction direction);
  // The selected files (names in list order) of `directory`; beeps after each, then "Done".
  // Nothing happens when no name is given.
  BatchSummary ConvertSelected(Direction direction, const std::string& directory,
                               const std::vector<std::string>& selectedNames);
  // Every file matching `pattern` (trimmed; empty: nothing happens; MatchesPattern) in the tree
  // below `rootDirectory`, the window disabled meanwhile, one beep at the end. Files named like
  // backups ("page.BAK", "page~1.BAK") are left alone (IsBackup): they are what earlier runs kept. Symbolic links are
  // never followed, to files or directories, and no directory is walked twice. The host's
  // CancelRequested is asked before every file and every directory: true ends the run there
  // (Cancelled set; the files done stay converted, the others are untouched). The results of a
  // directory's files take their places together, once all of them are written (one wait for
  // the disk instead of one per file), so the host hears of them then.
  BatchSummary ConvertTree(Direction direction, const std::string& rootDirectory, const std::string& pattern);
  // Files given by name, in order, each converted once: a file named again, or reached again
  // through a link (a symbolic one, or another hard link of it), is left alone as SameFile (and
  // counts neither as converted nor as left alone). The host's CancelRequested is asked before
  // every file.
  BatchSummary ConvertFiles(const std::vector<std::string>& paths, Direction direction);
  // Dropped files, in order, as ConvertFiles: de-converted when the drop point lies strictly inside
  // `deconvertPicture`, converted otherwise; one beep at the end.
  BatchSummary ConvertDropped(const std::vector<std::string>& paths, int dropX, int dropY,
                              const ClientRect& deconvertPicture);
  // Looks at one file as converting it with the selected table (none: just what it holds) would,
  // changing nothing.
  FileCheck Check(const std::string& path, Direction direction);
  // The same for every file of the tree that a tree run would convert, in the order it would.
  std::vector<FileCheck> CheckTree(const std::string& rootDirectory, const std::string& pattern, Direction direction);

 private:
  struct Target;
  // ConvertFile, with the new file put into `batch` (replaced when the batch is committed) when
  // one is given; `finished` hears the result after the host does.
  // `subdirectory`: a tree run's folder of the file below its root, kept under the destination
  // directory.
  void Convert(const std::string& path, Direction direction, ReplaceBatch* batch,
               const std::function<void(const FileResult&)>& finished, const std::string& subdirectory = {});
  std::optional<FileError> ChooseTarget(const EngineSettings& settings, const std::string& path,
                                        const std::string& source, Target& target) const;
  // The steps of a file: the overwrite question, where the result goes, what came of writing it.
  bool AgreesToOverwrite(const EngineSettings& settings, const std::string& path);
  static void RecordWrite(FileResult& result, const Target& target, const std::optional<FileError>& error,
                          const Replaced& replaced);
  static void Tally(const FileResult& result, BatchSummary& summary);
  friend struct TreeWalk;

  T_Konv& tables_;
  ConverterHost& host_;
};

}  // namespace verbena
