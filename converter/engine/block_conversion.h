// The fast way of converting a file, a step of the engine between the reader and the writer: for
// a table that turns bytes into bytes (T_KArr::ByteMap) and a file that gets no marker line and no
// meta tag, the file is read in blocks and written converted by the byte map, without cutting it
// into lines.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/text_input.h"
#include "engine/text_output.h"

namespace verbena {

enum class BlockRun {
  Done,
  Failed,      // reading failed (input.failure() set)
  NeedsLines,  // a declaration turned up in a line too long to hold, after its start was
               // written: `out` holds nothing useful, convert line by line instead
};

// Reads `input` from its start in blocks and writes it to `out` converted byte by byte by `map`
// (which must leave CR and LF as they are), exactly as ForEachLine, converting each line and TextOutput::Put
// would. Only a line that may hold the charset declaration is given to `take` as ForEachLine
// gives it, to convert and put. Memory stays bounded by the block size, except for such a line.
// In an HTML file (out.Html()) a line that becomes the marker line is left out, and kMetaTag goes
// before line `metaTag` (counted as ForEachLine gives them), as a line of its own; `take` then
// puts no meta tag itself.
BlockRun ConvertBlocks(TextInput& input, const ByteTexts& map, TextOutput& out,
                       const std::function<void(std::string_view)>& take,
                       std::optional<std::size_t> metaTag = std::nullopt);

// The same for a byte map.
inline BlockRun ConvertBlocks(TextInput& input, const std::array<unsigned char, 256>& map, TextOutput& out,
                              const std::function<void(std::string_view)>& take) {
  return ConvertBlocks(input, ByteTexts(map), out, take);
}

}  // namespace verbena
