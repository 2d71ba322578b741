// Charset declarations of HTML pages: <meta http-equiv="Content-Type" content="...; charset=X">,
// <meta charset=X> and the XML prolog's encoding="X", in any letter case and quoting. Found and
// rewritten tag by tag while a file streams past, so that a page's declaration always names the
// code page its bytes are in.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tables/code_page.h"

namespace verbena {

// Where the charset name stands inside one tag (from its '<' to its '>').
struct CharsetSpan {
  std::size_t Offset = 0;
  std::size_t Length = 0;
};
// The charset name of a tag that declares one: a meta element with "charset" and '=' (inside
// its content attribute or as an attribute of its own), or an XML prolog with "encoding" and '='.
// None for every other tag.
std::optional<CharsetSpan> DeclaredCharset(std::string_view tag);

// A declaration of a page that has none, for the code page `page`; XHTML style (" />") when
// `xml`.
std::string DeclarationTag(CodePage page, bool xml);

// A page, as it streams past, cut into tags and the text between them. Tags longer than
// kLongestTag are passed on as text (no declaration is that long).
class TagStream {
 public:
  static constexpr std::size_t kLongestTag = 4096;
  // `text` hears the bytes outside tags, `tag` each whole tag with the offset of its '<'; both
  // in file order, every byte exactly once.
  TagStream(std::function<void(std::string_view)> text, std::function<void(std::string_view, std::size_t)> tag)
      : text_(std::move(text)), tag_(std::move(tag)) {}
  void Feed(std::string_view bytes);
  // The end of the file: a tag left open goes out as text.
  void Finish();

 private:
  std::function<void(std::string_view)> text_;
  std::function<void(std::string_view, std::size_t)> tag_;
  std::string open_;  // an unfinished tag, from its '<'
  bool inTag_ = false;
  std::size_t offset_ = 0;  // of the next byte fed
};

// What the examination learns of a page's markup.
struct PageMarkup {
  bool Declares = false;               // some tag declares a charset
  std::string FirstCharset;            // the first declared charset, as written
  CodePage Declared = CodePage::None;  // its code page (None for another charset)
  bool Xml = false;                    // begins with an XML prolog
  // Where a declaration goes into a page that has none: right after the <head> start tag, or,
  // with no head within the first 1,024 bytes, before the first element; the start of the file
  // when neither lies within them.
  std::size_t InsertAt = 0;
};

// Learns PageMarkup from the tags of a page.
class MarkupScan {
 public:
  static constexpr std::size_t kDeclarationReach = 1024;
  void Tag(std::string_view tag, std::size_t offset);
  PageMarkup Result() const;

 private:
  PageMarkup markup_;
  std::optional<std::size_t> afterHead_, firstElement_;
  bool first_ = true;
};

// Rewrites a page as it streams: every declaration of `from` names `to` instead (only the name
// changes; a declaration of the third code page too, as the page was found to be in `from`), and
// a page without any declaration gets DeclarationTag(to) at markup.InsertAt.
class DeclarationRewriter {
 public:
  DeclarationRewriter(CodePage from, CodePage to, const PageMarkup& markup, std::function<void(std::string_view)> out);
  void Feed(std::string_view bytes);
  void Finish();

 private:
  void Text(std::string_view bytes);
  CodePage from_, to_;
  PageMarkup markup_;
  std::function<void(std::string_view)> out_;
  TagStream tags_;
  std::size_t written_ = 0;  // bytes of the page passed on
  bool inserted_ = false;
  std::string rewritten_;
};

}  // namespace verbena
