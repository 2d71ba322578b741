#include "engine/byte_lookup.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VERBENA_SHUFFLE_LOOKUP 1
#endif

namespace verbena {

namespace {

void ApplyScalar(const std::array<unsigned char, 256>& map, const unsigned char* in, unsigned char* out,
                 std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const unsigned char a = map[in[i]], b = map[in[i + 1]], c = map[in[i + 2]], d = map[in[i + 3]];
    const unsigned char e = map[in[i + 4]], f = map[in[i + 5]], g = map[in[i + 6]], h = map[in[i + 7]];
    out[i] = a, out[i + 1] = b, out[i + 2] = c, out[i + 3] = d;
    out[i + 4] = e, out[i + 5] = f, out[i + 6] = g, out[i + 7] = h;
  }
  for (; i < n; ++i) out[i] = map[in[i]];
}

#ifdef VERBENA_SHUFFLE_LOOKUP
// Per 32 bytes: each byte's low nibble picks the entry of its row by a shuffle of that row's
// sixteen entries; the result is taken where the byte's high nibble names the row.
__attribute__((target("avx2"))) std::size_t ApplyWide(const std::array<unsigned char, 256>& map,
                                                      const std::array<std::uint8_t, 16>& changed, std::size_t rows,
                                                      const unsigned char* in, unsigned char* out, std::size_t n) {
  __m256i table[16], high[16];
  for (std::size_t r = 0; r < rows; ++r) {
    table[r] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(map.data() + 16 * changed[r])));
    high[r] = _mm256_set1_epi8(static_cast<char>(changed[r]));
  }
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i low = _mm256_and_si256(v, nibble);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
    __m256i result = v;
    for (std::size_t r = 0; r < rows; ++r) {
      const __m256i looked = _mm256_shuffle_epi8(table[r], low);
      result = _mm256_blendv_epi8(result, looked, _mm256_cmpeq_epi8(hi, high[r]));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), result);
  }
  return i;
}
#endif

}  // namespace

ByteLookup::ByteLookup(const std::array<unsigned char, 256>& map) : map_(map) {
  for (std::size_t row = 0; row < 16; ++row) {
    bool changes = false;
    for (std::size_t b = 16 * row; b < 16 * row + 16; ++b) changes = changes || map_[b] != b;
    if (changes) changed_[rows_++] = static_cast<std::uint8_t>(row);
  }
#ifdef VERBENA_SHUFFLE_LOOKUP
  wide_ = __builtin_cpu_supports("avx2");
#endif
}

void ByteLookup::Apply(const unsigned char* in, unsigned char* out, std::size_t n) const {
  if (rows_ == 0) {
    if (in != out) __builtin_memmove(out, in, n);
    return;
  }
  std::size_t done = 0;
#ifdef VERBENA_SHUFFLE_LOOKUP
  if (wide_) done = ApplyWide(map_, changed_, rows_, in, out, n);
#endif
  ApplyScalar(map_, in + done, out + done, n - done);
}

}  // namespace verbena
