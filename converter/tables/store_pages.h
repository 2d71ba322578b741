// The code pages of the tables, kept beside the table store in a small text file of our own, so
// that the store keeps exactly its layout (other copies of the program and old stores read it as
// before). The file is "<store>.kodowania":
//   Verbena code pages 1
//   <id> TAB <pairs fingerprint> TAB <from code page> TAB <to code page>     one line per table
// A table's line is found by its id and the fingerprint of its pairs, or, for a copy made where
// the file was not kept (another program, an import), by the fingerprint alone: a renamed table
// keeps its code pages, a copy has them too, and a table whose pairs someone else changed loses
// them (it then converts as any table without code pages).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tables/replace_file.h"
#include "tables/t_konv.h"

namespace verbena {

inline constexpr const char* kCodePagesSuffix = ".kodowania";
// At most this many bytes are read from a code-page file; anything longer is no file of ours.
inline constexpr std::size_t kMaxCodePagesFile = 1 << 20;

// "<store>.kodowania" beside the store.
std::string CodePagesPath(const std::string& storePath);
// FNV-1a over the table's pairs (each text with its length), as 16 hex digits.
std::string PairsFingerprint(const T_KArr& table);

// Gives the tables of `set` the code pages that the file beside `storePath` names for them. A
// missing file names none. Only a regular file is read, at most kMaxCodePagesFile bytes; lines
// that are not as written here are passed over. Returns what was wrong with the file (UTF-8),
// empty when nothing was.
std::string ReadCodePages(const std::string& storePath, T_Konv& set);
// Writes the code pages of the stored tables beside `storeTarget` (through ReplaceFile). When no
// table names any and there is no such file, nothing is written.
std::optional<FileError> SaveCodePages(const std::string& storeTarget, const T_Konv& set);

}  // namespace verbena
