// Plain binary file access for the skin editor's loaders and savers: reading a whole (bounded) file,
// reading at a position, and replacing a file safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessaly {

// An open file for reading at any position. Reads never go past the end of the file.
class BinaryReader {
 public:
  BinaryReader() = default;
  explicit BinaryReader(const std::string& path);
  ~BinaryReader();
  BinaryReader(const BinaryReader&) = delete;
  BinaryReader& operator=(const BinaryReader&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  std::uint64_t Size() const { return size_; }

  // Reads dst.size() bytes at offset; false (dst unchanged past what was read) when the range does
  // not lie wholly inside the file or the read fails.
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> dst) const;
  // Reads up to dst.size() bytes at offset (fewer at the end of the file); the count read.
  std::size_t ReadSome(std::uint64_t offset, std::span<std::uint8_t> dst) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// The whole file, or nullopt when it cannot be opened or read or is larger than max_bytes.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::uint64_t max_bytes);

// Replaces the file at path with bytes: the bytes go to a new file beside it (same directory), which
// is flushed to disk and then renamed over path. On any failure the old file, if there was one, is
// left untouched, the new file is removed, and false is returned with a reason in *error.
// An existing file keeps its permission bits; a symbolic link is followed, so the file it names is
// the one replaced. A name that exists but is not a regular file (a directory, a device) is refused.
bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace tessaly
