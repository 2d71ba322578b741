/*
 * Works on names as text, except when choosing a destination name, which looks into the directory
 * and may create a file there. Matching turns the pattern and the name into case-folded code
 * points first, so the wildcard matcher compares plain numbers and needs no knowledge of
 * encodings. Backup names are only composed here; the caller finds out whether one is free. The
 * one state kept between calls is the counter for temporary names.
 */
#include "engine/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "tables/cp1250.h"
#include "tables/t_konv.h"
#include "tables/tcstream.h"

namespace verbena {

namespace {

// The first `count` characters of a UTF-8 name (bytes that are not UTF-8 count one each).
std::string FirstCharacters(const std::string& name, int count) {
  std::size_t i = 0;
  for (int c = 0; c < count && i < name.size(); ++c) {
    // Steps over the lead byte, then its continuation bytes (10xxxxxx), so a character is never
    // cut: 3 characters of "zażółć.txt" are the 4 bytes of "zaż".
    ++i;
    while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) ++i;
  }
  return name.substr(0, i);
}

// The small letter of a capital of the Latin alphabets (ASCII, Latin-1, Latin Extended-A).
char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign; adding 0x20 would make it equal to the division sign, 0xF7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // Capitals are even in some runs and odd in others: "Ą" is 0x104 and folds to 0x105, "Ż" is
  // 0x17B and folds to 0x17C. The gaps, such as 0x130, 0x131 and 0x138, hold letters outside this
  // pairing.
  const bool evenCapital = (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if ((evenCapital && c % 2 == 0) || (oddCapital && c % 2 == 1)) return c + 1;
  if (c == 0x178) return 0xFF;  // Ÿ
  return c;
}

// A name as folded characters: UTF-8 where it is well-formed, each other byte a Windows-1250
// character (an undefined one stands for itself, beyond the range of characters).
std::vector<char32_t> Characters(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (std::optional<char32_t> c = NextUtf8(text, i)) {
      out.push_back(FoldCase(*c));
      continue;
    }
    const auto byte = static_cast<unsigned char>(text[i++]);
    const std::optional<char32_t> c = Cp1250CodePoint(byte);
    // 0x110000 is one past the last Unicode code point, so such a byte equals only itself.
    out.push_back(c ? FoldCase(*c) : 0x110000 + byte);
  }
  return out;
}

// Both sides must be folded already. On a mismatch the latest '*' takes one more character and
// matching resumes after it: with "*ab" and "aab", 'b' fails against the second 'a', the star
// takes the first 'a', and "ab" then fits. Earlier stars need no retry, since the latest one can
// absorb whatever they would.
bool Glob(const std::vector<char32_t>& pattern, const std::vector<char32_t>& name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

bool IsHtmlName(const std::string& path) {
  // The directory is cut off first, so the dot in "site.html/readme" does not count.
  const std::string name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string_view extension = std::string_view(name).substr(dot);
  return EqualsIgnoreCase1250(extension, ".htm") || EqualsIgnoreCase1250(extension, ".html");
}

std::optional<std::string> DestinationName(const std::string& path, const std::string& destinationDirectory) {
  const std::string name = FileNamePart(path);
  const std::string candidate = JoinPath(destinationDirectory, name);
  struct stat st;
  // lstat makes a dangling link count as taken. A free name is returned without creating it; a
  // missing directory also gives ENOENT and ends here.
  if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) return candidate;
  static unsigned counter = 0;
  const std::string prefix = FirstCharacters(name, 3);
  for (int attempt = 0; attempt < 0x10000; ++attempt) {
    counter = (counter + 1) & 0xFFFF;
    char hex[8];
    // Zero is written as 1; at most four digits result, which fit the buffer.
    std::snprintf(hex, sizeof hex, "%X", counter == 0 ? 1u : counter);
    const std::string temp = JoinPath(destinationDirectory, prefix + hex + ".TMP");
    // O_EXCL tests and creates in one step, so an existing file is never opened.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return temp;
    }
    // Only a taken name is worth another number; other errors end the search.
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::string BackupNameInSequence(const std::string& path, int attempt) {
  std::string name = BackupName(path);
  if (attempt == 0) return name;
  // Relies on BackupName ending in these four bytes: "page.BAK" becomes "page", then "page~2.BAK".
  name.resize(name.size() - 4);  // ".BAK"
  return name + "~" + std::to_string(attempt) + ".BAK";
}

bool MatchesPattern(std::string_view patterns, std::string_view name) {
  const std::vector<char32_t> folded = Characters(name);
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string_view::npos) end = patterns.size();
    std::string_view one = patterns.substr(start, end - start);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    // Glob would demand a dot here and refuse "README".
    if (one == "*.*") return true;
    // Empty pieces, as in "*.htm;", match nothing.
    if (!one.empty() && Glob(Characters(one), folded)) return true;
    start = end + 1;
  }
  return false;
}

// Bytes are compared as unsigned, so those of accented letters are not taken for negative values
// and trimmed.
std::string TrimControl(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace verbena
