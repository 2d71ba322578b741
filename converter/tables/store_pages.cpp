/*
 * Saves and restores the code pages of stored tables in a tab-separated text file beside the
 * store. Reading first parses the whole file into entries, then matches them to the tables of the
 * set by id and by a hash of the pairs; writing computes the same hash, so both directions depend
 * on PairsFingerprint staying unchanged. The tables must already hold their pairs when
 * ReadCodePages runs.
 */
#include "tables/store_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace verbena {

namespace {

constexpr std::string_view kHeader = "Verbena code pages 1";

// One line that passed every check in ReadCodePages.
struct Entry {
  std::int32_t Id = 0;
  std::string Fingerprint;
  CodePage From = CodePage::None, To = CodePage::None;
};

// Keeps empty fields, so two tabs in a row give an empty one between them, and returns at least
// one field even for an empty line. The views point into the caller's text and must not outlive
// it.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// An empty field is valid and means no code page, while an empty optional marks the whole line as
// damaged.
std::optional<CodePage> PageField(std::string_view field) {
  if (field.empty()) return CodePage::None;
  return CodePageFromName(field);
}

}  // namespace

std::string CodePagesPath(const std::string& storePath) { return storePath + kCodePagesSuffix; }

// The length put before each text keeps its borders in the hash: the pair "ab", "c" is hashed as
// 2:ab1:c, but "a", "bc" as 1:a2:bc. The order of the pairs counts too. A change here would orphan
// the lines of existing files.
std::string PairsFingerprint(const T_KArr& table) {
  std::uint64_t hash = 14695981039346656037ull;
  auto add = [&hash](std::string_view bytes) {
    const std::string length = std::to_string(bytes.size()) + ":";
    for (char c : length) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  };
  for (const T_KonS& pair : table.Pairs()) {
    add(pair.FromText);
    add(pair.ToText);
  }
  char text[17];
  // Zero padding gives 16 digits for small values too, the exact length ReadCodePages asks for;
  // the 17th byte is the terminator.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string ReadCodePages(const std::string& storePath, T_Konv& set) {
  const std::string path = CodePagesPath(storePath);
  const int fd = OpenRegularFile(path, O_RDONLY);
  if (fd < 0) {
    // A store without this file is normal, so that is not reported.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return "The code pages of the tables in " + path + " can't be read: " + ErrorText(errno) + ".";
  }
  std::string bytes;
  char buffer[65536];
  bool tooLong = false;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Kept before close, which may change errno.
      const int error = errno;
      ::close(fd);
      return "The code pages of the tables in " + path + " can't be read: " + ErrorText(error) + ".";
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > kMaxCodePagesFile) {
      tooLong = true;
      break;
    }
  }
  ::close(fd);
  if (tooLong) return "The code pages of the tables in " + path + " are not read: the file is too long.";

  std::vector<Entry> entries;
  bool header = false, damaged = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // The last line may lack its newline.
    if (end == std::string::npos) end = bytes.size();
    const std::string_view line(bytes.data() + start, end - start);
    start = end + 1;
    if (!header) {
      header = line == kHeader;
      if (!header) break;
      continue;
    }
    if (line.empty()) continue;
    const std::vector<std::string_view> fields = SplitTabs(line);
    Entry e;
    std::optional<CodePage> from, to;
    if (fields.size() == 4) {
      from = PageField(fields[2]);
      to = PageField(fields[3]);
    }
    const std::string id(fields[0]);
    char* idEnd = nullptr;
    const long value = fields.size() == 4 ? std::strtol(id.c_str(), &idEnd, 10) : 0;
    // The order of the tests matters: without exactly four fields `from` is empty, so the test
    // stops before fields[1], which may not exist. A bad line is skipped and the good ones still
    // count.
    if (!from || !to || id.empty() || !idEnd || *idEnd != '\0' || fields[1].size() != 16 || value < 1 ||
        value > 2147483647L) {
      damaged = true;
      continue;
    }
    e.Id = static_cast<std::int32_t>(value);
    e.Fingerprint = std::string(fields[1]);
    e.From = *from;
    e.To = *to;
    entries.push_back(std::move(e));
  }
  if (!header) return "The code pages of the tables in " + path + " are not read: it is not a code-page file.";

  for (int t = 0; t < set.Count(); ++t) {
    T_KArr& table = set.Table(t);
    if (table.Builtin != BuiltinTable::None) continue;
    const std::string fingerprint = PairsFingerprint(table);
    const Entry* found = nullptr;
    // An entry with both the fingerprint and the id wins even when it comes later; otherwise the
    // first with the same fingerprint is used. With lines for ids 3 and 5 sharing one fingerprint,
    // table 5 takes the second and a copy with id 9 the first.
    for (const Entry& e : entries) {
      if (e.Fingerprint != fingerprint) continue;
      if (e.Id == table.Id) {
        found = &e;
        break;
      }
      if (!found) found = &e;
    }
    if (found) {
      table.FromPage = found->From;
      table.ToPage = found->To;
    }
  }
  return damaged ? "The code pages of the tables in " + path + " are damaged: some lines are passed over." : "";
}

std::optional<FileError> SaveCodePages(const std::string& storeTarget, const T_Konv& set) {
  std::string text(kHeader);
  text += '\n';
  bool any = false;
  for (int t = 0; t < set.Count(); ++t) {
    const T_KArr& table = set.Table(t);
    if (table.Builtin != BuiltinTable::None) continue;
    // A table with just one of the two pages set is still written.
    if (table.FromPage == CodePage::None && table.ToPage == CodePage::None) continue;
    any = true;
    text += std::to_string(table.Id) + '\t' + PairsFingerprint(table) + '\t' +
            std::string(CodePageName(table.FromPage)) + '\t' + std::string(CodePageName(table.ToPage)) + '\n';
  }
  const std::string path = CodePagesPath(storeTarget);
  struct stat st;
  // When no table names a page but a file is there, it is rewritten with the header alone, so that
  // old lines can't be matched again. lstat also counts a link that leads nowhere as present.
  if (!any && ::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return ReplaceFile(path, [&](FileSink& sink) -> std::optional<FileError> {
    sink.Put(text);
    return std::nullopt;
  });
}

}  // namespace verbena
