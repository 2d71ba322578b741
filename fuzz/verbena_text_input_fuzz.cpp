// The engine's reader of text files on any bytes: a file read in blocks through a byte map comes
// out exactly as its lines read one by one, mapped and written; and a file without the charset
// declaration reads as lines that give back its bytes up to byte 26. The first input byte picks
// the extension (".html" or ".txt") and the map; the rest is the file.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/block_conversion.h"
#include "engine/text_input.h"
#include "engine/text_output.h"

namespace {

std::string Contents(int fd) {
  std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
  if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
  return bytes;
}

// An in-memory file made once and emptied for every input (a few system calls, not a new file).
int EmptiedMemoryFile(int& fd, const char* name) {
  if (fd < 0) fd = ::memfd_create(name, MFD_CLOEXEC);
  if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) std::abort();
  return fd;
}

// The file the reader opens is rewritten on every run: in memory (/dev/shm) where there is such a
// folder, since a disk's file system makes each run several times slower.
std::string Place(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  struct stat shm;
  const std::string folder = tmp && *tmp                                                  ? tmp
                             : ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm"
                                                                                       : "/tmp";
  return folder + "/verbena-fuzz-" + std::to_string(::getpid()) + name;
}

bool HoldsDeclaration(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return text.find("CHARSET=WINDOWS-1250") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string html = Place(".html"), text = Place(".txt");
  const std::string& path = (data[0] & 1) ? html : text;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    // Each of the two files is opened once and rewritten in place for every input.
    static const int html_fd = ::open(html.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    static const int text_fd = ::open(text.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    static const struct RemovedAtExit {
      ~RemovedAtExit() {
        ::unlink(html.c_str());
        ::unlink(text.c_str());
      }
    } removed;
    const int fd = (data[0] & 1) ? html_fd : text_fd;
    if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
      std::abort();
  }
  // Every byte but CR and LF turned by a map the first byte chooses.
  std::array<unsigned char, 256> map{};
  for (int b = 0; b < 256; ++b) map[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b ^ (data[0] & 0xFE));
  map['\r'] = '\r';
  map['\n'] = '\n';

  verbena::TextInput lines(path);
  if (!lines.ok()) return 0;
  std::vector<std::string> read;
  if (!lines.ForEachLine([&](std::string_view line) { read.emplace_back(line); })) std::abort();

  // The lines give back the file up to byte 26 when nothing was left out of them.
  const std::string upTo26 = bytes.substr(0, bytes.find('\x1A'));
  if (!HoldsDeclaration(upTo26)) {
    const bool crlf = upTo26.find('\r') != std::string::npos;
    const bool lf = !crlf && upTo26.find('\n') != std::string::npos;
    std::string joined;
    for (const std::string& line : read) joined += line + (lf ? "\n" : "\r\n");
    // Each line end is written as CR LF (LF in an LF file); a lone CR reads as a line end too.
    std::string expected;
    for (std::size_t i = 0; i < upTo26.size(); ++i) {
      if (crlf && upTo26[i] == '\r') {
        expected += "\r\n";
        if (i + 1 < upTo26.size() && upTo26[i + 1] == '\n') ++i;
      } else {
        expected += upTo26[i];
      }
    }
    const std::string end = lf ? "\n" : "\r\n";
    if (!expected.empty() && !expected.ends_with(end)) expected += end;
    if (joined != expected) std::abort();
  }
  if (lines.HasHtmlLine()) return 0;  // the block path is not for a file that gets a marker line

  auto convert = [&](std::string_view line) {
    std::string mapped(line);
    for (char& c : mapped) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
    return mapped;
  };
  static int lines_file = -1, blocks_file = -1;
  const int byLines = EmptiedMemoryFile(lines_file, "lines"), byBlocks = EmptiedMemoryFile(blocks_file, "blocks");
  {
    verbena::FileSink sink(byLines);
    verbena::TextOutput out(sink, false, lines.Ends());
    for (const std::string& line : read) out.Put(convert(line));
    if (!sink.Flush()) std::abort();
  }
  verbena::TextInput blocks(path);
  bool compared = false;
  {
    verbena::FileSink sink(byBlocks);
    verbena::TextOutput out(sink, false, blocks.Ends());
    const auto run =
        verbena::ConvertBlocks(blocks, map, out, [&](std::string_view line) { out.Put(convert(line)); });
    if (run == verbena::BlockRun::Failed) std::abort();
    if (!sink.Flush()) std::abort();
    compared = run == verbena::BlockRun::Done;
  }
  if (compared && Contents(byLines) != Contents(byBlocks)) std::abort();
  return 0;
}
