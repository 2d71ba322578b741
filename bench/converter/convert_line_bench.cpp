// ConvertLine on lines of 1, 2, 4 and 8 MB full of occurrences: the time must grow linearly with
// the line (benchmark's complexity fit reports it).
#include <benchmark/benchmark.h>

#include <string>

#include "tables/tcstream.h"

namespace {

using verbena::T_KArr;

std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string line;
  line.reserve(bytes + unit.size());
  while (line.size() < bytes) line += unit;
  line.resize(bytes);
  return line;
}

void Run(benchmark::State& state, const T_KArr& table, const std::string& line) {
  for (auto _ : state) {
    std::string out = table.ConvertLine(line);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(line.size()));
  state.SetComplexityN(static_cast<std::int64_t>(line.size()));
}

// Every replacement forms a new occurrence with the text before it: "aaaa...ab" with 'ab' -> 'b'
// collapses one 'a' per step, the case that costs the literal rule a rescan from the start each
// time.
void BM_RestartChain(benchmark::State& state) {
  T_KArr table(1, "chain");
  table.AddPair("ab", "b");
  const std::string line = std::string(static_cast<std::size_t>(state.range(0)) - 1, 'a') + "b";
  Run(state, table, line);
}

// The replacement moves the occurrence one byte to the left each time: "bbbb...ba" with
// 'ba' -> 'ab' takes one replacement per 'b', each reading back only the replacement.
void BM_RestartMovesLeft(benchmark::State& state) {
  T_KArr table(1, "move");
  table.AddPair("ba", "ab");
  const std::string line = std::string(static_cast<std::size_t>(state.range(0)) - 1, 'b') + "a";
  Run(state, table, line);
}

// Many independent occurrences of several multi-byte pairs, as in HTML markup.
void BM_MarkupPairs(benchmark::State& state) {
  T_KArr table(1, "markup");
  table.AddPair("<b>", "<strong>");
  table.AddPair("</b>", "</strong>");
  table.AddPair("\xB9", "&#261;");
  table.AddPair("&", "&amp;");  // its replacement holds it: resumes behind
  Run(state, table, Repeat("<b>Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 &amp; ja\x9F\xF1</b> ",
                           static_cast<std::size_t>(state.range(0))));
}

// The shipped "CP1250 -> ISO-8859-2" table on Polish text.
void BM_ShippedTable(benchmark::State& state) {
  static const verbena::T_Konv set = verbena::LoadStoreFile(VERBENA_STORE_FILE);
  if (set.Count() == 0) {
    state.SkipWithError("no shipped table store");
    return;
  }
  Run(state, set.Table(0),
      Repeat("Pchn\xB9\xE6 w t\xEA \xB3\xF3" "d\x9F je\xBF\xB3 lub o\x9Cm skrzy\xF1 fig. \x84" "Cytat\x94 ",
             static_cast<std::size_t>(state.range(0))));
}

constexpr std::int64_t kMB = 1 << 20;

}  // namespace

BENCHMARK(BM_RestartChain)->RangeMultiplier(2)->Range(kMB, 8 * kMB)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestartMovesLeft)->RangeMultiplier(2)->Range(kMB, 8 * kMB)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkupPairs)->RangeMultiplier(2)->Range(kMB, 8 * kMB)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShippedTable)->RangeMultiplier(2)->Range(kMB, 8 * kMB)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
