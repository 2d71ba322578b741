// Writing a converted file: its lines with their ends, the marker line on top of an HTML file,
// through the program's one file writer (ReplaceFile).
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/byte_lookup.h"
#include "engine/line_end.h"
#include "tables/replace_file.h"

namespace verbena {

// The line put on top of every converted HTML file; the same in every run.
const std::string& MarkerLine();

// What each byte becomes on the way out: one byte each (a byte map) or a text each.
class ByteTexts {
 public:
  explicit ByteTexts(const std::array<unsigned char, 256>& map);
  explicit ByteTexts(const std::array<std::string, 256>& images);
  // Every byte becomes one byte: map()[byte].
  bool Single() const { return longest_ == 1 && allSingle_; }
  // What `byte` becomes.
  std::string_view Text(unsigned char byte) const {
    return single_[byte] ? std::string_view(reinterpret_cast<const char*>(&map_[byte]), 1) : images_[byte];
  }
  // Some byte becomes no text at all.
  bool Shrinks() const { return shrinks_; }
  const std::array<unsigned char, 256>& map() const { return map_; }
  // Writes the texts of `in` at `out` (room for Room(in.size()) bytes); with `crlf`, a CR that no
  // LF follows gets one (the last byte's CR counts as such). Returns the bytes written.
  std::size_t Convert(std::string_view in, bool crlf, char* out) const;
  std::size_t Room(std::size_t size) const { return size * std::max<std::size_t>(2, longest_) + ByteExpander::kRoom; }
  // How many bytes to convert at a time, so that their room stays within about 1 MiB.
  std::size_t Piece() const { return std::max<std::size_t>(1, (std::size_t{1} << 20) / std::max<std::size_t>(2, longest_)); }

 private:
  std::array<unsigned char, 256> map_{};
  std::array<bool, 256> single_{};
  std::array<std::string, 256> images_;
  std::optional<ByteExpander> expander_;  // texts no longer than its slots
  std::size_t longest_ = 1;
  bool allSingle_ = true;
  bool shrinks_ = false;
};

// The lines of one file on their way to the new file.
class TextOutput {
 public:
  // An HTML file (hasHtmlLine) gets the marker line at once.
  TextOutput(FileSink& sink, bool hasHtmlLine, LineEnd ends);
  // One line and its end; in an HTML file a copy of the marker line is left out, so that a file
  // converted twice carries one, at the top.
  void Put(std::string_view line);
  // Whole lines as read (each with its line end, the last one's CR possibly bare), each byte
  // turned into its text (which leaves CR and LF as they are), each line end written as the file's line end: what Put would write
  // for each line converted byte by byte. Not for an HTML file.
  void PutMapped(std::string_view lines, const ByteTexts& texts);
  // The same for the start of a line that goes on (no line end in it).
  void PutMappedPart(std::string_view part, const ByteTexts& texts);
  // One whole line as read, with its line end, converted as PutMapped converts it; in an HTML file
  // a line that becomes the marker line is left out, as Put leaves it out. For lines no longer
  // than MarkerLine() and its line end; a longer one can't become it unless some byte's text is
  // empty (ByteTexts::Shrinks).
  void PutMappedLine(std::string_view line, const ByteTexts& texts);
  bool Html() const { return html_; }
  // Drops what was written, to write the file anew (from the marker line of an HTML file on);
  // false when that fails.
  bool Restart();

 private:
  FileSink& sink_;
  bool html_;
  std::string_view end_;
};

// How a converted file replaces `target` (ReplaceFile): with `backupOf`, that file is first moved
// to the first free name of BackupNameInSequence, so that a backup never replaces another file
// (Replaced::Backup tells the name taken).
ReplaceOptions TextFileOptions(const std::string& backupOf);
// The contents of a text file: `write` puts its lines through a TextOutput.
ContentWriter TextFileWriter(bool hasHtmlLine, LineEnd ends,
                             std::function<std::optional<FileError>(TextOutput&)> write);

// The lines, each followed by its line end (CR LF unless `ends` says LF), with the marker line on
// top when hasHtmlLine (and any other copy of it left out), in the place of `target` as
// TextFileOptions says. Returns an empty text on success, otherwise the reason (UTF-8); on
// failure `target` and `backupOf` are unchanged.
std::string SaveTextFile(const std::vector<std::string>& lines, const std::string& target, bool hasHtmlLine,
                         const std::string& backupOf = {}, LineEnd ends = LineEnd::CrLf);

}  // namespace verbena
