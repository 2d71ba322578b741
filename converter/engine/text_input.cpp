#include "engine/text_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/file_names.h"
#include "tables/replace_file.h"
#include "tables/t_konv.h"

namespace verbena {

namespace {

// Converting leaves this out (letters a-z compared as capitals).
constexpr std::string_view kCharsetMarker1250 = "\"text/html; charset=windows-1250\"";
constexpr std::size_t kBlock = 1 << 18;

// How often `byte` stands in [data, data + size).
std::size_t CountByte(const char* data, std::size_t size, char byte) {
  std::size_t count = 0, i = 0;
#ifdef __SSE2__
  const __m128i wanted = _mm_set1_epi8(byte);
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    count += static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)))));
  }
#endif
  for (; i < size; ++i) count += data[i] == byte;
  return count;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

const std::string& UpperMarker() {
  static const std::string upper = [] {
    std::string m(kCharsetMarker1250);
    for (char& c : m) c = UpperAscii(c);
    return m;
  }();
  return upper;
}

// Where a text that holds no letters a-z stands in `line` with its letters a-z taken as capitals.
std::size_t FindIgnoringCase(std::string_view line, std::string_view upperNeedle) {
  const char first = upperNeedle[0];  // not a letter: found with memchr
  std::size_t from = 0;
  while (line.size() >= upperNeedle.size() && line.size() - from >= upperNeedle.size()) {
    const void* hit = std::memchr(line.data() + from, first, line.size() - from - upperNeedle.size() + 1);
    if (!hit) return std::string_view::npos;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - line.data());
    std::size_t j = 1;
    while (j < upperNeedle.size() && UpperAscii(line[at + j]) == upperNeedle[j]) ++j;
    if (j == upperNeedle.size()) return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

bool Blank(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) > 32) return false;
  }
  return true;
}

}  // namespace

// Sixteen places at a time are tested for its first and its last byte before the rest is compared.
std::size_t FindDeclarationEnd(const char* data, std::size_t size) {
  constexpr std::size_t k = kDeclarationEnd.size();
  if (size < k) return std::string_view::npos;
  std::size_t i = 0;
#ifdef __SSE2__
  const __m128i first = _mm_set1_epi8(kDeclarationEnd.front());
  const __m128i last = _mm_set1_epi8(kDeclarationEnd.back());
  for (; i + 16 + k - 1 <= size; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + k - 1));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    while (mask) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (std::memcmp(data + at, kDeclarationEnd.data(), k) == 0) return at;
      mask &= mask - 1;
    }
  }
#endif
  const void* hit = ::memmem(data + i, size - i, kDeclarationEnd.data(), k);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : std::string_view::npos;
}

TextInput::TextInput(const std::string& path) : html_(IsHtmlName(path)) {
  Open(path);
  if (ok()) FindLineEnd();
}

TextInput::~TextInput() {
  if (fd_ >= 0) ::close(fd_);
}

void TextInput::Fail(LoadError error, std::string detail) {
  failed_ = true;
  failure_.Error = error;
  failure_.Detail = std::move(detail);
}

void TextInput::Open(const std::string& path) {
  // A pipe or a device could block the reading or never end: only a regular file is opened.
  fd_ = OpenRegularFile(path, O_RDONLY);
  if (fd_ < 0) {
    Fail(errno == ENOENT || errno == ENOTDIR ? LoadError::Missing : LoadError::Unreadable, ErrorText(errno));
    return;
  }
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Fail(LoadError::Unreadable, ErrorText(errno));
  opened_ = st;
  if (st.st_size > 32) {
    unsigned char head[33];
    std::size_t got = 0;
    while (got < sizeof head) {
      const ssize_t n = ::pread(fd_, head + got, sizeof head - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Fail(LoadError::Unreadable, ErrorText(errno));
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    for (std::size_t i = 0; i < got; ++i) {
      if (head[i] < 32 && head[i] != 9 && head[i] != 10 && head[i] != 13) return Fail(LoadError::NotText, {});
    }
  }
}

// A file with line feeds but without a carriage return before its end (or its byte 26) has LF
// line ends; one with neither keeps the CR LF of every other file.
bool TextInput::FindLineEnd() {
  // Only the bytes read are ever looked at, so the block is not cleared first.
  const std::size_t size = ReadSize(0);
  const auto block = std::make_unique_for_overwrite<char[]>(size);
  bool lineFeed = false;
  for (off_t offset = 0;;) {
    ssize_t n;
    do {
      n = ::pread(fd_, block.get(), size, offset);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      Fail(LoadError::Unreadable, ErrorText(errno));
      return false;
    }
    const std::string_view got(block.get(), static_cast<std::size_t>(n));
    const std::size_t cr = got.find('\r');
    const std::size_t eof = got.find('\x1A');
    if (cr != std::string_view::npos && (eof == std::string_view::npos || cr < eof)) {
      ends_ = LineEnd::CrLf;
      return true;
    }
    const std::size_t lf = got.find('\n');
    lineFeed = lineFeed || (lf != std::string_view::npos && (eof == std::string_view::npos || lf < eof));
    if (n == 0 || eof != std::string_view::npos) {
      ends_ = lineFeed ? LineEnd::Lf : LineEnd::CrLf;
      return true;
    }
    offset += n;
  }
}

bool TextInput::Unchanged(const std::string& path) const {
  struct stat now, named;
  if (fd_ < 0 || ::fstat(fd_, &now) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return now.st_size == opened_.st_size && now.st_mtim.tv_sec == opened_.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == opened_.st_mtim.tv_nsec && named.st_dev == opened_.st_dev &&
         named.st_ino == opened_.st_ino;
}

void TextInput::Take(std::string_view line, const std::function<void(std::string_view)>& take) {
  if (html_ && !hasHtmlLine_ && EqualsIgnoreCase1250(line, "<html>")) hasHtmlLine_ = true;
  std::size_t at = FindIgnoringCase(line, UpperMarker());
  if (at == std::string_view::npos) return take(line);
  // Each element declaring the charset goes, from its '<' to its '>'; the line goes whole when
  // nothing but blanks would stay or an element does not begin and end on it.
  kept_.assign(line);
  do {
    const std::size_t open = kept_.rfind('<', at);
    const std::size_t close = kept_.find('>', at + UpperMarker().size());
    if (open == std::string::npos || close == std::string::npos) return;
    kept_.erase(open, close - open + 1);
    at = FindIgnoringCase(kept_, UpperMarker());
  } while (at != std::string_view::npos);
  if (Blank(kept_)) return;
  take(kept_);
}

bool TextInput::ForEachLine(const std::function<void(std::string_view)>& take) {
  if (failed_) return false;
  hasHtmlLine_ = false;
  const char endChar = ends_ == LineEnd::CrLf ? '\r' : '\n';
  buffer_.clear();
  std::size_t pos = 0;  // start of the current line in buffer_
  bool end = false;     // no more bytes: the end of the file or a byte 26
  off_t offset = 0;
  std::size_t scanned = 0;  // bytes from pos on known to hold no line end
  for (;;) {
    const void* hit = std::memchr(buffer_.data() + pos + scanned, endChar, buffer_.size() - pos - scanned);
    // A CR as the last byte read may have its LF in the next block.
    if (hit && (static_cast<const char*>(hit) + 1 < buffer_.data() + buffer_.size() || end || ends_ == LineEnd::Lf)) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - buffer_.data());
      Take(std::string_view(buffer_).substr(pos, at - pos), take);
      pos = at + 1;
      if (ends_ == LineEnd::CrLf && pos < buffer_.size() && buffer_[pos] == '\n') ++pos;
      scanned = 0;
      continue;
    }
    if (end) {
      if (pos < buffer_.size()) Take(std::string_view(buffer_).substr(pos), take);
      return true;
    }
    scanned =
        hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - buffer_.data()) - pos : buffer_.size() - pos;
    // Keep the unfinished line, read the next block behind it.
    buffer_.erase(0, pos);
    pos = 0;
    if (!ReadBlock(offset, end)) return false;
  }
}

bool TextInput::ForEachLineBeginningWith(char first, const std::function<void(std::size_t, std::string_view)>& take,
                                         std::size_t& others) {
  others = 0;
  if (failed_) return false;
  hasHtmlLine_ = false;
  const bool crlf = ends_ == LineEnd::CrLf;
  const char endChar = crlf ? '\r' : '\n';
  auto given = [&](std::string_view line) {
    if (!line.empty() && line[0] == first) {
      take(others, line);
      others = 0;
    } else {
      ++others;
    }
  };
  auto count = [&](std::size_t from, std::size_t to) {
    others += CountByte(buffer_.data() + from, to - from, endChar);
  };
  // The whole lines of [from, to): counted, and those that may matter taken one by one.
  auto lines = [&](std::size_t from, std::size_t to) {
    const char* const data = buffer_.data();
    std::size_t p = from;
    std::size_t declaration = std::string::npos;  // where the next declaration ends, once searched
    while (p < to) {
      std::size_t next = to;  // the next line that begins with `first`
      for (std::size_t q = p; q < to;) {
        const void* hit = std::memchr(data + q, first, to - q);
        if (!hit) break;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        const bool lineStart = at == p || (crlf ? data[at - 1] == '\r' ||
                                                      (data[at - 1] == '\n' && at - 1 > p && data[at - 2] == '\r')
                                                : data[at - 1] == '\n');
        if (lineStart) {
          next = at;
          break;
        }
        q = at + 1;
      }
      if (declaration == std::string::npos || declaration < p) {
        const std::size_t found = FindDeclarationEnd(data + p, to - p);
        declaration = found == std::string::npos ? to : p + found;
      }
      if (declaration < next) {
        // The line that holds it.
        std::size_t start = p;
        if (const void* before = ::memrchr(data + p, endChar, declaration - p)) {
          start = static_cast<std::size_t>(static_cast<const char*>(before) - data) + 1;
          if (crlf && data[start] == '\n') ++start;
        }
        next = std::min(next, start);
      }
      if (next >= to) {
        count(p, to);
        return;
      }
      count(p, next);
      const std::size_t lineEnd =
          static_cast<std::size_t>(static_cast<const char*>(std::memchr(data + next, endChar, to - next)) - data);
      Take(std::string_view(buffer_).substr(next, lineEnd - next), given);
      p = lineEnd + 1;
      if (crlf && p < to && data[p] == '\n') ++p;
    }
  };
  buffer_.clear();
  std::size_t pos = 0;  // start of the current line in buffer_
  bool end = false;
  off_t offset = 0;
  for (;;) {
    if (!ReadBlock(offset, end)) return false;
    // The whole lines held; a CR as the last byte read may have its LF in the next block.
    std::size_t limit = buffer_.size();
    if (crlf && !end && limit > pos && buffer_[limit - 1] == '\r') --limit;
    if (const void* last = limit > pos ? ::memrchr(buffer_.data() + pos, endChar, limit - pos) : nullptr) {
      std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(last) - buffer_.data()) + 1;
      if (crlf && stop < buffer_.size() && buffer_[stop] == '\n') ++stop;
      lines(pos, stop);
      pos = stop;
    }
    if (end) {
      if (pos < buffer_.size()) Take(std::string_view(buffer_).substr(pos), given);
      return true;
    }
    buffer_.erase(0, pos);
    pos = 0;
  }
}

// How much one read asks for: a block, or less for a file whose rest is smaller (one byte more
// than the rest, so that the read that finds the end is the same one), so that a small file never
// costs a whole block of memory to clear.
std::size_t TextInput::ReadSize(off_t offset) const {
  const off_t rest = opened_.st_size > offset ? opened_.st_size - offset : 0;
  return static_cast<std::size_t>(std::clamp<off_t>(rest + 1, 4096, static_cast<off_t>(kBlock)));
}

bool TextInput::ReadBlock(off_t& offset, bool& end) {
  const std::size_t old = buffer_.size();
  const std::size_t size = ReadSize(offset);
  buffer_.resize(old + size);
  ssize_t n;
  do {
    n = ::pread(fd_, buffer_.data() + old, size, offset);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    buffer_.resize(old);
    Fail(LoadError::Unreadable, ErrorText(errno));
    return false;
  }
  buffer_.resize(old + static_cast<std::size_t>(n));
  offset += n;
  if (n == 0) end = true;
  if (const void* eof = std::memchr(buffer_.data() + old, '\x1A', static_cast<std::size_t>(n))) {
    buffer_.resize(static_cast<std::size_t>(static_cast<const char*>(eof) - buffer_.data()));
    end = true;
  }
  return true;
}

void TextInput::StartBlocks() {
  // Whether there is a "<html>" line stays as the last reading by lines found it: the blocks do
  // not look at every line.
  buffer_.clear();
  blockOffset_ = 0;
}

LoadResult LoadTextFile(const std::string& path) {
  TextInput input(path);
  TextFile file;
  if (!input.ForEachLine([&](std::string_view line) { file.Lines.emplace_back(line); })) {
    return input.failure();
  }
  file.HasHtmlLine = input.HasHtmlLine();
  file.Ends = input.Ends();
  LoadResult result;
  result.File = std::move(file);
  return result;
}

}  // namespace verbena
