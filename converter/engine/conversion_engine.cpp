#include "engine/conversion_engine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "tables/tcstream.h"

namespace verbena {

namespace {

// A line holding this (letters a-z compared as capitals) is left out of a converted file.
constexpr std::string_view kCharsetMarker1250 = "\"text/html; charset=windows-1250\"";
// Never change: older marker lines are recognised by exact comparison.
constexpr std::string_view kCredit = "(Koralin, http://koralin.example/)";

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

bool IsHtmlName(const std::string& path) {
  const std::string name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string_view extension = std::string_view(name).substr(dot);
  return EqualsIgnoreCaseAscii(extension, ".htm") || EqualsIgnoreCaseAscii(extension, ".html");
}

std::string Reason(int error) { return std::strerror(error); }

// True when `name` (not followed if it is a link) is the same file as `file`.
bool NamesSameFile(const std::string& name, const std::string& file) {
  struct stat a, b;
  return ::lstat(name.c_str(), &a) == 0 && ::stat(file.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// Writes everything; false with errno on failure.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The first `count` characters of a UTF-8 name (bytes that are not UTF-8 count one each).
std::string FirstCharacters(const std::string& name, int count) {
  std::size_t i = 0;
  for (int c = 0; c < count && i < name.size(); ++c) {
    ++i;
    while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) ++i;
  }
  return name.substr(0, i);
}

// At most `maxBytes` bytes of a name, not cutting a UTF-8 character in two.
std::string NameStart(const std::string& name, std::size_t maxBytes) {
  if (name.size() <= maxBytes) return name;
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

struct Entry {
  std::string name;
  struct stat st;
};

// The entries of a directory that are not hidden (names beginning with '.'), sorted by name;
// none when the directory can't be read.
std::vector<Entry> ListDirectory(const std::string& directory) {
  std::vector<Entry> entries;
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return entries;
  while (dirent* d = ::readdir(dir)) {
    if (d->d_name[0] == '.') continue;
    Entry e{d->d_name, {}};
    if (::lstat(JoinPath(directory, e.name).c_str(), &e.st) != 0) continue;
    entries.push_back(std::move(e));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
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

}  // namespace

const std::string& MarkerLine() {
  static const std::string line = "<!-- Converted by Verbena " + std::string(kCredit) + " -->";
  return line;
}

std::string_view OutcomeText(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::Converted: return "converted";
    case FileOutcome::NoTable: return "left alone: no conversion table selected";
    case FileOutcome::Missing: return "left alone: no such file";
    case FileOutcome::NotText: return "left alone: not a text file";
    case FileOutcome::Unreadable: return "left alone: can't be read";
    case FileOutcome::Declined: return "left alone: not confirmed";
    case FileOutcome::BackupFailed: return "left alone: the backup could not be made";
    case FileOutcome::WriteFailed: return "failed: the result could not be written";
  }
  return "unknown";
}

std::string TrimControl(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(begin, end - begin));
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  auto charLength = [](std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    if (static_cast<unsigned char>(s[i]) >= 0xC0) {
      while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
    }
    return j - i;
  };
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += charLength(name, n);
    } else if (p < pattern.size() && LowerAscii(pattern[p]) == LowerAscii(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP;
      starN += charLength(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool DropDeconverts(const ClientRect& r, int x, int y) {
  return r.Left < x && x < r.Left + r.Width && r.Top < y && y < r.Top + r.Height;
}

namespace {

// Finds a text that holds no letters a-z, in `line` with its letters a-z taken as capitals.
bool ContainsIgnoringCase(std::string_view line, std::string_view upperNeedle) {
  const char first = upperNeedle[0];  // not a letter: found with memchr
  std::size_t from = 0;
  while (line.size() - from >= upperNeedle.size()) {
    const void* hit = std::memchr(line.data() + from, first, line.size() - from - upperNeedle.size() + 1);
    if (!hit) return false;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - line.data());
    std::size_t j = 1;
    while (j < upperNeedle.size() && UpperAscii(line[at + j]) == upperNeedle[j]) ++j;
    if (j == upperNeedle.size()) return true;
    from = at + 1;
  }
  return false;
}

// An open text file, checked: a regular file whose first 33 bytes (when it is longer than 32)
// hold no control character but tab, line feed and carriage return.
class TextInput {
 public:
  explicit TextInput(const std::string& path) : html_(IsHtmlName(path)) { Open(path); }
  ~TextInput() {
    if (fd_ >= 0) ::close(fd_);
  }
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  bool ok() const { return !failed_; }
  const LoadResult& failure() const { return failure_; }
  bool HasHtmlLine() const { return hasHtmlLine_; }

  // True while `path` still names the file that was opened and that file is as it was then (same
  // size and time of change): nobody wrote it or saved another file under its name meanwhile.
  bool Unchanged(const std::string& path) const {
    struct stat now, named;
    if (fd_ < 0 || ::fstat(fd_, &now) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return now.st_size == opened_.st_size && now.st_mtim.tv_sec == opened_.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == opened_.st_mtim.tv_nsec && named.st_dev == opened_.st_dev &&
           named.st_ino == opened_.st_ino;
  }

  // Reads the file from its start as lines and calls `take` for each line kept (those holding
  // the Windows-1250 charset marker are left out); notes whether an ".htm"/".html" file has a
  // "<html>" line. A line ends at CR, an LF right after it belonging to the line end; reading
  // stops at the end of the file or at the first byte 26. A line's view lasts until the next
  // line. False, with failure() set, when reading fails.
  template <class Take>
  bool ForEachLine(Take&& take);

 private:
  static constexpr std::size_t kBlock = 1 << 18;

  void Open(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      Fail(errno == ENOENT || errno == ENOTDIR ? LoadError::Missing : LoadError::Unreadable, Reason(errno));
      return;
    }
    if (S_ISDIR(st.st_mode)) return Fail(LoadError::Unreadable, Reason(EISDIR));
    // A pipe or a device could block the reading or never end.
    if (!S_ISREG(st.st_mode)) return Fail(LoadError::Unreadable, "not a regular file");
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return Fail(LoadError::Unreadable, Reason(errno));
    if (::fstat(fd_, &st) != 0) return Fail(LoadError::Unreadable, Reason(errno));
    opened_ = st;
    if (st.st_size > 32) {
      unsigned char head[33];
      std::size_t got = 0;
      while (got < sizeof head) {
        const ssize_t n = ::pread(fd_, head + got, sizeof head - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(LoadError::Unreadable, Reason(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
      }
      for (std::size_t i = 0; i < got; ++i) {
        if (head[i] < 32 && head[i] != 9 && head[i] != 10 && head[i] != 13) {
          return Fail(LoadError::NotText, {});
        }
      }
    }
  }
  template <class Take>
  bool ReadLines(Take& take) {
    buffer_.clear();
    std::size_t pos = 0;   // start of the current line in buffer_
    bool end = false;      // no more bytes: the end of the file or a byte 26
    off_t offset = 0;
    std::size_t scanned = 0;  // bytes from pos on known to hold no CR
    for (;;) {
      const void* cr = std::memchr(buffer_.data() + pos + scanned, '\r', buffer_.size() - pos - scanned);
      // A CR as the last byte read may have its LF in the next block.
      if (cr && (static_cast<const char*>(cr) + 1 < buffer_.data() + buffer_.size() || end)) {
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(cr) - buffer_.data());
        Take1(std::string_view(buffer_).substr(pos, at - pos), take);
        pos = at + 1;
        if (pos < buffer_.size() && buffer_[pos] == '\n') ++pos;
        scanned = 0;
        continue;
      }
      if (end) {
        if (pos < buffer_.size()) Take1(std::string_view(buffer_).substr(pos), take);
        return true;
      }
      scanned = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - buffer_.data()) - pos
                   : buffer_.size() - pos;
      // Keep the unfinished line, read the next block behind it.
      buffer_.erase(0, pos);
      pos = 0;
      const std::size_t old = buffer_.size();
      buffer_.resize(old + kBlock);
      ssize_t n;
      do {
        n = ::pread(fd_, buffer_.data() + old, kBlock, offset);
      } while (n < 0 && errno == EINTR);
      if (n < 0) {
        Fail(LoadError::Unreadable, Reason(errno));
        return false;
      }
      buffer_.resize(old + static_cast<std::size_t>(n));
      offset += n;
      if (n == 0) end = true;
      if (const void* eof = std::memchr(buffer_.data() + old, '\x1A', static_cast<std::size_t>(n))) {
        buffer_.resize(static_cast<std::size_t>(static_cast<const char*>(eof) - buffer_.data()));
        end = true;
      }
    }
  }

  template <class Take>
  void Take1(std::string_view line, Take& take) {
    static const std::string upperMarker = [] {
      std::string m(kCharsetMarker1250);
      for (char& c : m) c = UpperAscii(c);
      return m;
    }();
    if (html_ && !hasHtmlLine_ && EqualsIgnoreCaseAscii(line, "<html>")) hasHtmlLine_ = true;
    if (ContainsIgnoringCase(line, upperMarker)) return;
    take(line);
  }

  void Fail(LoadError error, std::string detail) {
    failed_ = true;
    failure_.Error = error;
    failure_.Detail = std::move(detail);
  }

  bool html_;
  bool hasHtmlLine_ = false;
  bool failed_ = false;
  LoadResult failure_;
  int fd_ = -1;
  struct stat opened_ {};
  std::string buffer_;
};

template <class Take>
bool TextInput::ForEachLine(Take&& take) {
  hasHtmlLine_ = false;
  return ReadLines(take);
}

// A converted file under way: written to a new hidden file in the target's directory, which
// replaces the target only when Commit has written and flushed every byte. Dropped unfinished,
// it leaves nothing behind.
class OutputFile {
 public:
  explicit OutputFile(std::string target) : target_(std::move(target)) {
    // A long file name leaves no room for the temporary name's additions: only its start is used.
    temp_ = JoinPath(DirectoryPart(target_), "." + NameStart(FileNamePart(target_), 64) + ".XXXXXX");
    fd_ = ::mkostemp(temp_.data(), O_CLOEXEC);
    if (fd_ < 0) {
      error_ = "can't create a file in " + DirectoryPart(target_) + ": " + Reason(errno);
      temp_.clear();
    }
    buffer_.reserve(kChunk + 4096);
  }
  ~OutputFile() { Drop(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool ok() const { return error_.empty(); }

  // One line and its CR LF.
  void Put(std::string_view line) {
    if (!ok()) return;
    buffer_.append(line);
    buffer_.append("\r\n");
    if (buffer_.size() >= kChunk) Flush();
  }

  // Moves `backupOf` (when given) to its ".BAK" name, then puts the new file in the target's
  // place. Returns an empty text, or why the target and `backupOf` were left as they were.
  std::string Commit(const std::string& backupOf) {
    Flush();
    if (ok() && ::fsync(fd_) != 0) Fail(errno);
    if (!ok()) return error_;
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0) {
      // The new file takes the place of the old one with its owner (or at least its group, for a
      // user who may not give files away) and its permissions.
      if (::fchown(fd_, st.st_uid, st.st_gid) != 0 && ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // the file stays the converting user's
      }
      ::fchmod(fd_, st.st_mode & 07777);
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd_, 0666 & ~mask);
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
      Fail(errno);
      return error_;
    }
    std::string backup;
    if (!backupOf.empty()) {
      backup = BackupName(backupOf);
      if (::rename(backupOf.c_str(), backup.c_str()) != 0) {
        error_ = "can't move " + backupOf + " to " + backup + ": " + Reason(errno);
        return error_;
      }
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      const int e = errno;
      if (!backup.empty()) (void)::rename(backup.c_str(), backupOf.c_str());
      error_ = "can't replace " + target_ + ": " + Reason(e);
      return error_;
    }
    temp_.clear();
    return {};
  }

 private:
  static constexpr std::size_t kChunk = 1 << 20;

  void Flush() {
    if (ok() && !buffer_.empty() && !WriteAll(fd_, buffer_.data(), buffer_.size())) Fail(errno);
    buffer_.clear();
  }
  void Fail(int e) { error_ = "writing " + target_ + " failed: " + Reason(e); }
  void Drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }

  std::string target_;
  std::string temp_;
  std::string buffer_;
  std::string error_;
  int fd_ = -1;
};

bool IsBackupError(const std::string& error) { return error.starts_with("can't move "); }

// ConvertLines and SaveTextFile without holding the file's lines: the first reading finds where
// the meta tag goes (from the lines as read), the second converts and writes line by line.
std::string WriteConverted(T_KArr& table, TextInput& input, const std::string& path,
                           std::size_t lineCount, std::optional<std::size_t> metaTag,
                           const std::string& target, const std::string& backupOf) {
  OutputFile out(target);
  const bool html = input.HasHtmlLine();
  if (html) out.Put(MarkerLine());
  std::string converted;
  std::size_t i = 0;
  const bool read = input.ForEachLine([&](std::string_view line) {
    if (metaTag == i) out.Put(kMetaTag);
    ++i;
    converted.assign(line);
    table.ConvertLineInPlace(converted);
    if (html && converted == MarkerLine()) return;
    out.Put(converted);
  });
  if (!read) return "reading failed: " + input.failure().Detail;
  if (i != lineCount || !input.Unchanged(path)) return "the file changed while it was converted";
  return out.Commit(backupOf);
}

}  // namespace

LoadResult LoadTextFile(const std::string& path) {
  TextInput input(path);
  TextFile file;
  if (!input.ok() || !input.ForEachLine([&](std::string_view line) { file.Lines.emplace_back(line); })) {
    return input.failure();
  }
  file.HasHtmlLine = input.HasHtmlLine();
  LoadResult result;
  result.File = std::move(file);
  return result;
}

std::string SaveTextFile(const std::vector<std::string>& lines, const std::string& target,
                         bool hasHtmlLine, const std::string& backupOf) {
  OutputFile out(target);
  if (hasHtmlLine) out.Put(MarkerLine());
  for (const std::string& line : lines) {
    if (hasHtmlLine && line == MarkerLine()) continue;
    out.Put(line);
  }
  return out.Commit(backupOf);
}

std::optional<std::string> DestinationName(const std::string& path,
                                           const std::string& destinationDirectory) {
  const std::string name = FileNamePart(path);
  const std::string candidate = JoinPath(destinationDirectory, name);
  struct stat st;
  if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) return candidate;
  static unsigned counter = 0;
  const std::string prefix = FirstCharacters(name, 3);
  for (int attempt = 0; attempt < 0x10000; ++attempt) {
    counter = (counter + 1) & 0xFFFF;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", counter == 0 ? 1u : counter);
    const std::string temp = JoinPath(destinationDirectory, prefix + hex + ".TMP");
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return temp;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// ConversionEngine

FileResult ConversionEngine::ConvertFile(const std::string& path, Direction direction) {
  FileResult result;
  result.Path = path;
  const EngineSettings settings = host_.ReadSettings();
  T_KArr* table = tables_.FindById(settings.SelectedTableId);
  if (!table) {
    result.Outcome = FileOutcome::NoTable;
    host_.FileFinished(result);
    return result;
  }
  host_.SetWaitCursor(true);
  host_.SetStatus(path);

  TextInput input(path);
  MetaTagScan metaTag;
  std::size_t lineCount = 0;
  if (input.ok()) {
    input.ForEachLine([&](std::string_view line) {
      metaTag.Add(line);
      ++lineCount;
    });
  }
  if (!input.ok()) {
    const LoadResult& failed = input.failure();
    result.Outcome = failed.Error == LoadError::Missing   ? FileOutcome::Missing
                     : failed.Error == LoadError::NotText ? FileOutcome::NotText
                                                          : FileOutcome::Unreadable;
    result.Detail = failed.Detail;
  } else {
    // A link is converted where it points, so that the link itself stays.
    std::string source = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      source = real;
      std::free(real);
    }
    bool answer = true;
    if (!settings.Backup && settings.WarnBeforeOverwrite && !settings.CopyToDirectory) {
      answer = host_.AskYesNo("UWAGA !!",
                              "Plik: " + path +
                                  "\nZostanie zastąpiony wersja skonwertowaną \nZgoda na to ?",
                              MessageIcon::Warning);
    }
    // The question lets the window run; the table is looked up again in case it went meanwhile.
    table = tables_.FindById(settings.SelectedTableId);
    if (table) table->AddIsoTag = input.HasHtmlLine() ? settings.AddIsoTag : false;
    if (!table) {
      result.Outcome = FileOutcome::NoTable;
    } else if (!answer) {
      result.Outcome = FileOutcome::Declined;
    } else {
      table->Reverse = direction == Direction::Deconvert;
      std::string target = source;
      bool madeTemp = false;
      std::string error;
      if (settings.Backup && BackupName(source) == source) {
        // A file named like a backup would be its own backup: it can't be kept.
        error = "can't move " + source + " to its \".BAK\" name: it has that name already";
      } else if (settings.CopyToDirectory) {
        std::optional<std::string> destination;
        const std::string ownName = JoinPath(settings.DestinationDirectory, FileNamePart(path));
        if (!settings.DestinationDirectory.empty()) {
          // Copying into the file's own directory with backup on: the backup moves the file out
          // of its name first, so the converted copy takes that name, not a temporary one.
          destination = settings.Backup && NamesSameFile(ownName, source)
                            ? std::optional<std::string>(ownName)
                            : DestinationName(path, settings.DestinationDirectory);
        }
        if (!destination) {
          error = "no file name could be made in the destination directory \"" +
                  settings.DestinationDirectory + "\"";
        } else {
          target = *destination;
          madeTemp = target != ownName;
        }
      } else if (struct stat st; !settings.Backup && ::stat(source.c_str(), &st) == 0 &&
                                 !(st.st_mode & S_IWUSR)) {
        // Read-only (the owner may not write it): only a backup moves it out of the way.
        error = source + " is read-only";
      }
      if (error.empty()) {
        try {
          error = WriteConverted(*table, input, path, lineCount, metaTag.Index(table->AddIsoTag),
                                 target, settings.Backup ? source : std::string());
        } catch (const std::length_error& e) {
          error = e.what();
        } catch (const std::bad_alloc&) {
          error = "not enough memory to convert " + source;
        }
      }
      if (error.empty()) {
        result.Outcome = FileOutcome::Converted;
        result.Target = target;
      } else {
        if (madeTemp) ::unlink(target.c_str());
        result.Outcome = IsBackupError(error) ? FileOutcome::BackupFailed : FileOutcome::WriteFailed;
        result.Detail = error;
      }
    }
  }
  host_.SetWaitCursor(false);
  host_.FileFinished(result);
  return result;
}

namespace {

void Tally(const FileResult& result, BatchSummary& summary) {
  if (result.Outcome == FileOutcome::Converted) {
    ++summary.Converted;
  } else {
    ++summary.LeftAlone;
  }
}

}  // namespace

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

  void Walk(const std::string& directory) {
    struct stat self;
    if (::stat(directory.c_str(), &self) != 0) return;
    if (!visited.insert({self.st_dev, self.st_ino}).second) return;
    ++progress.DirectoriesWalked;
    progress.CurrentDirectory = directory;
    host.ReportTreeProgress(progress);
    host.ProcessEvents();
    bool matched = false;
    for (const Entry& entry : ListDirectory(directory)) {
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
    for (const Entry& entry : ListDirectory(directory)) {
      if (!S_ISREG(entry.st.st_mode) || !MatchesPattern(pattern, entry.name)) continue;
      const std::string path = JoinPath(directory, entry.name);
      FileResult result;
      if (host.ReadSettings().ConfirmEveryFile) {
        const std::string question =
            (direction == Direction::Convert ? "Konwersja pliku " : "Dekonwersja pliku ") + path +
            "\nZgoda na to ?";
        if (host.AskYesNo("UWAGA!", question, MessageIcon::Error)) {
          result = engine.ConvertFile(path, direction);
        } else {
          result.Outcome = FileOutcome::Declined;
          result.Path = path;
          host.FileFinished(result);
        }
      } else {
        result = engine.ConvertFile(path, direction);
      }
      Tally(result, summary);
      if (result.Outcome == FileOutcome::Converted) {
        ++progress.FilesConverted;
      } else {
        ++progress.FilesLeftAlone;
      }
      host.ReportTreeProgress(progress);
      host.ProcessEvents();
    }
  }
};

BatchSummary ConversionEngine::ConvertTree(Direction direction, const std::string& rootDirectory,
                                           const std::string& pattern) {
  TreeWalk walk{*this, host_, direction, TrimControl(pattern), {}, {}, {}};
  if (walk.pattern.empty()) return walk.summary;
  host_.SetWindowEnabled(false);
  walk.Walk(AbsolutePath(rootDirectory));
  host_.SetWindowEnabled(true);
  host_.Beep();
  return walk.summary;
}

BatchSummary ConversionEngine::ConvertDropped(const std::vector<std::string>& paths, int dropX,
                                              int dropY, const ClientRect& deconvertPicture) {
  const Direction direction =
      DropDeconverts(deconvertPicture, dropX, dropY) ? Direction::Deconvert : Direction::Convert;
  BatchSummary summary;
  for (const std::string& path : paths) {
    Tally(ConvertFile(AbsolutePath(path), direction), summary);
    host_.ProcessEvents();
  }
  host_.Beep();
  return summary;
}

}  // namespace verbena
