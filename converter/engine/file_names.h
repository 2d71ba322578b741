// File names as the converter uses them: paths, where a result or a backup goes, and the one
// wildcard matcher of the program (the tree run and the window's file list both use it).
//
// Names are file-system bytes. A name is read as UTF-8 where it is well-formed UTF-8; any other
// byte counts as one Windows-1250 character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace verbena {

std::string FileNamePart(const std::string& path);
std::string DirectoryPart(const std::string& path);  // "." without a slash, "/" for "/name"
std::string JoinPath(const std::string& directory, const std::string& name);
// The extension is ".htm" or ".html", letter case ignored.
bool IsHtmlName(const std::string& path);

// Where the result of `path` goes in `destinationDirectory`: the file's name there, or, when that
// name is taken, a new empty file created exclusively there, named after the first three
// characters of the name, a hexadecimal number and ".TMP". None when no name could be made.
std::optional<std::string> DestinationName(const std::string& path, const std::string& destinationDirectory);

// The backup names of a converted file, tried in turn until one is free: attempt 0 is
// BackupName(path) ("page.html" -> "page.BAK"), then "page~1.BAK", "page~2.BAK", ...
std::string BackupNameInSequence(const std::string& path, int attempt);

// Whether a file name matches a name pattern:
// - the pattern may list several patterns separated by ';' (spaces around each are ignored); the
//   name matches when it matches any of them;
// - '*' stands for any run of characters (none included), '?' for exactly one character; every
//   other character stands for itself ('[' and ']' too: there are no character sets);
// - "*.*" matches every name, with a dot or without;
// - letter case is ignored for the letters A to Z and the accented Latin letters (Latin-1 and
//   Latin Extended-A: "Ż" matches "ż", "Ą" matches "ą"), in UTF-8 names and in Windows-1250 ones.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// Without leading and trailing bytes of value 32 or less.
std::string TrimControl(std::string_view text);

}  // namespace verbena
