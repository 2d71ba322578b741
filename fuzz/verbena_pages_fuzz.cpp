// A page's examination and the rewriting of its declarations on any bytes: fed in blocks of any
// size they find and write exactly what they do fed whole, and the rewritten page declares the
// target code page, only it, wherever it declares one of the three. The first input byte picks
// the block size and the direction; the rest is the page.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/declarations.h"
#include "engine/page_examination.h"

namespace {

using verbena::CodePage;

struct Rewritten {
  std::string bytes;
  verbena::Examination found;
};

Rewritten Run(std::string_view page, std::size_t block, CodePage from, CodePage to) {
  verbena::PageExaminer examiner(true);
  for (std::size_t i = 0; i < page.size(); i += block) examiner.Feed(page.substr(i, block));
  Rewritten r;
  r.found = examiner.Finish();
  verbena::DeclarationRewriter rewriter(from, to, r.found.Markup, [&](std::string_view b) { r.bytes += b; });
  for (std::size_t i = 0; i < page.size(); i += block) rewriter.Feed(page.substr(i, block));
  rewriter.Finish();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t block = 1 + data[0] % 61;
  constexpr CodePage kPages[] = {CodePage::Windows1250, CodePage::Iso88592, CodePage::Utf8};
  const CodePage from = kPages[(data[0] / 61) % 3], to = kPages[(data[0] / 183 + 1 + (data[0] / 61) % 3) % 3];
  const std::string_view page(reinterpret_cast<const char*>(data + 1), size - 1);

  const Rewritten whole = Run(page, page.size() + 1, from, to);
  const Rewritten parts = Run(page, block, from, to);
  if (parts.bytes != whole.bytes || parts.found.Content != whole.found.Content ||
      parts.found.Markup.InsertAt != whole.found.Markup.InsertAt ||
      parts.found.Markup.FirstCharset != whole.found.Markup.FirstCharset) {
    std::abort();
  }
  // Every declaration of a known code page in the result names the target, and there is one.
  verbena::MarkupScan scan;
  bool other = false, target = false;
  verbena::TagStream tags([](std::string_view) {}, [&](std::string_view tag, std::size_t offset) {
    scan.Tag(tag, offset);
    if (const auto span = verbena::DeclaredCharset(tag)) {
      const CodePage page = verbena::CodePageOfCharset(tag.substr(span->Offset, span->Length));
      other = other || (page != CodePage::None && page != to);
      target = target || page == to;
    }
  });
  tags.Feed(whole.bytes);
  tags.Finish();
  if (other || (!target && !scan.Result().Declares)) std::abort();
  return 0;
}
