#include "engine/conversion_engine.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>

#include "engine/block_conversion.h"
#include "engine/page_conversion.h"
#include "tables/tcstream.h"

namespace verbena {

namespace {

// True when `name` (not followed if it is a link) is the same file as `file`.
bool NamesSameFile(const std::string& name, const std::string& file) {
  struct stat a, b;
  return ::lstat(name.c_str(), &a) == 0 && ::stat(file.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

struct Entry {
  std::string name;
  struct stat st;
};

// The entries of a directory that are not hidden (names beginning with '.'), sorted by name;
// none when the directory can't be read.
std::vector<Entry> ListDirectory(const std::string& directory, int* error = nullptr) {
  std::vector<Entry> entries;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) {
    if (error) *error = errno;
    return entries;
  }
  while (dirent* d = ::readdir(dir)) {
    if (d->d_name[0] == '.') continue;
    Entry e{d->d_name, {}};
    if (::lstat(JoinPath(directory, e.name).c_str(), &e.st) != 0) continue;
    entries.push_back(std::move(e));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

// File attributes as the tree walk sees them: a directory or a regular file, read-only when the
// owner may not write it; symbolic links carry an attribute of their own so that they are never
// taken for a directory or a plain file, and pipes, sockets and devices count as system entries,
// which the walk passes over.
enum Attribute : unsigned { kReadOnly = 1, kDirectory = 2, kArchive = 4, kLink = 8, kSystem = 16 };

unsigned AttributesOf(const struct stat& st) {
  unsigned a = 0;
  if (S_ISLNK(st.st_mode)) return kLink;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return kSystem;
  if (S_ISDIR(st.st_mode)) a |= kDirectory;
  if (S_ISREG(st.st_mode)) a |= kArchive;
  if (!(st.st_mode & S_IWUSR)) a |= kReadOnly;
  return a;
}

// The file as read once: where the meta tag goes and how many lines there are. Only an HTML file
// (by its name) can get the marker line or the meta tag; any other is not read ahead.
struct Scanned {
  bool done = false;
  MetaTagScan metaTag;
  std::size_t lines = 0;
};

Scanned Scan(TextInput& input, const std::string& path) {
  Scanned scanned;
  if (!IsHtmlName(path)) return scanned;
  scanned.done = true;
  // Only a line that begins with '<' can be the title line or the meta tag.
  std::size_t others = 0;
  input.ForEachLineBeginningWith(
      '<',
      [&](std::size_t before, std::string_view line) {
        scanned.metaTag.AddOthers(before);
        scanned.metaTag.Add(line);
        scanned.lines += before + 1;
      },
      others);
  scanned.metaTag.AddOthers(others);
  scanned.lines += others;
  return scanned;
}

FileOutcome LoadOutcome(LoadError error) {
  switch (error) {
    case LoadError::Missing:
      return FileOutcome::Missing;
    case LoadError::NotText:
      return FileOutcome::NotText;
    case LoadError::Unreadable:
      return FileOutcome::Unreadable;
  }
  return FileOutcome::Unreadable;
}

// ConvertLines and SaveTextFile without holding the file's lines: the first reading found where
// the meta tag goes (from the lines as read), the second converts and writes line by line, or, for
// a table whose pairs each search for one byte, block by block.
// The new file goes into `batch`; `done` hears how it ended.
void WriteConverted(T_KArr& table, const std::shared_ptr<TextInput>& input, const std::string& path,
                    const Scanned& scanned, const std::string& target, const std::string& backupOf, ReplaceBatch& batch,
                    const ReplaceBatch::Done& done) {
  const std::optional<std::size_t> metaTag = scanned.metaTag.Index(table.AddIsoTag);
  // A table whose pairs each search for one byte, leaving CR and LF as they are, converts byte by
  // byte: by a byte map when each byte becomes one byte.
  std::optional<ByteTexts> texts;
  if (const std::optional<std::array<unsigned char, 256>> map = table.ByteMap()) {
    if ((*map)['\r'] == '\r' && (*map)['\n'] == '\n') texts.emplace(*map);
  } else if (const std::optional<std::array<std::string, 256>> images = table.ByteImages()) {
    if ((*images)['\r'] == "\r" && (*images)['\n'] == "\n") texts.emplace(*images);
  }
  // An HTML file's lines are looked at one by one for the marker line, which a byte that becomes
  // no text could make of a longer line.
  const bool blocks = texts && !(input->HasHtmlLine() && texts->Shrinks());
  auto write = [&](TextOutput& out) -> std::optional<FileError> {
    std::string converted;
    std::size_t i = 0;
    bool inBlocks = blocks;  // the meta tag is the block converter's to put
    auto put = [&](std::string_view line) {
      if (!inBlocks && metaTag == i) out.Put(kMetaTag);
      ++i;
      converted.assign(line);
      table.ConvertLineInPlace(converted);
      out.Put(converted);
    };
    bool read = true;
    bool byLines = !blocks;
    if (blocks) {
      const BlockRun run = ConvertBlocks(*input, *texts, out, put, metaTag);
      read = run != BlockRun::Failed;
      if (run == BlockRun::NeedsLines) {
        if (!out.Restart()) return std::nullopt;  // the sink's failure is reported when it is flushed
        byLines = true;
        inBlocks = false;
        i = 0;
      }
    }
    if (byLines) read = input->ForEachLine(put);
    if (!read) return FileError{FileError::Kind::Read, "reading failed: " + input->failure().Detail};
    if (scanned.done && byLines && i != scanned.lines) {
      return FileError{FileError::Kind::Changed, "the file changed while it was converted"};
    }
    input->DropBuffer();
    return std::nullopt;
  };
  ReplaceOptions options = TextFileOptions(backupOf);
  // Nobody may have written the file or saved another under its name since it was read.
  options.LastCheck = [input, path]() -> std::optional<FileError> {
    if (input->Unchanged(path)) return std::nullopt;
    return FileError{FileError::Kind::Changed, "the file changed while it was converted"};
  };
  try {
    batch.Add(target, TextFileWriter(input->HasHtmlLine(), input->Ends(), write), options, done);
  } catch (const std::length_error& e) {
    done(FileError{FileError::Kind::Endless, e.what()}, Replaced{});
  } catch (const std::bad_alloc&) {
    done(FileError{FileError::Kind::NotEnoughMemory, "not enough memory to convert " + path}, Replaced{});
  }
}

FileOutcome FailureOutcome(FileError::Kind kind) {
  if (kind == FileError::Kind::CantHold) return FileOutcome::CantHold;
  return kind == FileError::Kind::Backup ? FileOutcome::BackupFailed : FileOutcome::WriteFailed;
}

// A table that names its code pages: the bytes as they are, the declarations following them.
void WritePaged(const T_KArr& table, const std::shared_ptr<TextInput>& input, const std::string& path,
                const PagePlan& plan, const std::string& target, const std::string& backupOf, ReplaceBatch& batch,
                const ReplaceBatch::Done& done) {
  auto write = [&table, &plan, input, path](FileSink& sink) -> std::optional<FileError> {
    return WritePage(input->Descriptor(), path, table, plan, sink);
  };
  ReplaceOptions options = TextFileOptions(backupOf);
  options.LastCheck = [input, path]() -> std::optional<FileError> {
    if (input->Unchanged(path)) return std::nullopt;
    return FileError{FileError::Kind::Changed, "the file changed while it was converted"};
  };
  try {
    batch.Add(target, write, options, done);
  } catch (const std::bad_alloc&) {
    done(FileError{FileError::Kind::NotEnoughMemory, "not enough memory to convert " + path}, Replaced{});
  }
}

// Makes `directory` and the ones above it that are missing; false with errno.
bool MakeDirectories(const std::string& directory) {
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    const std::string part = directory.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

std::string_view OutcomeText(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::Converted:
      return "converted";
    case FileOutcome::NoTable:
      return "left alone: no conversion table selected";
    case FileOutcome::Missing:
      return "left alone: no such file";
    case FileOutcome::NotText:
      return "left alone: not a text file";
    case FileOutcome::Unreadable:
      return "left alone: can't be read";
    case FileOutcome::Declined:
      return "left alone: not confirmed";
    case FileOutcome::BackupFailed:
      return "left alone: the backup could not be made";
    case FileOutcome::WriteFailed:
      return "failed: the result could not be written";
    case FileOutcome::SameFile:
      return "left alone: the same file as one named before, converted once";
    case FileOutcome::IsBackup:
      return "left alone: it is a backup";
    case FileOutcome::AlreadyConverted:
      return "left alone";
    case FileOutcome::CantHold:
      return "left alone: the target code page can't hold all of it";
  }
  return "unknown";
}

bool DropDeconverts(const ClientRect& deconvertPicture, int x, int y) {
  const ClientRect& r = deconvertPicture;
  return r.Left < x && x < r.Left + r.Width && r.Top < y && y < r.Top + r.Height;
}

// ---------------------------------------------------------------------------------------------
// ConversionEngine

// Where one file's result goes.
struct ConversionEngine::Target {
  std::string path;
  bool madeTemp = false;  // a new ".TMP" file made for it in the destination directory
  std::string backupOf;   // the file to keep as a backup first
};

std::optional<FileError> ConversionEngine::ChooseTarget(const EngineSettings& settings, const std::string& path,
                                                        const std::string& source, Target& target) const {
  target.path = source;
  // A file named like a backup ("page.BAK") finds its own name taken by itself, so its backup
  // takes the next free one ("page~1.BAK").
  if (settings.Backup) target.backupOf = source;
  if (settings.CopyToDirectory) {
    std::optional<std::string> destination;
    const std::string ownName = JoinPath(settings.DestinationDirectory, FileNamePart(path));
    if (!settings.DestinationDirectory.empty()) {
      // Copying into the file's own directory with backup on: the backup moves the file out of
      // its name first, so the converted copy takes that name, not a temporary one.
      destination = settings.Backup && NamesSameFile(ownName, source)
                        ? std::optional<std::string>(ownName)
                        : DestinationName(path, settings.DestinationDirectory);
    }
    if (!destination) {
      return FileError{
          FileError::Kind::NoDestinationName,
          "no file name could be made in the destination directory \"" + settings.DestinationDirectory + "\""};
    }
    target.path = *destination;
    target.madeTemp = target.path != ownName;
    return std::nullopt;
  }
  if (struct stat st; !settings.Backup && ::stat(source.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) {
    // Read-only (the owner may not write it): only a backup moves it out of the way.
    return FileError{FileError::Kind::ReadOnly, source + " is read-only"};
  }
  return std::nullopt;
}

bool ConversionEngine::AgreesToOverwrite(const EngineSettings& settings, const std::string& path) {
  if (settings.Backup || !settings.WarnBeforeOverwrite || settings.CopyToDirectory) return true;
  return host_.AskYesNo("UWAGA !!", "Plik: " + path + "\nZostanie zastąpiony wersja skonwertowaną \nZgoda na to ?",
                        MessageIcon::Warning);
}

void ConversionEngine::RecordWrite(FileResult& result, const Target& target, const std::optional<FileError>& error,
                                   const Replaced& replaced) {
  if (error) {
    // A ".TMP" name made for the result is not kept.
    if (target.madeTemp) ::unlink(target.path.c_str());
    result.Outcome = FailureOutcome(error->Type);
    result.Failure = error->Type;
    result.Detail = error->Detail;
    result.SystemError = error->SystemError;
    return;
  }
  result.Outcome = FileOutcome::Converted;
  result.Target = target.path;
  result.TargetIsTemporary = target.madeTemp;
  result.Backup = replaced.Backup;
  result.BackupNumbered = !replaced.Backup.empty() && replaced.Backup != BackupNameInSequence(target.backupOf, 0);
}

FileResult ConversionEngine::ConvertFile(const std::string& path, Direction direction) {
  FileResult result;
  Convert(path, direction, nullptr, [&](const FileResult& r) { result = r; });
  return result;
}

void ConversionEngine::Convert(const std::string& path, Direction direction, ReplaceBatch* batch,
                               const std::function<void(const FileResult&)>& finished,
                               const std::string& subdirectory) {
  auto result = std::make_shared<FileResult>();
  result->Path = path;
  auto report = [this, finished](const FileResult& r) {
    host_.FileFinished(r);
    if (finished) finished(r);
  };
  EngineSettings settings = host_.ReadSettings();
  const T_KArr* chosen = tables_.FindById(settings.SelectedTableId);
  if (!chosen) {
    result->Outcome = FileOutcome::NoTable;
    return report(*result);
  }
  // A table that names its code pages converts by them; any other as it always did.
  const bool paged = chosen->NamesCodePages();
  const CodePage source = direction == Direction::Convert ? chosen->FromPage : chosen->ToPage;
  const CodePage targetPage = direction == Direction::Convert ? chosen->ToPage : chosen->FromPage;
  host_.SetWaitCursor(true);
  host_.SetStatus(path);
  auto finish = [&](FileOutcome outcome) {
    result->Outcome = outcome;
    host_.SetWaitCursor(false);
    report(*result);
  };

  const auto input = std::make_shared<TextInput>(path);
  const Scanned scanned = paged ? Scanned{} : Scan(*input, path);
  if (!input->ok()) {
    result->Detail = input->failure().Detail;
    return finish(LoadOutcome(input->failure().Error));
  }
  PagePlan plan;
  if (paged) {
    const std::optional<Examination> found = ExamineFile(input->Descriptor(), IsHtmlName(path));
    if (!found) {
      result->Detail = ErrorText(errno);
      return finish(FileOutcome::Unreadable);
    }
    const Verdict verdict = Decide(*found, source, targetPage, settings.Force);
    if (!verdict.Convert) {
      result->Detail = verdict.Reason;
      // Into another folder it goes as it is, so that the destination holds every file.
      if (!settings.CopyToDirectory) return finish(FileOutcome::AlreadyConverted);
      plan.CopyOnly = true;
    }
    plan.Source = source;
    plan.Target = targetPage;
    plan.Html = found->Html;
    plan.InsertDeclaration = settings.AddIsoTag;
    plan.Markup = found->Markup;
  }
  // A link is converted where it points, so that the link itself stays.
  std::string sourceFile = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    sourceFile = real;
    std::free(real);
  }
  const bool answer = AgreesToOverwrite(settings, path);
  // The question lets the window run; the table is looked up again in case it went meanwhile.
  T_KArr* table = tables_.FindById(settings.SelectedTableId);
  if (!table || table->NamesCodePages() != paged) return finish(FileOutcome::NoTable);
  table->AddIsoTag = input->HasHtmlLine() ? settings.AddIsoTag : false;
  if (!answer) return finish(FileOutcome::Declined);
  table->Reverse = direction == Direction::Deconvert;

  if (settings.CopyToDirectory && !subdirectory.empty() && !settings.DestinationDirectory.empty()) {
    // A tree run keeps the tree's folders under the destination.
    settings.DestinationDirectory = JoinPath(settings.DestinationDirectory, subdirectory);
    if (!MakeDirectories(settings.DestinationDirectory)) {
      RecordWrite(*result, Target{},
                  FileError{FileError::Kind::NoDestinationName,
                            "the folder " + settings.DestinationDirectory + " can't be made: " + ErrorText(errno)},
                  {});
      host_.SetWaitCursor(false);
      return report(*result);
    }
  }
  Target target;
  if (std::optional<FileError> error = ChooseTarget(settings, path, sourceFile, target)) {
    RecordWrite(*result, target, error, {});
    host_.SetWaitCursor(false);
    return report(*result);
  }
  ReplaceBatch single;
  auto done = [result, target, report, copyOnly = plan.CopyOnly](const std::optional<FileError>& error,
                                                                 const Replaced& replaced) {
    const std::string reason = result->Detail;
    RecordWrite(*result, target, error, replaced);
    if (copyOnly && result->Outcome == FileOutcome::Converted) {
      result->Outcome = FileOutcome::AlreadyConverted;
      result->Detail = reason + "; skopiowany bez zmian";
    }
    report(*result);
  };
  if (paged) {
    WritePaged(*table, input, path, plan, target.path, target.backupOf, batch ? *batch : single, done);
  } else {
    WriteConverted(*table, input, path, scanned, target.path, target.backupOf, batch ? *batch : single, done);
  }
  host_.SetWaitCursor(false);
  if (!batch) single.Commit();
}

void ConversionEngine::Tally(const FileResult& result, BatchSummary& summary) {
  if (result.Outcome == FileOutcome::AlreadyConverted) {
    ++summary.AlreadyConverted;
  } else if (result.Outcome == FileOutcome::Converted) {
    ++summary.Converted;
    if (result.BackupNumbered) summary.NumberedBackups.push_back({result.Path, result.Backup});
  } else if (result.Outcome != FileOutcome::SameFile) {
    ++summary.LeftAlone;
  }
}

namespace {

// The files a batch has met, by device and inode: each file before it was converted, and the
// result that took its place (a link to it reaches that one).
class FilesMet {
 public:
  // True when `path` names a file met before (links followed).
  bool Met(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && files_.count({st.st_dev, st.st_ino}) != 0;
  }
  void Add(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) Add(st);
  }
  void Add(const struct stat& st) { files_.insert({st.st_dev, st.st_ino}); }
  bool Met(const struct stat& st) const { return files_.count({st.st_dev, st.st_ino}) != 0; }

 private:
  std::set<std::pair<dev_t, ino_t>> files_;
};

FileResult SameFileResult(const std::string& path) {
  FileResult result;
  result.Outcome = FileOutcome::SameFile;
  result.Path = path;
  return result;
}

}  // namespace

BatchSummary ConversionEngine::ConvertFiles(const std::vector<std::string>& paths, Direction direction) {
  BatchSummary summary;
  FilesMet met;
  for (const std::string& given : paths) {
    if (host_.CancelRequested()) {
      summary.Cancelled = true;
      break;
    }
    const std::string path = AbsolutePath(given);
    if (met.Met(path)) {
      const FileResult same = SameFileResult(path);
      host_.FileFinished(same);
      Tally(same, summary);
      continue;
    }
    met.Add(path);
    const FileResult result = ConvertFile(path, direction);
    if (result.Outcome == FileOutcome::Converted) met.Add(result.Target);
    Tally(result, summary);
    host_.ProcessEvents();
  }
  return summary;
}

BatchSummary ConversionEngine::ConvertSelected(Direction direction, const std::string& directory,
                                               const std::vector<std::string>& selectedNames) {
  BatchSummary summary;
  if (selectedNames.empty()) return summary;
  for (const std::string& name : selectedNames) {
    Tally(ConvertFile(JoinPath(AbsolutePath(directory), name), direction), summary);
    host_.Beep();
    host_.ProcessEvents();
  }
  host_.SetStatus("Done");
  if (host_.ReadSettings().Backup) host_.ShowNewBackups();
  return summary;
}

struct TreeWalk {
  ConversionEngine& engine;
  ConverterHost& host;
  Direction direction;
  std::string pattern;
  BatchSummary summary;
  TreeProgress progress;
  std::set<std::pair<dev_t, ino_t>> visited;
  FilesMet met;  // every file converted, so that another hard link of it is not converted again
  // The files of a directory are replaced together, so that the disk is waited for once for them
  // (not when results go to another directory, where each must see the names taken before it).
  ReplaceBatch batch;
  static constexpr std::size_t kBatchFiles = 64;
  std::string root;  // the walk's top directory

  // The folder of `directory` below the root ("" for the root itself).
  std::string Below(const std::string& directory) const {
    if (directory.size() <= root.size()) return {};
    return directory.substr(root.size() + (root.back() == '/' ? 0 : 1));
  }

  // Asks the host; once it said stop, the run ends without asking again.
  bool Stopped() {
    if (!summary.Cancelled && host.CancelRequested()) summary.Cancelled = true;
    return summary.Cancelled;
  }

  void Walk(const std::string& directory) {
    if (Stopped()) return;
    struct stat self;
    if (::stat(directory.c_str(), &self) != 0) return;
    if (!visited.insert({self.st_dev, self.st_ino}).second) return;
    ++progress.DirectoriesWalked;
    progress.CurrentDirectory = directory;
    host.ReportTreeProgress(progress);
    host.ProcessEvents();
    int error = 0;
    const std::vector<Entry> entries = ListDirectory(directory, &error);
    if (error != 0) {
      // Whatever the directory holds is left alone; the host hears of it.
      ++summary.LeftAlone;
      host.DirectoryUnreadable(directory, ErrorText(error));
      return;
    }
    bool matched = false;
    for (const Entry& entry : entries) {
      if (summary.Cancelled) return;
      const unsigned attributes = AttributesOf(entry.st);
      if (attributes == kDirectory) {
        Walk(JoinPath(directory, entry.name));
      } else if ((attributes == kArchive || attributes == 0) && !matched) {
        matched = true;
        ConvertMatching(directory);
      }
    }
  }

  void ConvertMatching(const std::string& directory) {
    auto finished = [this](const FileResult& result) {
      ConversionEngine::Tally(result, summary);
      if (result.Outcome == FileOutcome::Converted) {
        ++progress.FilesConverted;
      } else {
        ++progress.FilesLeftAlone;
      }
      host.ReportTreeProgress(progress);
    };
    for (const Entry& entry : ListDirectory(directory)) {
      if (!S_ISREG(entry.st.st_mode) || !MatchesPattern(pattern, entry.name)) continue;
      if (Stopped()) break;
      const std::string path = JoinPath(directory, entry.name);
      if (met.Met(entry.st)) {
        const FileResult same = SameFileResult(path);
        host.FileFinished(same);
        finished(same);
        continue;
      }
      met.Add(entry.st);
      if (BackupName(path) == path) {
        FileResult backup;
        backup.Outcome = FileOutcome::IsBackup;
        backup.Path = path;
        host.FileFinished(backup);
        finished(backup);
        continue;
      }
      const EngineSettings settings = host.ReadSettings();
      bool convert = true;
      if (settings.ConfirmEveryFile) {
        const std::string question =
            (direction == Direction::Convert ? "Konwersja pliku " : "Dekonwersja pliku ") + path + "\nZgoda na to ?";
        convert = host.AskYesNo("UWAGA!", question, MessageIcon::Error);
      }
      if (convert) {
        engine.Convert(path, direction, &batch, finished, Below(directory));
      } else {
        FileResult declined;
        declined.Outcome = FileOutcome::Declined;
        declined.Path = path;
        host.FileFinished(declined);
        finished(declined);
      }
      if (settings.CopyToDirectory || batch.Pending() >= kBatchFiles) batch.Commit();
      host.ProcessEvents();
    }
    batch.Commit();
  }
};

BatchSummary ConversionEngine::ConvertTree(Direction direction, const std::string& rootDirectory,
                                           const std::string& pattern) {
  TreeWalk walk{*this, host_, direction, TrimControl(pattern), {}, {}, {}, {}, {}, {}};
  if (walk.pattern.empty()) return walk.summary;
  walk.root = AbsolutePath(rootDirectory);
  host_.SetWindowEnabled(false);
  walk.Walk(walk.root);
  host_.SetWindowEnabled(true);
  host_.Beep();
  return walk.summary;
}

BatchSummary ConversionEngine::ConvertDropped(const std::vector<std::string>& paths, int dropX, int dropY,
                                              const ClientRect& deconvertPicture) {
  const Direction direction =
      DropDeconverts(deconvertPicture, dropX, dropY) ? Direction::Deconvert : Direction::Convert;
  const BatchSummary summary = ConvertFiles(paths, direction);
  host_.Beep();
  return summary;
}

FileCheck ConversionEngine::Check(const std::string& path, Direction direction) {
  FileCheck check;
  check.Path = AbsolutePath(path);
  const T_KArr* table = tables_.FindById(host_.ReadSettings().SelectedTableId);
  check.HasTable = table != nullptr;
  {
    TextInput input(check.Path);
    if (!input.ok()) {
      check.Problem = std::string(OutcomeText(LoadOutcome(input.failure().Error)));
      if (!input.failure().Detail.empty()) check.Problem += " (" + input.failure().Detail + ")";
      return check;
    }
  }
  const std::optional<Examination> found = ExamineFile(check.Path, IsHtmlName(check.Path));
  if (!found) {
    check.Problem = "left alone: can't be read (" + ErrorText(errno) + ")";
    return check;
  }
  check.Read = true;
  check.Found = *found;
  check.TableNamesPages = table && table->NamesCodePages();
  if (check.TableNamesPages) {
    const bool convert = direction == Direction::Convert;
    check.Action = Decide(*found, convert ? table->FromPage : table->ToPage, convert ? table->ToPage : table->FromPage,
                          host_.ReadSettings().Force);
  }
  return check;
}

std::vector<FileCheck> ConversionEngine::CheckTree(const std::string& rootDirectory, const std::string& pattern,
                                                   Direction direction) {
  std::vector<FileCheck> checks;
  const std::string trimmed = TrimControl(pattern);
  if (trimmed.empty()) return checks;
  std::set<std::pair<dev_t, ino_t>> visited;
  std::function<void(const std::string&)> walk = [&](const std::string& directory) {
    struct stat self;
    if (::stat(directory.c_str(), &self) != 0 || !visited.insert({self.st_dev, self.st_ino}).second) return;
    const std::vector<Entry> entries = ListDirectory(directory);
    bool matched = false;
    for (const Entry& entry : entries) {
      const unsigned attributes = AttributesOf(entry.st);
      if (attributes == kDirectory) {
        walk(JoinPath(directory, entry.name));
      } else if ((attributes == kArchive || attributes == 0) && !matched) {
        matched = true;
        for (const Entry& file : entries) {
          if (S_ISREG(file.st.st_mode) && MatchesPattern(trimmed, file.name)) {
            checks.push_back(Check(JoinPath(directory, file.name), direction));
          }
        }
      }
    }
  };
  walk(AbsolutePath(rootDirectory));
  return checks;
}

std::string CheckText(const FileCheck& check) {
  if (!check.Read) return check.Problem;
  std::string text = "zawiera " + std::string(HoldsText(check.Found.Content));
  if (check.Found.Html) {
    text += check.Found.Markup.Declares ? ", deklaruje " + check.Found.Markup.FirstCharset : ", bez deklaracji";
  }
  if (!check.HasTable) return text;
  text += ": ";
  if (!check.TableNamesPages) return text + "do konwersji (tabela bez kodowań, bez sprawdzania)";
  text += check.Action.Convert ? "do konwersji" : "zostaje: " + check.Action.Reason;
  return text;
}

}  // namespace verbena
