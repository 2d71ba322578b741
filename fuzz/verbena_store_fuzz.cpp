// The table store reader on any bytes: it never fails, and a set it reads that can be stored
// saves and reads back the same, and saves to the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "tables/tcstream.h"

namespace {

// An in-memory file made once and refilled for every input, so that an input costs a few system
// calls rather than making, naming and removing files.
class MemoryFile {
 public:
  explicit MemoryFile(const char* name) : fd_(::memfd_create(name, MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int Descriptor() const { return fd_; }

  // Holds exactly `bytes` afterwards, positioned at its start.
  void Fill(const void* bytes, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    const char* at = static_cast<const char*>(bytes);
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = ::pwrite(fd_, at + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
    ::lseek(fd_, 0, SEEK_SET);
  }

  std::string Contents() const {
    std::string bytes(static_cast<std::size_t>(::lseek(fd_, 0, SEEK_END)), '\0');
    if (::pread(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
    return bytes;
  }

 private:
  int fd_;
};

// Reads the store the file holds, as the program reads its store file.
verbena::StoreRead ReadFrom(MemoryFile& file) {
  verbena::TCSTREAM stream;
  stream.Attach(file.Descriptor(), "store");
  return verbena::ReadStoreStream(stream, "store");
}

// The set written to the file, and the file's bytes then.
std::string Written(MemoryFile& file, const verbena::T_Konv& set) {
  file.Fill(nullptr, 0);
  {
    verbena::TCSTREAM stream;
    stream.Attach(file.Descriptor(), "written");
    if (!verbena::WriteSet(stream, set)) std::abort();
  }
  return file.Contents();
}

bool Same(const verbena::T_Konv& a, const verbena::T_Konv& b) {
  if (a.LastId != b.LastId || a.Count() != b.Count()) return false;
  for (int t = 0; t < a.Count(); ++t) {
    const verbena::T_KArr& x = a.Table(t);
    const verbena::T_KArr& y = b.Table(t);
    if (x.Id != y.Id || x.Name != y.Name || x.Pairs() != y.Pairs()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file("verbena-store");
  file.Fill(data, size);
  const verbena::StoreRead read = ReadFrom(file);
  if (read.Condition == verbena::StoreRead::State::Whole && !read.Problem.empty()) std::abort();
  if (!verbena::CheckStorable(read.Set).empty()) return 0;

  const std::string saved = Written(file, read.Set);
  ::lseek(file.Descriptor(), 0, SEEK_SET);
  const verbena::StoreRead reread = ReadFrom(file);
  if (reread.Condition != verbena::StoreRead::State::Whole) std::abort();
  if (!Same(read.Set, reread.Set)) std::abort();
  if (Written(file, reread.Set) != saved) std::abort();
  return 0;
}
