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
  // Both give up on a pair that never ends; the literal rule also on one that only takes long (it
  // searches from the start after every replacement, so its cost grows with steps times length:
  // a line that grows past 4 KiB or a pair that needs over 1,024 steps is not compared).
  const bool ended = verbena::testing::ReferenceConvert(pairs, reverse, expected, 1 << 12, 1 << 10);
  // Where the literal rule gave up, ConvertLine gives up too, but only after as many replacements
  // as its limits allow (256 per byte of the line and more, or a line of 64 MiB): megabytes of
  // work for one run, which would take nearly all of the fuzzer's time. The unit tests run those
  // limits; here the time goes to inputs whose result can be compared.
  if (!ended) return 0;
  std::string got;
  try {
    got = table.ConvertLine(line);
  } catch (const std::length_error&) {
    // Given up: fine where the literal rule gave up too or the line grew.
    if (expected.size() <= line.size()) std::abort();
    return 0;
  }
  if (got != expected) std::abort();
  // The byte map, where there is one, is what ConvertLine does to each byte.
  if (const auto map = table.ByteMap()) {
    std::string mapped = line;
    for (char& c : mapped) c = static_cast<char>((*map)[static_cast<unsigned char>(c)]);
    if (mapped != got) std::abort();
  }
  return 0;
}
