/*
 * Translates between CodePage values and their names: one spelling to show and store, one for
 * charset declarations, one for iconv. On the way back, CodePageFromName accepts just the exact
 * shown spelling, whereas CodePageOfCharset matches a list of aliases in any letter case.
 */
#include "tables/code_page.h"

#include <array>

namespace verbena {

std::string_view CodePageName(CodePage page) {
  switch (page) {
    case CodePage::Windows1250:
      return "Windows-1250";
    case CodePage::Iso88592:
      return "ISO-8859-2";
    case CodePage::Utf8:
      return "UTF-8";
    case CodePage::None:
      break;
  }
  return "";
}

std::string_view CharsetName(CodePage page) {
  switch (page) {
    case CodePage::Windows1250:
      return "windows-1250";
    case CodePage::Iso88592:
      return "iso-8859-2";
    case CodePage::Utf8:
      return "utf-8";
    case CodePage::None:
      break;
  }
  return "";
}

// None gives an empty name, which glibc's iconv_open reads as the locale's charset, so None must
// be ruled out before opening a converter.
const char* IconvName(CodePage page) {
  switch (page) {
    case CodePage::Windows1250:
      return "CP1250";
    case CodePage::Iso88592:
      return "ISO-8859-2";
    case CodePage::Utf8:
      return "UTF-8";
    case CodePage::None:
      break;
  }
  return "";
}

std::optional<CodePage> CodePageFromName(std::string_view name) {
  // None isn't in this list, so an empty name gives no value rather than None; a new code page has
  // to be added here too.
  for (CodePage page : {CodePage::Windows1250, CodePage::Iso88592, CodePage::Utf8}) {
    if (name == CodePageName(page)) return page;
  }
  return std::nullopt;
}

CodePage CodePageOfCharset(std::string_view charset) {
  std::string lower(charset);
  // Lowers A to Z alone, whatever the locale: "Latin2" becomes "latin2" and gives Iso88592. The
  // aliases below must therefore be in lower case.
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  struct Alias {
    std::string_view name;
    CodePage page;
  };
  static constexpr std::array<Alias, 12> kAliases{{
      {"windows-1250", CodePage::Windows1250},
      {"cp1250", CodePage::Windows1250},
      {"x-cp1250", CodePage::Windows1250},
      {"cp-1250", CodePage::Windows1250},
      {"iso-8859-2", CodePage::Iso88592},
      {"iso8859-2", CodePage::Iso88592},
      {"iso_8859-2", CodePage::Iso88592},
      {"latin2", CodePage::Iso88592},
      {"l2", CodePage::Iso88592},
      {"iso-ir-101", CodePage::Iso88592},
      {"utf-8", CodePage::Utf8},
      {"utf8", CodePage::Utf8},
  }};
  for (const Alias& a : kAliases) {
    if (lower == a.name) return a.page;
  }
  return CodePage::None;
}

}  // namespace verbena
