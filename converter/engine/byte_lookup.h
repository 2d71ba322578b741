// Turning every byte of a run of bytes into the byte a 256-entry map gives it, at the speed of
// memory: sixteen map entries at a time are looked up by the processor's byte shuffle, and only
// the rows of sixteen entries that change anything are looked at.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace verbena {

class ByteLookup {
 public:
  explicit ByteLookup(const std::array<unsigned char, 256>& map);
  // out[i] = map[in[i]] for i < n; `out` may be `in` itself.
  void Apply(const unsigned char* in, unsigned char* out, std::size_t n) const;
  bool Identity() const { return rows_ == 0; }

 private:
  std::array<unsigned char, 256> map_;
  // The rows (bytes 16h .. 16h + 15) in which the map changes some byte: their high nibbles.
  std::array<std::uint8_t, 16> changed_{};
  std::size_t rows_ = 0;
  bool wide_ = false;  // the processor has the 32-byte shuffle
};

}  // namespace verbena
