// Table texts on the console. They are Windows-1250 bytes; verbena-cli shows them as UTF-8 (or,
// with --raw, as the bytes stored), with the characters that would break a line escaped:
// backslash, tab, CR and LF as \\, \t, \r, \n, every other control byte and each byte that
// Windows-1250 leaves undefined as \xHH. Reading does the reverse.
#pragma once

#include <optional>
#include <string>

namespace verbena {

std::string ShowText(const std::string& bytes, bool raw);
// The bytes of a text as ShowText shows it; none, with the reason in `error`, for an unknown
// escape, a text that is not UTF-8 (without raw) or a character Windows-1250 lacks.
std::optional<std::string> ReadShownText(const std::string& shown, bool raw, std::string& error);

}  // namespace verbena
