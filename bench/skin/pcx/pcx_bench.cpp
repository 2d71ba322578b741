// Opening and saving a 1024 x 1024 skin with the editor's commands, and the codec alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "document/editor_state.h"
#include "app/start_up.h"
#include "formats/binary_file.h"
#include "app/skin_file_commands.h"
#include "formats/pcx_codec.h"
#include "quiet_host.h"
#include "testing/fixture_files.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

// Side of the sample picture in pixels, which also sizes the buffer of the encoding benchmark.
constexpr int kSide = 1024;

// A skin-like picture: areas of one colour (runs) broken by detail, every index used, on a grey
// palette.
std::vector<std::uint8_t> SamplePcx() {
  // The seed is fixed, so each run builds the same picture and timings stay comparable.
  std::uint32_t seed = 12345;
  // Unsigned arithmetic wraps modulo 2^32. The callers shift the result down because the low bits
  // of such a generator repeat after short periods.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide);
  // About one pixel in four is noise from a second draw; the rest take the number of their 16 x 16
  // block, so x = 40, y = 20 gives 2 + 1 = 3. Blocks reach only 63 + 63 = 126, so higher indexes
  // come from the noise alone.
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      pixels[static_cast<std::size_t>(y) * kSide + x] = (next() >> 16) % 4 == 0
                                                            ? static_cast<std::uint8_t>(next() >> 24)
                                                            : static_cast<std::uint8_t>((x / 16 + y / 16) % 256);
  std::array<std::array<std::uint8_t, 3>, 256> grey{};
  for (int n = 0; n < 256; ++n) grey[n] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n)};
  return fixtures::PcxFile(kSide, kSide - 1, pixels, grey);
}

// Members initialise in declaration order: the paths need dir, and the constructor body needs both
// input and bytes.
struct Sample {
  fixtures::TempDir dir{"pcx_bench"};
  fs::path input = dir / "in.PCX", output = dir / "out.PCX";
  std::vector<std::uint8_t> bytes = SamplePcx();
  Sample() { fixtures::WriteBytes(input, bytes); }
};

// Built on the first call and then shared, so the benchmarks work on the same file and bytes.
Sample& TheSample() {
  static Sample s;
  return s;
}

// The whole "&PCX File" command after its dialog: reading, decoding, views set up.
void BM_OpenSkin(benchmark::State& st) {
  EditorState state;
  bench::QuietHost host;
  Form_Load(state, host);
  for (auto _ : st) {
    Open_PCX_File(state, host, TheSample().input.string());
    benchmark::DoNotOptimize(state.SkinIndex.data());
  }
  // Nothing here clears LastMessage, so a message from start-up or from any iteration still shows
  // after the loop.
  if (!host.LastMessage.empty()) st.SkipWithError(host.LastMessage.c_str());
  // Throughput counts the bytes of the encoded file, not the decoded pixels.
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(TheSample().bytes.size()));
}
BENCHMARK(BM_OpenSkin)->Unit(benchmark::kMillisecond);

// "&Save Skin" to a file: encoding, writing beside the target, flushing to disk, renaming.
void BM_SaveSkin(benchmark::State& st) {
  EditorState state;
  bench::QuietHost host;
  Form_Load(state, host);
  Open_PCX_File(state, host, TheSample().input.string());
  // The host returns this name from its save dialog, so each iteration saves to the same path and
  // later ones replace the earlier file.
  host.SaveName = TheSample().output.string();
  for (auto _ : st) ex_Click(state, host);
  if (!host.LastMessage.empty()) st.SkipWithError(host.LastMessage.c_str());
}
BENCHMARK(BM_SaveSkin)->Unit(benchmark::kMillisecond);

// The codec alone, in memory.
void BM_DecodeInMemory(benchmark::State& st) {
  const auto& bytes = TheSample().bytes;
  pcx::Header h;
  // A PCX file starts with a 128-byte header, from which the geometry is taken.
  std::copy(bytes.begin(), bytes.begin() + 128, h.begin());
  const pcx::Geometry g = pcx::GeometryOf(h);
  pcx::DecodePalette pal;
  // The multiplication repeats i in three bytes, 2 giving 0x020202, so the grey is the same in
  // either channel order.
  for (int i = 0; i < 256; ++i) pal.Colour[i] = i * 0x010101, pal.Loaded[i] = true;
  // Both buffers are allocated before the loop, which keeps their cost out of the timing.
  std::vector<std::int16_t> index(static_cast<std::size_t>(g.SkinWidth * g.SkinHeight + 1001));
  std::vector<std::uint32_t> words(static_cast<std::size_t>(g.SkinWidth * g.SkinHeight));
  for (auto _ : st) {
    pcx::DecodeFile(bytes, g, pal, index, words);
    benchmark::DoNotOptimize(index.data());
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeInMemory)->Unit(benchmark::kMillisecond);

void BM_EncodeInMemory(benchmark::State& st) {
  std::vector<std::int16_t> index(static_cast<std::size_t>(kSide) * (kSide + 3) + 1001);
  // As 7 and 256 share no factor, the values pass through all 256 indexes before repeating (0, 7,
  // ... 252, 3), and neighbours in the buffer always differ.
  for (std::size_t i = 0; i < index.size(); ++i) index[i] = static_cast<std::int16_t>((i * 7) % 256);
  std::array<std::array<std::int32_t, 3>, 256> pal{};
  for (auto _ : st) {
    auto out = pcx::Encode(pcx::TemplateHeader(), index, kSide, kSide + 3, pal);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EncodeInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
