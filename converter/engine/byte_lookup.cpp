#include "engine/byte_lookup.h"

#include <algorithm>
#include <cstring>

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

// The texts of 32 bytes at a time: all 32 looked up as single bytes and stored, then, for each byte
// that is not one byte (or a CR that gets an LF), its text written in its place and the rest of
// the 32 stored again behind it. Stops 33 bytes before the end (each CR's next byte is looked at);
// returns the bytes taken and sets `written`.
__attribute__((target("avx2"))) std::size_t ExpandWide(const ByteLookup& singles,
                                                       const std::array<std::array<char, 16>, 256>& slots,
                                                       const std::array<unsigned char, 256>& lengths,
                                                       const std::array<unsigned char, 32>& special,
                                                       const unsigned char* in, std::size_t n, bool crlf, char* out,
                                                       std::size_t& written) {
  const std::size_t rows = singles.rows();
  __m256i table[16], high[16];
  for (std::size_t r = 0; r < rows; ++r) {
    table[r] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(singles.map().data() + 16 * singles.changed()[r])));
    high[r] = _mm256_set1_epi8(static_cast<char>(singles.changed()[r]));
  }
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i specialLow =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(special.data())));
  const __m256i specialHigh =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(special.data() + 16)));
  const __m256i bits = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                                        32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m256i seven = _mm256_set1_epi8(7), sixteen = _mm256_set1_epi8(16), five = _mm256_set1_epi8(0x1F);
  const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
  alignas(32) unsigned char looked[64] = {};
  std::size_t i = 0, o = 0;
  for (; i + 33 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i low = _mm256_and_si256(v, nibble);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
    __m256i result = v;
    for (std::size_t r = 0; r < rows; ++r) {
      result = _mm256_blendv_epi8(result, _mm256_shuffle_epi8(table[r], low), _mm256_cmpeq_epi8(hi, high[r]));
    }
    // Which bytes are special: bit (b & 7) of special[b >> 3].
    const __m256i index = _mm256_and_si256(_mm256_srli_epi16(v, 3), five);
    const __m256i word = _mm256_blendv_epi8(_mm256_shuffle_epi8(specialLow, index),
                                            _mm256_shuffle_epi8(specialHigh, index),
                                            _mm256_cmpeq_epi8(_mm256_and_si256(index, sixteen), sixteen));
    const __m256i bit = _mm256_shuffle_epi8(bits, _mm256_and_si256(v, seven));
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(word, bit), bit)));
    if (crlf) {
      const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 1));
      mask |= static_cast<unsigned>(
          _mm256_movemask_epi8(_mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(v, cr))));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), result);
    if (!mask) {
      o += 32;
      continue;
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(looked), result);
    std::size_t start = 0;  // the bytes of the 32 from here on are stored at out + o
    while (mask) {
      const auto k = static_cast<std::size_t>(__builtin_ctz(mask));
      mask &= mask - 1;
      o += k - start;
      const unsigned char c = in[i + k];
      std::memcpy(out + o, slots[c].data(), 16);
      o += lengths[c];
      if (c == '\r') out[o++] = '\n';  // a special CR is one that no LF follows
      start = k + 1;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(looked + start)));
    }
    o += 32 - start;
  }
  written = o;
  return i;
}
#endif

}  // namespace

ByteExpander::ByteExpander(const std::array<std::string, 256>& texts) {
  std::array<unsigned char, 256> map = ByteLookup::IdentityMap();
  for (std::size_t b = 0; b < 256; ++b) {
    const std::string& text = texts[b];
    if (text.size() == 1) {
      map[b] = static_cast<unsigned char>(text[0]);
    } else {
      special_[b / 8] = static_cast<unsigned char>(special_[b / 8] | (1u << (b % 8)));
    }
    std::memcpy(slots_[b].data(), text.data(), std::min(text.size(), kSlot));
    lengths_[b] = static_cast<unsigned char>(std::min(text.size(), kSlot));
  }
  singles_ = ByteLookup(map);
#ifdef VERBENA_SHUFFLE_LOOKUP
  wide_ = __builtin_cpu_supports("avx2");
#endif
}

std::size_t ByteExpander::ConvertScalar(const unsigned char* in, std::size_t n, bool crlf, char* out) const {
  // No branch on the bytes' values, which would be mispredicted all the time: every byte's slot
  // is copied whole, and the output moves on by its text's length.
  std::size_t o = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = in[i];
    std::memcpy(out + o, slots_[c].data(), kSlot);
    o += lengths_[c];
    if (crlf && c == '\r' && (i + 1 == n || in[i + 1] != '\n')) out[o++] = '\n';
  }
  return o;
}

std::size_t ByteExpander::Convert(const unsigned char* in, std::size_t n, bool crlf, char* out) const {
  std::size_t taken = 0, written = 0;
#ifdef VERBENA_SHUFFLE_LOOKUP
  if (wide_) taken = ExpandWide(singles_, slots_, lengths_, special_, in, n, crlf, out, written);
#endif
  return written + ConvertScalar(in + taken, n - taken, crlf, out + written);
}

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
