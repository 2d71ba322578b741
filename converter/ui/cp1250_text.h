#pragma once
// Windows-1250 texts of the tables shown and edited as Unicode.
//
// The tables hold bytes; the windows decode them for display and encode edits back, both with
// glibc iconv. The five bytes that Windows-1250 leaves undefined (81, 83, 88, 90, 98 hex) decode to
// the C1 control of the same number and encode back to that byte, so every byte string survives a
// round trip unchanged.
#include <QString>
#include <optional>
#include <string>

namespace cp1250 {

QString Decode(const std::string& bytes);

// The bytes of text, or none when a character has no Windows-1250 byte; then *bad (when given)
// receives that character.
std::optional<std::string> Encode(const QString& text, QString* bad = nullptr);

// "„ł” (U+0142)": a character quoted for a message, with its code point.
QString Describe(const QString& character);

} // namespace cp1250
