// The table store reader on any bytes: it never fails, and a set it reads that can be stored
// saves and reads back the same, and saves to the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "tables/tcstream.h"

namespace {

// An in-memory file holding `bytes`, positioned at its start.
int MemoryFile(const std::uint8_t* bytes, std::size_t size) {
  const int fd = ::memfd_create("verbena-store", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string Contents(int fd) {
  std::string bytes;
  char block[65536];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<std::size_t>(n));
  return bytes;
}

// The set written to a fresh in-memory file, and its bytes.
std::string Written(const verbena::T_Konv& set) {
  const int fd = MemoryFile(nullptr, 0);
  verbena::TCSTREAM stream;
  stream.Attach(fd, "written");
  if (!verbena::WriteSet(stream, set)) std::abort();
  std::string bytes = Contents(fd);
  ::close(fd);
  return bytes;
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
  // Read as the program reads its store: by name (the in-memory file's name under /proc).
  const int fd = MemoryFile(data, size);
  const verbena::StoreRead read = verbena::ReadStoreFile("/proc/self/fd/" + std::to_string(fd));
  ::close(fd);
  if (read.Condition == verbena::StoreRead::State::Whole && !read.Problem.empty()) std::abort();
  if (!verbena::CheckStorable(read.Set).empty()) return 0;

  const std::string saved = Written(read.Set);
  const int again = MemoryFile(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
  const verbena::StoreRead reread = verbena::ReadStoreFile("/proc/self/fd/" + std::to_string(again));
  ::close(again);
  if (reread.Condition != verbena::StoreRead::State::Whole) std::abort();
  if (!Same(read.Set, reread.Set)) std::abort();
  if (Written(reread.Set) != saved) std::abort();
  return 0;
}
