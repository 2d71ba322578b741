// How names match patterns, one table for every place that matches them (the tree run, the
// window's file list): file names are UTF-8 or Windows-1250 bytes.
#pragma once

namespace verbena::testing {

struct PatternCase {
  const char* pattern;
  const char* name;
  bool matches;
};

inline constexpr PatternCase kPatternCases[] = {
    {"*.html", "index.HTML", true},
    {"*.html", "index.htm", false},
    {"*.htm", "a.html", false},
    {"*.*", "README", true},
    {"index.*", "index.php", true},
    {"?.txt", "\xC4\x85.txt", true},  // "ą" is one character
    {"?.txt", "ab.txt", false},
    {"a*b*c", "aXbYbZc", true},
    {"a*b*c", "aXbYbZ", false},
    {"*", "", true},
    {"", "a", false},
    // Polish letters in either case, in UTF-8 and in Windows-1250 names.
    {"\xC5\xBC*",
     "\xC5\xBB"
     "aba.html",
     true},  // "ż*" and "Żaba.html"
    {"\xC5\xBB*.HTML",
     "\xC5\xBC"
     "aba.html",
     true},                                           // "Ż*.HTML" and "żaba.html"
    {"\xC5\x82?.txt", "\xC5\x81\xC3\xB3.txt", true},  // "ł?.txt" and "Łó.txt"
    {"\xC4\x85*",
     "\xA5"
     "ba.txt",
     true},                                 // "ą*" and Windows-1250 "Ąba.txt"
    {"*\xC5\x9B.txt", "gd\x8C.TXT", true},  // "*ś.txt" and Windows-1250 "gdŚ.TXT"
    {"e*", "\xC3\xA9.txt", false},          // accents are not ignored
    // No character sets: brackets stand for themselves.
    {"[ab]*.html", "a1.html", false},
    {"[ab]*.html", "[ab]1.html", true},
    // Several patterns separated by ';'.
    {"*.html;*.htm", "x.htm", true},
    {"*.html; *.htm", "x.txt", false},
};

}  // namespace verbena::testing
