// Reading a file to convert: the text check, lines and their ends, byte 26, the "<html>" line and
// the Windows-1250 charset declaration that converting leaves out.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_end.h"

namespace verbena {

// The end of the Windows-1250 charset declaration that converting leaves out: no letters, so found
// by an exact search; a line that holds it is looked at as a whole.
inline constexpr std::string_view kDeclarationEnd = "-1250\"";
// Where kDeclarationEnd first stands in [data, data + size); npos when nowhere.
std::size_t FindDeclarationEnd(const char* data, std::size_t size);

// One file as lines: each without its line end. HasHtmlLine: an ".htm"/".html" file holding a
// line that is exactly "<html>" (letter case ignored).
struct TextFile {
  std::vector<std::string> Lines;
  bool HasHtmlLine = false;
  LineEnd Ends = LineEnd::CrLf;
};

enum class LoadError { Missing, NotText, Unreadable };
struct LoadResult {
  std::optional<TextFile> File;  // none when the file is left alone
  LoadError Error = LoadError::Missing;
  std::string Detail;  // UTF-8 reason for Unreadable
};

// Reads a file as lines (see LineEnd); reading stops at the first byte 26. The Windows-1250
// charset declaration ("text/html; charset=windows-1250" in quotation marks, letters in any case)
// is left out: the element that holds it, from its '<' to its '>', when the line holds more than
// that element; the whole line otherwise. Files longer than 32 bytes must be text in their first
// 33 bytes. Only regular files are read (a pipe or a device is Unreadable).
LoadResult LoadTextFile(const std::string& path);

// An open file to convert, checked and read as LoadTextFile reads it, as often as needed, without
// holding all its lines.
class TextInput {
 public:
  explicit TextInput(const std::string& path);
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  bool ok() const { return !failed_; }
  const LoadResult& failure() const { return failure_; }
  bool HasHtmlLine() const { return hasHtmlLine_; }
  // The open file, for readers that read it their own way (from its start, by pread).
  int Descriptor() const { return fd_; }
  LineEnd Ends() const { return ends_; }

  // True while `path` still names the file that was opened and that file is as it was then (same
  // size and time of change): nobody wrote it or saved another file under its name meanwhile.
  bool Unchanged(const std::string& path) const;
  // Gives back the memory of the reading; the file stays open for Unchanged.
  void DropBuffer() {
    std::string().swap(buffer_);
    std::string().swap(kept_);
  }

  // Reads the file from its start and calls `take` for each line as LoadTextFile keeps it; notes
  // whether an ".htm"/".html" file has a "<html>" line. A line's view lasts until the next line.
  // False, with failure() set, when reading fails.
  bool ForEachLine(const std::function<void(std::string_view)>& take);

  // As ForEachLine, for a reader that looks only at the lines beginning with `first` (as kept):
  // `take` hears each of them and how many other lines came since the one before; `others` ends
  // as the number of other lines behind the last. Only the lines that begin with `first` or hold
  // the charset declaration are looked at one by one.
  bool ForEachLineBeginningWith(char first, const std::function<void(std::size_t, std::string_view)>& take,
                                std::size_t& others);

  // Block by block, for a step that works on the bytes as read (block_conversion.h): StartBlocks
  // reads from the start again with nothing held; ReadNextBlock appends the next block to Held()
  // (end set at the end of the file or its byte 26; false, with failure() set, when reading
  // fails); the step takes what it has dealt with out of Held() itself.
  void StartBlocks();
  bool ReadNextBlock(bool& end) { return ReadBlock(blockOffset_, end); }
  std::string& Held() { return buffer_; }
  // A line as ForEachLine gives it to `take`: the "<html>" line noted, the charset declaration
  // left out (the line not given at all when nothing else stays).
  void TakeLine(std::string_view line, const std::function<void(std::string_view)>& take) { Take(line, take); }

 private:
  bool ReadBlock(off_t& offset, bool& end);
  std::size_t ReadSize(off_t offset) const;
  void Open(const std::string& path);
  bool FindLineEnd();
  void Take(std::string_view line, const std::function<void(std::string_view)>& take);
  void Fail(LoadError error, std::string detail);

  bool html_;
  bool hasHtmlLine_ = false;
  bool failed_ = false;
  LineEnd ends_ = LineEnd::CrLf;
  LoadResult failure_;
  int fd_ = -1;
  struct stat opened_ {};
  std::string buffer_;
  off_t blockOffset_ = 0;
  std::string kept_;  // a line with the charset declaration cut out
};

}  // namespace verbena
