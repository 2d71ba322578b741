/*
 * Turns stored Windows-1250 bytes into one-line console text and back. ReadShownText undoes
 * ShowText, so the two must change together: an escape added to one needs its case in the other,
 * or pair files written by --export-pairs no longer import as they were. Both need the same raw
 * flag, which decides whether bytes from 128 up pass unchanged or go through UTF-8.
 */
#include "cli/console_text.h"

#include <cstdio>

#include "tables/cp1250.h"

namespace verbena {

namespace {

std::string HexEscape(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string ShowText(const std::string& bytes, bool raw) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // Where char is signed, byte 0xE1 would compare as negative and pass for a control character
    // below 32.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\n':
        out += "\\n";
        continue;
      default:
        break;
    }
    // Tab, CR and LF don't get here, since continue in the switch moves the loop on to the next
    // byte. Byte 27 becomes \x1B.
    if (byte < 32 || byte == 127) {
      out += HexEscape(byte);
    } else if (byte < 128 || raw) {
      out += c;
    } else if (const std::optional<char32_t> character = Cp1250CodePoint(byte)) {
      AppendUtf8(out, *character);
    } else {
      out += HexEscape(byte);
    }
  }
  return out;
}

std::optional<std::string> ReadShownText(const std::string& shown, bool raw, std::string& error) {
  std::string out;
  for (std::size_t i = 0; i < shown.size();) {
    if (shown[i] == '\\') {
      if (++i == shown.size()) {
        error = "a backslash at the end of a text";
        return std::nullopt;
      }
      const char e = shown[i++];
      switch (e) {
        case '\\':
          out += '\\';
          continue;
        case 't':
          out += '\t';
          continue;
        case 'r':
          out += '\r';
          continue;
        case 'n':
          out += '\n';
          continue;
        case 'x':
          // i stands just past the x. In \x41 it is 2 of 4, so both digits fit, and 4 * 16 + 1
          // gives 65, the letter A.
          if (i + 2 <= shown.size() && HexDigit(shown[i]) >= 0 && HexDigit(shown[i + 1]) >= 0) {
            out += static_cast<char>(HexDigit(shown[i]) * 16 + HexDigit(shown[i + 1]));
            i += 2;
            continue;
          }
          error = "\\x needs two hexadecimal digits";
          return std::nullopt;
        default:
          error = std::string("unknown escape \\") + e;
          return std::nullopt;
      }
    }
    if (raw || static_cast<unsigned char>(shown[i]) < 128) {
      out += shown[i++];
      continue;
    }
    // NextUtf8 moves i on, so the start is kept to quote the whole character in the message below.
    const std::size_t at = i;
    const std::optional<char32_t> character = NextUtf8(shown, i);
    if (!character) {
      error = "the text is not UTF-8 (give --raw for Windows-1250 bytes)";
      return std::nullopt;
    }
    const std::optional<unsigned char> byte = Cp1250Byte(*character);
    if (!byte) {
      error = "Windows-1250 has no character \"" + shown.substr(at, i - at) + "\"";
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace verbena
