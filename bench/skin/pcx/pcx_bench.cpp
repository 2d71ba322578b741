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
#include "formats/skin_file.h"
#include "formats/pcx_codec.h"
#include "quiet_host.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaly;

constexpr int kSide = 1024;

// A skin-like picture: areas of one colour (runs) broken by detail, every index used.
std::vector<std::uint8_t> SamplePcx() {
  std::vector<std::uint8_t> f(128, 0);
  f[0] = 10, f[1] = 5, f[2] = 1, f[3] = 8;
  f[8] = (kSide - 1) & 0xFF, f[9] = (kSide - 1) >> 8, f[10] = (kSide - 1) & 0xFF, f[11] = (kSide - 1) >> 8;
  f[65] = 1, f[66] = kSide & 0xFF, f[67] = kSide >> 8, f[68] = 1;
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      pixels[static_cast<std::size_t>(y) * kSide + x] =
          (next() >> 16) % 4 == 0 ? static_cast<std::uint8_t>(next() >> 24) : static_cast<std::uint8_t>((x / 16 + y / 16) % 256);
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t run = 1;
    while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 63) ++run;
    if (run > 1 || pixels[i] >= 0xC0) f.push_back(static_cast<std::uint8_t>(0xC0 + run));
    f.push_back(pixels[i]);
    i += run;
  }
  f.push_back(12);
  for (int i = 0; i < 768; ++i) f.push_back(static_cast<std::uint8_t>(i / 3));
  return f;
}

struct Sample {
  fs::path dir, input, output;
  std::vector<std::uint8_t> bytes;
  Sample() {
    dir = fs::temp_directory_path() / ("tessaly_pcx_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    input = dir / "in.PCX";
    output = dir / "out.PCX";
    bytes = SamplePcx();
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~Sample() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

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
  if (!host.LastMessage.empty()) st.SkipWithError(host.LastMessage.c_str());
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(TheSample().bytes.size()));
}
BENCHMARK(BM_OpenSkin)->Unit(benchmark::kMillisecond);

// "&Save Skin" to a file: encoding, writing beside the target, flushing to disk, renaming.
void BM_SaveSkin(benchmark::State& st) {
  EditorState state;
  bench::QuietHost host;
  Form_Load(state, host);
  Open_PCX_File(state, host, TheSample().input.string());
  host.SaveName = TheSample().output.string();
  for (auto _ : st) ex_Click(state, host);
  if (!host.LastMessage.empty()) st.SkipWithError(host.LastMessage.c_str());
}
BENCHMARK(BM_SaveSkin)->Unit(benchmark::kMillisecond);

// The codec alone, in memory.
void BM_DecodeInMemory(benchmark::State& st) {
  const auto& bytes = TheSample().bytes;
  pcx::Header h;
  std::copy(bytes.begin(), bytes.begin() + 128, h.begin());
  const pcx::Geometry g = pcx::GeometryOf(h);
  pcx::DecodePalette pal;
  for (int i = 0; i < 256; ++i) pal.Colour[i] = i * 0x010101, pal.Loaded[i] = true;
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
