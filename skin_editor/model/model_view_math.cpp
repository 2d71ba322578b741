/*
 * Turns packed MD2 frames into positions, normals and a drawable vertex list, and builds the
 * matrices that place them on a panel. Decode_Frame feeds both Bounds_Of_Model, which measures all
 * frames together, and Mesh_Of_Frame, which lays out one. The bounds then go into
 * Model_View_Projection, whose matrix Project_To_Panel applies to single points on the CPU. The
 * functions keep no state between calls, so a result depends on the arguments alone. Matrices are
 * column-major and multiply column vectors, so in a product the rightmost factor acts first.
 */
#include "model/model_view_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessaly {

namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
// A model smaller than this is shown as if it had radius 1 (a point, or a speck the scale would
// blow up past what floats hold).
constexpr float kSmallestRadius = 1e-6f;

Vec3 Minus(Vec3 a, Vec3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }

Mat4 Translation(float x, float y, float z) {
  Mat4 m = Mat4::Identity();
  m.M[12] = x, m.M[13] = y, m.M[14] = z;
  return m;
}
Mat4 Scaling(float s) {
  Mat4 m = Mat4::Identity();
  m.M[0] = m.M[5] = m.M[10] = s;
  return m;
}
// Positive degrees carry view +z towards +x: at 90, (0, 0, 1) becomes (1, 0, 0).
Mat4 TurnAboutY(float degrees) {
  const float c = std::cos(degrees * kRadians), s = std::sin(degrees * kRadians);
  Mat4 m = Mat4::Identity();
  m.M[0] = c, m.M[8] = s;
  m.M[2] = -s, m.M[10] = c;
  return m;
}
// Positive degrees carry view +y towards +z, which is towards the camera.
Mat4 TurnAboutX(float degrees) {
  const float c = std::cos(degrees * kRadians), s = std::sin(degrees * kRadians);
  Mat4 m = Mat4::Identity();
  m.M[5] = c, m.M[9] = -s;
  m.M[6] = s, m.M[10] = c;
  return m;
}
// Model axes to view axes: view x = model y, view y = model z, view z = model x.
Mat4 ModelToViewAxes() {
  // Starts from all zeros, not Identity(), whose diagonal ones would mix into the swapped axes.
  // The swap is cyclic, so it turns the model without mirroring it.
  Mat4 m;
  m.M[0 * 4 + 2] = 1;  // model x -> view z
  m.M[1 * 4 + 0] = 1;  // model y -> view x
  m.M[2 * 4 + 1] = 1;  // model z -> view y
  m.M[15] = 1;
  return m;
}

float HalfFieldTan() { return std::tan(kFieldOfViewDegrees * 0.5f * kRadians); }
// The camera's distance from the model's centre: a sphere of radius 1 just fills the height.
float CameraDistance() { return 1.0f / std::sin(kFieldOfViewDegrees * 0.5f * kRadians); }

}  // namespace

Mat4 Mat4::Identity() {
  Mat4 m;
  m.M[0] = m.M[5] = m.M[10] = m.M[15] = 1;
  return m;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.M[k * 4 + row] * b.M[c * 4 + k];
      // Row of a times column of b; swapping the operands would change the order of the
      // transforms.
      r.M[c * 4 + row] = sum;
    }
  return r;
}

std::vector<Vec3> Decode_Frame(const Md2Frame& frame) {
  std::vector<Vec3> out;
  out.reserve(frame.Vertices.size());
  for (const Md2Vertex& v : frame.Vertices)
    out.push_back({frame.Translate[0] + frame.Scale[0] * v.X, frame.Translate[1] + frame.Scale[1] * v.Y,
                   frame.Translate[2] + frame.Scale[2] * v.Z});
  return out;
}

ModelBounds Bounds_Of_Model(const Md2Model& model) {
  // The box of every frame's vertices, then the sphere around the box.
  float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (const Md2Frame& frame : model.Frames)
    for (const Vec3& p : Decode_Frame(frame)) {
      const float c[3] = {p.X, p.Y, p.Z};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
  ModelBounds b;
  // With no vertex seen, lo is still +infinity and hi -infinity, so the default centre and radius
  // 1 are returned.
  if (!(lo[0] <= hi[0])) return b;  // no vertices
  b.Centre = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  // Half the box's diagonal: a 2 x 4 x 4 box has diagonal 6 and radius 3. Model_View_Projection
  // divides by the radius, so it must never be 0.
  const float r = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                            (hi[2] - lo[2]) * (hi[2] - lo[2])) /
                  2;
  b.Radius = r > kSmallestRadius && std::isfinite(r) ? r : 1;
  return b;
}

std::vector<Vec3> Vertex_Normals(const std::vector<Vec3>& positions, const std::vector<Md2Face>& faces) {
  std::vector<Vec3> sum(positions.size());
  for (const Md2Face& f : faces) {
    const auto a = static_cast<std::size_t>(f.Vertex[0]), b = static_cast<std::size_t>(f.Vertex[1]),
               c = static_cast<std::size_t>(f.Vertex[2]);
    // The indices are unsigned here, so one upper test per corner is enough. A face that fails it
    // adds nothing to any normal.
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Left unnormalised: its length is twice the triangle's area, which gives larger triangles
    // more weight in the sum.
    const Vec3 n = Cross(Minus(positions[b], positions[a]), Minus(positions[c], positions[a]));
    for (const std::size_t v : {a, b, c}) sum[v].X += n.X, sum[v].Y += n.Y, sum[v].Z += n.Z;
  }
  for (Vec3& n : sum) {
    const float len = std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z);
    n = len > 0 && std::isfinite(len) ? Vec3{n.X / len, n.Y / len, n.Z / len} : Vec3{0, 0, 1};
  }
  return sum;
}

std::array<float, 2> Tex_Coord_Uv(WireTexCoord st, int skin_w, int skin_h) {
  const float w = static_cast<float>(std::max(skin_w, 1)), h = static_cast<float>(std::max(skin_h, 1));
  return {(static_cast<float>(st.S) + 0.5f) / w, (static_cast<float>(st.T) + 0.5f) / h};
}

TexelPos Texel_At(float u, float v, int width, int height) {
  auto axis = [](float t, int side) {
    if (side <= 1 || !(t > 0)) return 0;  // NaN and everything left of the texture: the first texel
    // The limit is tested while x is still a double, because converting an out-of-range value to
    // int is undefined. With side 256, t = 0.5 gives 128, and t = 1 gives 256, held to 255.
    const double x = std::floor(static_cast<double>(t) * side);
    return x >= side - 1 ? side - 1 : static_cast<int>(x);
  };
  return {axis(u, width), axis(v, height)};
}

std::vector<float> Mesh_Of_Frame(const Md2Model& model, int frame) {
  std::vector<float> mesh;
  if (model.Frames.empty()) return mesh;
  // Needs the empty check above: with no frames the upper limit would be -1, below the lower one.
  const auto f = static_cast<std::size_t>(std::clamp(frame, 0, static_cast<int>(model.Frames.size()) - 1));
  const std::vector<Vec3> positions = Decode_Frame(model.Frames[f]);
  const std::vector<Vec3> normals = Vertex_Normals(positions, model.Faces);
  mesh.reserve(model.Faces.size() * 3 * kMeshFloats);
  for (const Md2Face& face : model.Faces)
    for (int k = 0; k < 3; ++k) {
      const auto v = static_cast<std::size_t>(face.Vertex[k]), s = static_cast<std::size_t>(face.St[k]);
      const Vec3 p = v < positions.size() ? positions[v] : Vec3{};
      const Vec3 n = v < normals.size() ? normals[v] : Vec3{0, 0, 1};
      const WireTexCoord st = s < model.St.size() ? model.St[s] : WireTexCoord{};
      mesh.insert(mesh.end(),
                  {p.X, p.Y, p.Z, static_cast<float>(st.S) + 0.5f, static_cast<float>(st.T) + 0.5f, n.X, n.Y, n.Z});
    }
  return mesh;
}

// Pitch acts after yaw, so it tips about the screen's horizontal axis however far the model is
// turned.
Mat4 Model_Rotation(const ViewPose& pose) { return TurnAboutX(pose.Pitch) * TurnAboutY(pose.Yaw) * ModelToViewAxes(); }

Mat4 Model_View_Projection(const ViewPose& pose, const ModelBounds& bounds, int width, int height) {
  const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
  const float zoom = std::clamp(pose.Zoom, kMinZoom, kMaxZoom);
  const float d = CameraDistance();
  // The far plane lies beyond the sphere even at kMaxZoom, where its back is d + 20 from the
  // camera.
  const float near = 0.05f, far = d + 2 * kMaxZoom;
  const float f = 1.0f / HalfFieldTan();
  Mat4 projection;
  projection.M[0] = f / aspect;
  projection.M[5] = f;
  projection.M[10] = (far + near) / (near - far);
  // Makes w the distance in front of the camera, which Project_To_Panel tests and divides by.
  projection.M[11] = -1;
  projection.M[14] = 2 * far * near / (near - far);
  // Centres first, then scales, so the model turns and zooms about its own centre. The pan comes
  // after both and keeps to the screen's axes at any zoom.
  const Mat4 fit = Scaling(zoom / bounds.Radius) * Translation(-bounds.Centre.X, -bounds.Centre.Y, -bounds.Centre.Z);
  return projection * Translation(pose.PanX, pose.PanY, -d) * Model_Rotation(pose) * fit;
}

float Pan_Per_Pixel(int height) {
  // The height visible at the camera's distance, shared among the pixels: about 2.07 / 600 =
  // 0.00345 for 600 rows.
  return 2 * CameraDistance() * HalfFieldTan() / static_cast<float>(std::max(height, 1));
}

std::optional<PanelPoint> Project_To_Panel(const Mat4& m, Vec3 p, int width, int height) {
  const double x = m.M[0] * p.X + m.M[4] * p.Y + m.M[8] * p.Z + m.M[12];
  const double y = m.M[1] * p.X + m.M[5] * p.Y + m.M[9] * p.Z + m.M[13];
  const double z = m.M[2] * p.X + m.M[6] * p.Y + m.M[10] * p.Z + m.M[14];
  const double w = m.M[3] * p.X + m.M[7] * p.Y + m.M[11] * p.Z + m.M[15];
  // Also catches NaN. Points outside the panel or the depth range are still returned, not clipped.
  if (!(w > 0)) return std::nullopt;
  // Panel y runs downwards, hence 1 - y / w: on 800 x 600, x = y = 0 lands at (400, 300).
  return PanelPoint{(x / w + 1) / 2 * width, (1 - y / w) / 2 * height, z / w};
}

}  // namespace tessaly
