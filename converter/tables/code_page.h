// The code pages a table may name: the one it converts from and the one it converts to. Tables
// that name them get their files examined before converting and their charset declarations
// rewritten to follow the bytes; tables that name none convert as they always did.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verbena {

enum class CodePage { None, Windows1250, Iso88592, Utf8 };

// "Windows-1250", "ISO-8859-2", "UTF-8"; "" for None. Shown in the lists and kept in the store's
// code-page file.
std::string_view CodePageName(CodePage page);
// The charset name a declaration gives it: "windows-1250", "iso-8859-2", "utf-8"; "" for None.
std::string_view CharsetName(CodePage page);
// The name glibc's iconv knows it by: "CP1250", "ISO-8859-2", "UTF-8".
const char* IconvName(CodePage page);
// The code page of a name as CodePageName gives it (exact); none for anything else.
std::optional<CodePage> CodePageFromName(std::string_view name);
// The code page a declared charset names, letter case ignored ("windows-1250", "cp1250",
// "x-cp1250", "iso-8859-2", "iso8859-2", "iso_8859-2", "latin2", "l2", "utf-8", "utf8"); None for
// any other charset.
CodePage CodePageOfCharset(std::string_view charset);
// A code page of one byte per character.
inline bool SingleByte(CodePage page) { return page == CodePage::Windows1250 || page == CodePage::Iso88592; }

}  // namespace verbena
