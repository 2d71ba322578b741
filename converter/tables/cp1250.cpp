/*
 * Converts between Windows-1250 bytes, code points and UTF-8. The first lookup in either direction
 * has iconv decode all 256 byte values into one table and derives the reverse map from it, so both
 * directions agree; later lookups read the same constant data. The UTF-8 functions share no state
 * with it: one appends an encoded code point, the other decodes one character and advances the
 * caller's position.
 */
#include "tables/cp1250.h"

#include <iconv.h>

#include <array>
#include <map>

namespace verbena {

namespace {

struct CodePage {
  std::array<char32_t, 256> toUnicode{};  // 0: undefined (byte 0 itself is NUL)
  std::map<char32_t, unsigned char> toByte;

  CodePage() {
    // Naming the byte order keeps iconv from writing a byte order mark, which would break the
    // four-byte check below.
    iconv_t cd = iconv_open("UTF-32LE", "CP1250");
    for (int b = 0; b < 256; ++b) {
      if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without a converter, ASCII still maps to itself and the upper half stays undefined.
        if (b < 128) toUnicode[static_cast<std::size_t>(b)] = static_cast<char32_t>(b);
        continue;
      }
      char in = static_cast<char>(b);
      unsigned char out[8] = {};
      char* inp = &in;
      size_t inLeft = 1;
      char* outp = reinterpret_cast<char*>(out);
      size_t outLeft = sizeof out;
      // Resets the conversion state, so that each byte is decoded on its own.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || sizeof out - outLeft != 4) continue;
      toUnicode[static_cast<std::size_t>(b)] =
          static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<unsigned>(out[3]) << 24));
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    for (int b = 0; b < 256; ++b) {
      const char32_t c = toUnicode[static_cast<std::size_t>(b)];
      // Undefined bytes stay out of the map; otherwise their 0 would be confused with NUL.
      if (c != 0 || b == 0) toByte.emplace(c, static_cast<unsigned char>(b));
    }
  }
};

const CodePage& Page() {
  static const CodePage page;
  return page;
}

}  // namespace

std::optional<char32_t> Cp1250CodePoint(unsigned char byte) {
  const char32_t c = Page().toUnicode[byte];
  if (c == 0 && byte != 0) return std::nullopt;
  return c;
}

std::optional<unsigned char> Cp1250Byte(char32_t codePoint) {
  const auto& map = Page().toByte;
  const auto it = map.find(codePoint);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// The caller must pass a valid code point, as none is rejected here. U+0159 becomes 0xC5 0x99.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return static_cast<char32_t>(text[at++]);
  std::size_t length;
  char32_t c;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past Unicode's end: E0 80 AF decodes to 0x2F,
  // below the 0x800 that three bytes require.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

}  // namespace verbena
