// What a file already holds, looked at before a table that names its code pages converts it, so
// that no page is converted twice: valid UTF-8, Windows-1250 or ISO-8859-2 (told apart by the
// Polish letters whose bytes differ and by the bytes 0x80-0x9F, which ISO-8859-2 never uses for
// text), plain ASCII, or undecided; and what its markup declares.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/declarations.h"
#include "tables/code_page.h"

namespace verbena {

enum class Holds {
  Ascii,        // no byte above 127
  Utf8,         // valid UTF-8 with bytes above 127
  Windows1250,  // by its letters
  Iso88592,     // by its letters
  Undecided,    // single bytes above 127 that both code pages read alike
  BrokenUtf8,   // mostly UTF-8, with some bytes that are no UTF-8 (a damaged or mixed file)
};

struct Examination {
  Holds Content = Holds::Ascii;
  bool Html = false;  // an ".htm"/".html" file, whose markup was looked at
  PageMarkup Markup;
};

// "ASCII", "UTF-8", "Windows-1250", "ISO-8859-2", "nierozstrzygnięte", "uszkodzony UTF-8" (UTF-8).
std::string_view HoldsText(Holds holds);

// Examines a file as its bytes stream past.
class PageExaminer {
 public:
  explicit PageExaminer(bool html);
  ~PageExaminer();
  PageExaminer(const PageExaminer&) = delete;
  PageExaminer& operator=(const PageExaminer&) = delete;
  void Feed(std::string_view bytes);
  // What the file holds is plain already: the rest of it needs reading for its markup only.
  bool Decided() const { return decided_; }
  Examination Finish();

 private:
  bool html_;
  std::array<std::uint64_t, 256> counts_{};  // of the bytes above 127
  // UTF-8: whole sequences of two to four bytes met, bytes that are no UTF-8, and the sequence
  // under way (its continuation bytes still to come, and the range the next one must lie in).
  std::uint64_t sequences_ = 0, strays_ = 0;
  int awaited_ = 0;
  unsigned char low_ = 0x80, high_ = 0xBF;
  bool utf8Possible_ = true;  // false once it is plainly no UTF-8
  bool decided_ = false;
  // The letters of each single-byte page counted so far (kept from the moment it is plainly no
  // UTF-8, when the letters start to decide).
  std::uint64_t windowsLetters_ = 0, isoLetters_ = 0;
  void Decide();
  std::uint64_t WindowsLetters() const;
  std::uint64_t IsoLetters() const;
  void CountHighBytes(const unsigned char* bytes, std::size_t size);
  MarkupScan markup_;
  std::unique_ptr<TagStream> tags_;
};

// Examines the file at `path` (read from its start in blocks); none, with errno, when it can't
// be read.
std::optional<Examination> ExamineFile(const std::string& path, bool html);
// The same for a file open at `fd` (read from its start, where it stands is not moved).
std::optional<Examination> ExamineFile(int fd, bool html);

// What converting with a table from `source` to `target` does to a file so examined.
struct Verdict {
  bool Convert = true;
  std::string Reason;  // why it is left alone (UTF-8, Polish): "już w ISO-8859-2", "to jest UTF-8"
};
// Left alone: a file already in `target` (by its letters, or, when its letters don't tell, by its
// declaration), a UTF-8 file for a single-byte `source`, a file that is no UTF-8 for a UTF-8
// `source`, a file whose letters are of the other single-byte code page than `source`, and a text
// file of plain ASCII (the same in every code page). `force` converts all.
Verdict Decide(const Examination& examination, CodePage source, CodePage target, bool force);

// The size of block to read the open file in: its size and one byte more (to meet its end), at
// most `most`, so that a tree of small files is not paid for in fresh pages; `most` when its size
// is unknown.
std::size_t ReadBlockFor(int fd, std::size_t most);

}  // namespace verbena
