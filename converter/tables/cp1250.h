// The characters of the Windows-1250 code page, as glibc's iconv knows them: for showing table
// texts and file names to people, and reading them back. The tables themselves stay bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verbena {

// The character of a Windows-1250 byte as a code point; none for the five bytes the code page
// leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98).
std::optional<char32_t> Cp1250CodePoint(unsigned char byte);
// The Windows-1250 byte of a character; none when the code page lacks it.
std::optional<unsigned char> Cp1250Byte(char32_t codePoint);

// A code point in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
// Decodes one UTF-8 character at `at` and moves past it; none (and `at` unmoved) when the bytes
// there are not well-formed UTF-8.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& at);

}  // namespace verbena
