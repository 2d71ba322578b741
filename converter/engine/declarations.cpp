/*
 * Cuts a streaming page into tags and text, learns from the tags which charset it declares, and
 * rewrites those declarations. TagStream is the cutter: it holds an unfinished tag back between
 * blocks, so a tag split over two Feed calls is still seen whole, and Finish must follow the last
 * Feed to let the rest out. MarkupScan works out from the tags where a missing declaration
 * belongs. DeclarationRewriter relies on that PageMarkup, so it has to be fed the same bytes from
 * the start of the page. Both recognise a declaration through DeclaredCharset.
 */
#include "engine/declarations.h"

#include <cstring>

namespace verbena {

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded to lower case, so `lowerPrefix` has to be lower case already.
bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (LowerAscii(text[i]) != lowerPrefix[i]) return false;
  }
  return true;
}

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
// A charset name ends at the first character outside this set, such as a quote, a space, ';' or
// '>'.
bool NameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == ':';
}

// A start tag of the element `lowerName` ("<meta ", "<meta>", "<meta/", ...).
bool IsElement(std::string_view tag, std::string_view lowerName) {
  // The size test leaves room for '<', the name and one byte more, so the read of `next` stays
  // inside the tag. That byte must end the name: "header" is not taken for "head", nor
  // "?xml-stylesheet" for "?xml".
  if (tag.size() < lowerName.size() + 2 || tag[0] != '<') return false;
  if (!StartsWithIgnoringCase(tag.substr(1), lowerName)) return false;
  const char next = tag[1 + lowerName.size()];
  return Space(next) || next == '>' || next == '/';
}

// After `key` (letters compared without case) at or behind `from`: spaces, '=', spaces, a quote
// perhaps, then a name. The span of that name.
std::optional<CharsetSpan> ValueAfter(std::string_view tag, std::string_view lowerKey) {
  for (std::size_t at = 0; at + lowerKey.size() <= tag.size(); ++at) {
    if (!StartsWithIgnoringCase(tag.substr(at), lowerKey)) continue;
    std::size_t i = at + lowerKey.size();
    while (i < tag.size() && Space(tag[i])) ++i;
    // The word can stand there without declaring anything, so the search goes on behind it: in
    // name=charset content="text/html; charset=utf-8" the first hit has no '=' after it and the
    // second yields utf-8.
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && Space(tag[i])) ++i;
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) ++i;
    std::size_t end = i;
    while (end < tag.size() && NameChar(tag[end])) ++end;
    if (end == i) continue;
    return CharsetSpan{i, end - i};
  }
  return std::nullopt;
}

}  // namespace

std::optional<CharsetSpan> DeclaredCharset(std::string_view tag) {
  if (IsElement(tag, "meta")) return ValueAfter(tag, "charset");
  if (IsElement(tag, "?xml")) return ValueAfter(tag, "encoding");
  return std::nullopt;
}

std::string DeclarationTag(CodePage page, bool xml) {
  return "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + std::string(CharsetName(page)) + "\"" +
         (xml ? " />" : ">");
}

// ---------------------------------------------------------------------------------------------
// TagStream

void TagStream::Feed(std::string_view bytes) {
  std::size_t i = 0;
  // offset_ moves on only when bytes go out. Those held in open_ are not counted yet, so offset_
  // is still the place of the '<' when tag_ is called.
  auto emitText = [this](std::string_view text) {
    if (text.empty()) return;
    text_(text);
    offset_ += text.size();
  };
  while (i < bytes.size()) {
    if (!inTag_) {
      const void* lt = std::memchr(bytes.data() + i, '<', bytes.size() - i);
      if (!lt) return emitText(bytes.substr(i));
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lt) - bytes.data());
      emitText(bytes.substr(i, at - i));
      inTag_ = true;
      open_.assign(1, '<');
      i = at + 1;
      continue;
    }
    std::size_t j = i;
    while (j < bytes.size() && bytes[j] != '>' && bytes[j] != '<') ++j;
    if (j == bytes.size()) {
      open_.append(bytes.substr(i));
      // A '<' that is never closed must not gather the rest of the file in memory: once over the
      // limit it goes out as text, and the search for a '<' starts anew.
      if (open_.size() > kLongestTag) {
        inTag_ = false;
        emitText(open_);
        open_.clear();
      }
      return;
    }
    inTag_ = false;
    if (bytes[j] == '>') {
      open_.append(bytes.substr(i, j + 1 - i));
      tag_(open_, offset_);
      offset_ += open_.size();
      i = j + 1;
    } else {
      // A second '<' before any '>': what came before it was no tag.
      open_.append(bytes.substr(i, j - i));
      emitText(open_);
      // i stays on the second '<', so the next round opens a tag there: "a < b <i>" gives the
      // texts "a " and "< b ", then the tag.
      i = j;
    }
    open_.clear();
  }
}

void TagStream::Finish() {
  if (!open_.empty()) text_(open_);
  offset_ += open_.size();
  open_.clear();
  inTag_ = false;
}

// ---------------------------------------------------------------------------------------------
// MarkupScan

void MarkupScan::Tag(std::string_view tag, std::size_t offset) {
  // Xml depends on the first tag alone; a prolog further on leaves it false.
  if (first_) {
    first_ = false;
    markup_.Xml = IsElement(tag, "?xml");
  }
  if (std::optional<CharsetSpan> charset = DeclaredCharset(tag)) {
    // The first declaration stands for the page, even when its charset maps to CodePage::None;
    // later ones change nothing.
    if (!markup_.Declares) {
      markup_.Declares = true;
      markup_.FirstCharset = std::string(tag.substr(charset->Offset, charset->Length));
      markup_.Declared = CodePageOfCharset(markup_.FirstCharset);
    }
  }
  const std::size_t end = offset + tag.size();
  if (!afterHead_ && IsElement(tag, "head") && end <= kDeclarationReach) afterHead_ = end;
  // A letter must follow the '<', which passes over doctype, comments, prolog and end tags.
  if (!firstElement_ && tag.size() > 1 && ((tag[1] >= 'a' && tag[1] <= 'z') || (tag[1] >= 'A' && tag[1] <= 'Z')) &&
      offset <= kDeclarationReach) {
    firstElement_ = offset;
  }
}

PageMarkup MarkupScan::Result() const {
  PageMarkup markup = markup_;
  markup.InsertAt = afterHead_ ? *afterHead_ : firstElement_ ? *firstElement_ : 0;
  return markup;
}

// ---------------------------------------------------------------------------------------------
// DeclarationRewriter

DeclarationRewriter::DeclarationRewriter(CodePage from, CodePage to, const PageMarkup& markup,
                                         std::function<void(std::string_view)> out)
    : from_(from),
      to_(to),
      markup_(markup),
      out_(std::move(out)),
      tags_([this](std::string_view text) { Text(text); },
            [this](std::string_view tag, std::size_t) {
              std::optional<CharsetSpan> charset = DeclaredCharset(tag);
              // The source's declarations, and any other of the code pages a table names: the
              // bytes were found to be in the source, whatever the page said.
              const CodePage declared =
                  charset ? CodePageOfCharset(tag.substr(charset->Offset, charset->Length)) : CodePage::None;
              // A tag that names `to` already, or a charset that maps to no known code page, goes
              // out unchanged.
              if (declared != CodePage::None && declared != to_) {
                rewritten_.assign(tag.substr(0, charset->Offset));
                rewritten_ += CharsetName(to_);
                rewritten_ += tag.substr(charset->Offset + charset->Length);
                // The tag is passed on as text: an insertion never falls inside a declaration, as
                // a page with one gets none.
                Text(rewritten_);
                written_ = written_ - rewritten_.size() + tag.size();  // counts the page's own bytes
                return;
              }
              Text(tag);
            }) {
  // For a page with a declaration the insertion counts as done from the start, so neither Text nor
  // Finish adds one.
  inserted_ = markup_.Declares;
}

void DeclarationRewriter::Text(std::string_view bytes) {
  // Until the insertion, written_ can't pass InsertAt, so the subtraction doesn't wrap. With
  // InsertAt 12, written_ 6 and a head tag of six bytes, `before` is 6 and the declaration follows
  // the tag. Either piece given to out_ may be empty.
  if (!inserted_ && written_ + bytes.size() >= markup_.InsertAt) {
    const std::size_t before = markup_.InsertAt - written_;
    out_(bytes.substr(0, before));
    out_(DeclarationTag(to_, markup_.Xml));
    inserted_ = true;
    out_(bytes.substr(before));
  } else {
    out_(bytes);
  }
  written_ += bytes.size();
}

void DeclarationRewriter::Feed(std::string_view bytes) { tags_.Feed(bytes); }

void DeclarationRewriter::Finish() {
  tags_.Finish();
  // An empty page never reaches Text and gets its declaration here.
  if (!inserted_) {
    out_(DeclarationTag(to_, markup_.Xml));
    inserted_ = true;
  }
}

}  // namespace verbena
