// The 3D view's pure costs per event: after a one-pixel stroke on a 1024 x 1024 skin, finding the
// rectangle to send (the whole skin compared with the view's copy); building the mesh of one frame
// of a 2,000-triangle model (each step of Play).
#include <benchmark/benchmark.h>

#include <vector>

#include "model/model_view_math.h"
#include "model/skin_texture_copy.h"
#include "testing/md2_model_file.h"

namespace {

using namespace tessaly;

void BM_ChangedRectangleAfterOnePixel(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  std::vector<std::int16_t> skin(static_cast<std::size_t>(side) * side + 1000);
  for (std::size_t i = 0; i < skin.size(); ++i) skin[i] = static_cast<std::int16_t>(i % 251);
  SkinTextureCopy copy;
  copy.Update(skin, side, side);
  std::size_t at = 0;
  for (auto _ : state) {
    at = (at + 7919) % (static_cast<std::size_t>(side) * side);
    skin[at] = static_cast<std::int16_t>((skin[at] + 1) % 256);
    const TexelRect r = copy.Update(skin, side, side);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ChangedRectangleAfterOnePixel)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_MeshOfFrame(benchmark::State& state) {
  const fixtures::Md2ModelParts parts = fixtures::Tube(20, 50, 4);  // 2,000 triangles
  Md2Model m;
  m.SkinWidth = parts.SkinWidth, m.SkinHeight = parts.SkinHeight;
  m.NumXyz = static_cast<std::int32_t>(parts.Frames[0].Vertices.size());
  for (const auto& st : parts.St) m.St.push_back({st[0], st[1]});
  for (const auto& f : parts.Faces)
    m.Faces.push_back({{f.Vertex[0], f.Vertex[1], f.Vertex[2]}, {f.St[0], f.St[1], f.St[2]}});
  for (const auto& f : parts.Frames) {
    Md2Frame frame;
    for (int k = 0; k < 3; ++k) frame.Scale[k] = f.Scale[k], frame.Translate[k] = f.Translate[k];
    for (const auto& v : f.Vertices) frame.Vertices.push_back({v[0], v[1], v[2], v[3]});
    m.Frames.push_back(frame);
  }
  int frame = 0;
  for (auto _ : state) {
    const std::vector<float> mesh = Mesh_Of_Frame(m, frame++ % 4);
    benchmark::DoNotOptimize(mesh.data());
  }
  state.counters["triangles"] = static_cast<double>(m.Faces.size());
}
BENCHMARK(BM_MeshOfFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
