// Converting a file by a table that names its code pages: the bytes exactly as they are (line
// ends, byte 26 and all), every declaration of the source code page rewritten to the target and
// one added to a page that has none, and the characters converted by the table's pairs or, for a
// built-in table, by glibc's iconv. Streams in blocks, in memory bounded by the block size (and,
// for pairs that are not byte for byte, by the longest line).
#pragma once

#include <optional>
#include <string>

#include "engine/page_examination.h"
#include "tables/replace_file.h"
#include "tables/t_konv.h"

namespace verbena {

struct PagePlan {
  CodePage Source = CodePage::None, Target = CodePage::None;
  bool Html = false;              // rewrite the declarations of a page
  bool InsertDeclaration = true;  // and give one to a page that has none
  PageMarkup Markup;              // from the examination
  bool CopyOnly = false;          // the bytes as they are (a file left alone, copied to another folder)
};

// Writes the file open at `fd` (read from its start) converted by `table` in its current
// direction into `sink`. A character that the target can't hold, or a byte that is no character
// of the source, stops it with FileError::Kind::CantHold naming `path`, the line and the
// character.
std::optional<FileError> WritePage(int fd, const std::string& path, const T_KArr& table, const PagePlan& plan,
                                   FileSink& sink);

}  // namespace verbena
