// The rewriting rule of a table taken literally, for checking T_KArr::ConvertLine against it:
// each pair in order replaces the first occurrence of its search text and searches again from the
// start of the line; a pair whose replacement holds its search text resumes behind the inserted
// text.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace verbena::testing {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Rewrites `line` in place; gives up (returns false) when the line grows past `limit` bytes or a
// pair takes more than `maxSteps` replacements.
inline bool ReferenceConvert(const Pairs& pairs, bool reverse, std::string& line, std::size_t limit,
                             std::size_t maxSteps = 20000) {
  for (const auto& [from, to] : pairs) {
    const std::string& search = reverse ? to : from;
    const std::string& replacement = reverse ? from : to;
    if (search.empty()) continue;
    const bool resume = replacement.find(search) != std::string::npos;
    std::size_t steps = 0;
    std::size_t pos = line.find(search);
    while (pos != std::string::npos) {
      line.replace(pos, search.size(), replacement);
      if (line.size() > limit || ++steps > maxSteps) return false;
      pos = resume ? line.find(search, pos + replacement.size()) : line.find(search);
    }
  }
  return true;
}

}  // namespace verbena::testing
