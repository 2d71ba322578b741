// ConvertLine with a table made from the input, against the rule taken literally. The input is
// the direction byte, then texts separated by 0xFF: the line, then pairs of from and to texts.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tables/t_konv.h"
#include "testing/convert_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool reverse = (data[0] & 1) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> texts;
  for (std::size_t start = 0;;) {
    const std::size_t end = rest.find('\xFF', start);
    texts.emplace_back(rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const std::string line = texts[0];
  verbena::testing::Pairs pairs;
  verbena::T_KArr table(1, "fuzz");
  table.Reverse = reverse;
  for (std::size_t i = 1; i + 1 < texts.size() && pairs.size() < 8; i += 2) {
    pairs.emplace_back(texts[i], texts[i + 1]);
    table.AddPair(texts[i], texts[i + 1]);
  }
  std::string expected = line;
  // Both give up on a pair that never ends; the literal rule also on one that only takes long.
  const bool ended = verbena::testing::ReferenceConvert(pairs, reverse, expected, 1 << 16, 1 << 16);
  std::string got;
  try {
    got = table.ConvertLine(line);
  } catch (const std::length_error&) {
    // Given up: fine where the literal rule gave up too or the line grew.
    if (ended && expected.size() <= line.size()) std::abort();
    return 0;
  }
  if (ended && got != expected) std::abort();
  // The byte map, where there is one, is what ConvertLine does to each byte.
  if (const auto map = table.ByteMap()) {
    std::string mapped = line;
    for (char& c : mapped) c = static_cast<char>((*map)[static_cast<unsigned char>(c)]);
    if (mapped != got) std::abort();
  }
  return 0;
}
