// Turning every byte of a run of bytes into the byte a 256-entry map gives it, at the speed of
// memory: sixteen map entries at a time are looked up by the processor's byte shuffle, and only
// the rows of sixteen entries that change anything are looked at.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace verbena {

class ByteLookup {
 public:
  ByteLookup() : ByteLookup(IdentityMap()) {}
  static std::array<unsigned char, 256> IdentityMap() {
    std::array<unsigned char, 256> map;
    for (std::size_t b = 0; b < 256; ++b) map[b] = static_cast<unsigned char>(b);
    return map;
  }
  explicit ByteLookup(const std::array<unsigned char, 256>& map);
  // out[i] = map[in[i]] for i < n; `out` may be `in` itself.
  void Apply(const unsigned char* in, unsigned char* out, std::size_t n) const;
  bool Identity() const { return rows_ == 0; }
  const std::array<unsigned char, 256>& map() const { return map_; }
  const std::array<std::uint8_t, 16>& changed() const { return changed_; }
  std::size_t rows() const { return rows_; }

 private:
  std::array<unsigned char, 256> map_;
  // The rows (bytes 16h .. 16h + 15) in which the map changes some byte: their high nibbles.
  std::array<std::uint8_t, 16> changed_{};
  std::size_t rows_ = 0;
  bool wide_ = false;  // the processor has the 32-byte shuffle
};

// Turning every byte into a text of at most kSlot bytes: the bytes that stay one byte go through
// a ByteLookup 32 at a time, and only the others are written one by one.
class ByteExpander {
 public:
  static constexpr std::size_t kSlot = 16;
  // Every text at most kSlot bytes long; CR's text is "\r".
  explicit ByteExpander(const std::array<std::string, 256>& texts);
  // Writes the texts of in[0..n) at `out`, which has room for n times the longest text and
  // kRoom more; with `crlf`, a CR that no LF follows gets one (the last byte's CR counts as such).
  // Returns the bytes written.
  std::size_t Convert(const unsigned char* in, std::size_t n, bool crlf, char* out) const;
  static constexpr std::size_t kRoom = 64;

 private:
  std::size_t ConvertScalar(const unsigned char* in, std::size_t n, bool crlf, char* out) const;
  ByteLookup singles_;
  std::array<std::array<char, kSlot>, 256> slots_{};
  std::array<unsigned char, 256> lengths_{};
  std::array<unsigned char, 32> special_{};  // bit b % 8 of byte b / 8: b is not one byte
  bool wide_ = false;
};

}  // namespace verbena
