// Saving and reading a table store of about 33 MB (1000 tables of 2400 pairs of short texts), as
// the window and verbena-cli save the program's store: through SaveStore, with the previous store
// kept as the ".BAK" file and the new one forced to the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "tables/tcstream.h"

namespace {

verbena::T_Konv BigSet() {
  verbena::T_Konv set;
  for (int t = 0; t < 1000; ++t) {
    verbena::T_KArr& table = *set.FindById(set.AddNew("Tablica " + std::to_string(t)));
    for (int p = 0; p < 2400; ++p) {
      const std::string from = {static_cast<char>('A' + p % 26), static_cast<char>('a' + p / 26 % 26),
                                static_cast<char>('0' + t % 10)};
      table.AddPair(from, from.substr(0, 2) + "\xB9");
    }
  }
  return set;
}

std::string ScratchStore() {
  char dir[] = "/tmp/verbena-store-bench-XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  return std::string(dir) + "/store.MV32Dta";
}

void BM_SaveStore(benchmark::State& state) {
  const verbena::T_Konv set = BigSet();
  const std::string path = ScratchStore();
  for (auto _ : state) {
    if (verbena::SaveStoreFile(path, set) != "") state.SkipWithError("the store could not be saved");
  }
  struct stat st {};
  ::stat(path.c_str(), &st);
  state.counters["store_MB"] = static_cast<double>(st.st_size) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * st.st_size);
  ::unlink(path.c_str());
  ::unlink(verbena::BackupName(path).c_str());
  ::rmdir(path.substr(0, path.rfind('/')).c_str());
}
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ReadStore(benchmark::State& state) {
  const std::string path = ScratchStore();
  if (verbena::SaveStoreFile(path, BigSet()) != "") std::abort();
  for (auto _ : state) {
    verbena::StoreRead read = verbena::ReadStoreFile(path);
    benchmark::DoNotOptimize(read.Set.Count());
  }
  ::unlink(path.c_str());
  ::rmdir(path.substr(0, path.rfind('/')).c_str());
}
BENCHMARK(BM_ReadStore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
