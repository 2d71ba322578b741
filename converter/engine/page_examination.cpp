#include "engine/page_examination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "tables/replace_file.h"

namespace verbena {

namespace {

constexpr std::size_t kBlock = 1 << 18;

// Once this many bytes that are no UTF-8 outnumber its sequences four to one, the file is no
// UTF-8, damaged or not, whatever follows.
constexpr std::uint64_t kStraysSeen = 1024;
// Once the letters of one single-byte code page were met this often and none of the other's, the
// rest of a file can't make it UTF-8 or the other code page: a text file is read no further.
constexpr std::uint64_t kLettersSeen = 256;

}  // namespace

std::string_view HoldsText(Holds holds) {
  switch (holds) {
    case Holds::Ascii:
      return "ASCII";
    case Holds::Utf8:
      return "UTF-8";
    case Holds::Windows1250:
      return "Windows-1250";
    case Holds::Iso88592:
      return "ISO-8859-2";
    case Holds::Undecided:
      return "nierozstrzygnięte";
    case Holds::BrokenUtf8:
      return "uszkodzony UTF-8";
  }
  return "";
}

PageExaminer::PageExaminer(bool html) : html_(html) {
  if (html_) {
    tags_ = std::make_unique<TagStream>([](std::string_view) {},
                                        [this](std::string_view tag, std::size_t offset) { markup_.Tag(tag, offset); });
  }
}

PageExaminer::~PageExaminer() = default;

// The well-formed sequences of UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF),
// counted as they come, one block after another, together with the bytes above 127. Runs of
// ASCII are passed over eight bytes at a time.
void PageExaminer::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  if (!utf8Possible_) {
    CountHighBytes(p, n);
    if (tags_) tags_->Feed(bytes);
    return;
  }
  while (i < n) {
    if (awaited_ == 0) {
      while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) break;
        i += 8;
      }
      while (i < n && p[i] < 0x80) ++i;
      if (i == n) break;
    }
    const unsigned char b = p[i++];
    ++counts_[b];
    if (awaited_ > 0) {
      if (b >= low_ && b <= high_) {
        low_ = 0x80;
        high_ = 0xBF;
        if (--awaited_ == 0) ++sequences_;
        continue;
      }
      ++strays_;  // the sequence broke off; this byte starts afresh
      awaited_ = 0;
      low_ = 0x80;
      high_ = 0xBF;
      if (b < 0x80) continue;
    }
    if (b >= 0xC2 && b <= 0xDF) {
      awaited_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      awaited_ = 2;
      if (b == 0xE0) low_ = 0xA0;
      if (b == 0xED) high_ = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      awaited_ = 3;
      if (b == 0xF0) low_ = 0x90;
      if (b == 0xF4) high_ = 0x8F;
    } else if (b >= 0x80) {
      ++strays_;
    }
    if (strays_ >= kStraysSeen && sequences_ * 4 < strays_) {
      // No UTF-8 with a few faults: from here on only the letters are counted.
      utf8Possible_ = false;
      Decide();
      CountHighBytes(p + i, n - i);
      break;
    }
  }
  if (tags_) tags_->Feed(bytes);
}

// Called once it is plainly no UTF-8: the letters counted so far may already decide.
void PageExaminer::Decide() {
  if (utf8Possible_ || decided_) return;
  windowsLetters_ = WindowsLetters();
  isoLetters_ = IsoLetters();
  decided_ = (windowsLetters_ >= kLettersSeen && isoLetters_ == 0) || (isoLetters_ >= kLettersSeen && windowsLetters_ == 0);
}

// Windows-1250 puts its letters and punctuation in 0x80-0x9F (ś Ś ź Ź among them) and ą Ą at
// 0xB9 and 0xA5; ISO-8859-2 has ą Ą ś Ś ź Ź at 0xB1 0xA1 0xB6 0xA6 0xBC 0xAC.
std::uint64_t PageExaminer::WindowsLetters() const {
  std::uint64_t windows = counts_[0xB9] + counts_[0xA5];
  for (int b = 0x80; b <= 0x9F; ++b) windows += counts_[b];
  return windows;
}

std::uint64_t PageExaminer::IsoLetters() const {
  return counts_[0xB1] + counts_[0xA1] + counts_[0xB6] + counts_[0xA6] + counts_[0xBC] + counts_[0xAC];
}

// Counts the bytes above 127 until the letters decide. The decision is taken at the byte that
// makes it, so the counts, and with them the verdict, are the same however the page is cut into
// blocks.
void PageExaminer::CountHighBytes(const unsigned char* p, std::size_t n) {
  // Whether a byte is a letter of Windows-1250 or of ISO-8859-2 (as WindowsLetters and IsoLetters
  // count them).
  static constexpr auto kKind = [] {
    std::array<std::uint8_t, 256> kind{};  // 1 Windows-1250, 2 ISO-8859-2
    for (int b = 0x80; b <= 0x9F; ++b) kind[static_cast<std::size_t>(b)] = 1;
    kind[0xB9] = kind[0xA5] = 1;
    kind[0xB1] = kind[0xA1] = kind[0xB6] = kind[0xA6] = kind[0xBC] = kind[0xAC] = 2;
    return kind;
  }();
  auto count = [this](unsigned char b) {
    ++counts_[b];
    if (const std::uint8_t kind = kKind[b]) {
      (kind == 1 ? windowsLetters_ : isoLetters_) += 1;
      decided_ = (windowsLetters_ >= kLettersSeen && isoLetters_ == 0) ||
                 (isoLetters_ >= kLettersSeen && windowsLetters_ == 0);
    }
  };
  std::size_t i = 0;
#ifdef __SSE2__
  for (; i + 16 <= n && !decided_; i += 16) {
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
    while (mask && !decided_) {
      count(p[i + static_cast<std::size_t>(__builtin_ctz(mask))]);
      mask &= mask - 1;
    }
  }
#endif
  for (; i < n && !decided_; ++i) {
    if (p[i] >= 0x80) count(p[i]);
  }
}


Examination PageExaminer::Finish() {
  if (awaited_ > 0) ++strays_;  // cut short by the end of the file
  if (tags_) tags_->Finish();
  Examination e;
  e.Html = html_;
  if (html_) e.Markup = markup_.Result();
  std::uint64_t high = 0;
  for (int b = 128; b < 256; ++b) high += counts_[b];
  if (high == 0) {
    e.Content = Holds::Ascii;
  } else if (strays_ == 0 && utf8Possible_) {
    e.Content = Holds::Utf8;
  } else if (utf8Possible_ && sequences_ >= 4 * strays_) {
    // Text in a single-byte code page hardly ever forms UTF-8 sequences by chance.
    e.Content = Holds::BrokenUtf8;
  } else {
    const std::uint64_t windows = WindowsLetters(), iso = IsoLetters();
    e.Content = windows > iso ? Holds::Windows1250 : iso > windows ? Holds::Iso88592 : Holds::Undecided;
  }
  return e;
}

std::optional<Examination> ExamineFile(int fd, bool html) {
  PageExaminer examiner(html);
  std::string block(ReadBlockFor(fd, kBlock), '\0');
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(fd, block.data(), block.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    offset += got;
    examiner.Feed(std::string_view(block.data(), static_cast<std::size_t>(got)));
    if (examiner.Decided() && !html) break;
  }
  return examiner.Finish();
}

std::optional<Examination> ExamineFile(const std::string& path, bool html) {
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::optional<Examination> examination = ExamineFile(fd, html);
  const int error = errno;
  ::close(fd);
  errno = error;
  return examination;
}

Verdict Decide(const Examination& e, CodePage source, CodePage target, bool force) {
  auto leave = [](std::string reason) { return Verdict{false, std::move(reason)}; };
  const auto already = [&] { return leave("już w " + std::string(CodePageName(target))); };
  if (force || source == CodePage::None) return {};
  switch (e.Content) {
    case Holds::Utf8:
      if (target == CodePage::Utf8) return already();
      if (source != CodePage::Utf8) return leave("to jest UTF-8");
      return {};
    case Holds::Windows1250:
    case Holds::Iso88592: {
      const CodePage holds = e.Content == Holds::Windows1250 ? CodePage::Windows1250 : CodePage::Iso88592;
      if (source == CodePage::Utf8) return leave("to nie jest UTF-8, tylko " + std::string(CodePageName(holds)));
      if (holds == target) return already();
      // Read in the wrong code page, its letters would be lost.
      if (holds != source) {
        return leave("to jest " + std::string(CodePageName(holds)) + ", a tabela czyta " +
                     std::string(CodePageName(source)));
      }
      return {};
    }
    case Holds::BrokenUtf8:
      return leave(source == CodePage::Utf8 ? "to nie jest poprawny UTF-8" : "to jest UTF-8, choć z błędami");
    case Holds::Undecided:
    case Holds::Ascii:
      if (e.Content == Holds::Undecided && source == CodePage::Utf8) return leave("to nie jest UTF-8");
      // The bytes are the same in every code page: only a page's declaration can change.
      if (e.Content == Holds::Ascii && !e.Html) return leave("czysty ASCII, taki sam w każdym kodowaniu");
      if (!e.Html) return {};
      if (e.Markup.Declared == target) return already();
      // Its letters don't tell, so its declaration does: a page of the other code page is left
      // for a table that reads that one.
      if (e.Markup.Declared != CodePage::None && e.Markup.Declared != source) {
        return leave("deklaruje " + std::string(CodePageName(e.Markup.Declared)) + ", a tabela czyta " +
                     std::string(CodePageName(source)));
      }
      return {};
  }
  return {};
}

std::size_t ReadBlockFor(int fd, std::size_t most) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_size < 0) return most;
  return std::min<std::size_t>(most, static_cast<std::size_t>(st.st_size) + 1);
}

}  // namespace verbena
