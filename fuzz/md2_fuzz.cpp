// Tessaly's MD2 reader: any file is read inside the file and the arrays, never more records than it
// counts, and the outlines drawn from it only use texture coordinates that exist. The whole-mesh
// reader of the 3D view either refuses the file with a reason or gives frames and triangles whose
// every index names a record it has, and the mesh and projection made from them stay finite.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/binary_file.h"
#include "formats/md2.h"
#include "model/model_view_math.h"
#include "model/wire_outline.h"

using namespace tessaly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader works on files: the input becomes an anonymous one.
  const int fd = memfd_create("md2", 0);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  {
    BinaryReader in("/proc/self/fd/" + std::to_string(fd));
    if (in.IsOpen()) {
      if (const std::optional<Md2Header> header = Read_Md2_Header(in)) {
        Md2Records records;
        const bool whole = Read_Md2_Records(in, *header, records);
        if (records.St.size() != kWireArraySize || records.Tris.size() != kWireArraySize) std::abort();
        if (whole && header->NumTris > static_cast<std::int32_t>(kWireArraySize)) std::abort();
        // The outlines of the first 64 triangles: the count is still checked against the array (the
        // file's own count, which may be anything), while the thousands of empty records a large
        // count leaves would only take the fuzzer's time.
        const std::size_t drawn = std::min<std::size_t>(64, records.Tris.size());
        const std::vector<WireTriangle> first(records.Tris.begin(), records.Tris.begin() + static_cast<std::ptrdiff_t>(drawn));
        ForEachOutline(header->NumTris, first, records.St, 1.0, [](double x1, double y1, double x2, double y2) {
          if (!std::isfinite(x1 + y1 + x2 + y2) || std::fabs(x1) > 32768 || std::fabs(y2) > 32768) std::abort();
        });
      }
      const Md2ModelRead read = Read_Md2_Model(in);
      if (!read.Model) {
        if (read.Problem.empty()) std::abort();
      } else {
        const Md2Model& m = *read.Model;
        if (m.Frames.empty() || m.Faces.empty()) std::abort();
        // Every kind of record read lies inside the file (they may overlap one another).
        if (m.St.size() * 4 > size || m.Faces.size() * 12 > size ||
            m.Frames.size() * (40 + 4 * static_cast<std::size_t>(m.NumXyz)) > size)
          std::abort();
        for (const Md2Face& f : m.Faces)
          for (int k = 0; k < 3; ++k)
            if (f.Vertex[k] < 0 || f.Vertex[k] >= m.NumXyz || f.St[k] < 0 || static_cast<std::size_t>(f.St[k]) >= m.St.size())
              std::abort();
        const ModelBounds bounds = Bounds_Of_Model(m);
        if (!std::isfinite(bounds.Radius) || !(bounds.Radius > 0)) std::abort();
        const Mat4 mvp = Model_View_Projection(ViewPose{}, bounds, 64, 64);
        const int last = static_cast<int>(m.Frames.size()) - 1;
        for (const int frame : {0, last}) {
          if (m.Frames[static_cast<std::size_t>(frame)].Vertices.size() != static_cast<std::size_t>(m.NumXyz)) std::abort();
          const std::vector<float> mesh = Mesh_Of_Frame(m, frame);
          if (mesh.size() != m.Faces.size() * 3 * kMeshFloats) std::abort();
          for (const float v : mesh)
            if (!std::isfinite(v)) std::abort();
          if (const auto p = Project_To_Panel(mvp, {mesh[0], mesh[1], mesh[2]}, 64, 64))
            if (!std::isfinite(p->X) || !std::isfinite(p->Y)) std::abort();
        }
      }
    }
  }
  close(fd);
  return 0;
}
