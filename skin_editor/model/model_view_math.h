// The 3D model view's arithmetic, free of any window system or graphics card: the frames of an MD2
// model decoded to positions, the vertex normals that light them, the mesh laid out for drawing,
// the model-view-projection of a pose (yaw, pitch, zoom, pan), where a point lands on the panel,
// and which skin texel a texture coordinate shows under nearest filtering.
//
// Axes: the model's own are those of the file (X forward, Z up). The default view looks at the
// model's front: the viewer stands on the model's +X axis looking back at it, so the model's +Y
// is screen right, +Z screen up, and +X points at the viewer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/md2.h"

namespace tessaly {

struct Vec3 {
  float X = 0, Y = 0, Z = 0;
};

// Column-major, as the graphics card takes it: element (row r, column c) is M[c * 4 + r].
struct Mat4 {
  std::array<float, 16> M{};
  static Mat4 Identity();
};
Mat4 operator*(const Mat4& a, const Mat4& b);

// The positions of a frame's vertices: Translate + Scale * packed, axis by axis.
std::vector<Vec3> Decode_Frame(const Md2Frame& frame);

// The sphere that holds every vertex of every frame: the model keeps its place and size while
// it plays. A model whose vertices all coincide (or lie within a millionth of a unit) gets radius 1.
struct ModelBounds {
  Vec3 Centre;
  float Radius = 1;
};
ModelBounds Bounds_Of_Model(const Md2Model& model);

// The smooth normal of each vertex: the normalised sum of the (area-weighted) normals of the
// triangles around it. A vertex no triangle uses, or whose triangles have no area, gets (0, 0, 1).
std::vector<Vec3> Vertex_Normals(const std::vector<Vec3>& positions, const std::vector<Md2Face>& faces);

// Where texture coordinate (S, T) lies on a skin_w x skin_h skin, 0..1 each way: the centre of skin
// pixel (S, T), as the wireframe overlay draws it. A size of 0 or less counts as 1.
std::array<float, 2> Tex_Coord_Uv(WireTexCoord st, int skin_w, int skin_h);

// The skin texel that nearest filtering shows at (u, v) on a width x height texture: column
// floor(u * width), row floor(v * height), each held inside the texture (clamp to edge).
struct TexelPos {
  int X = 0, Y = 0;
  bool operator==(const TexelPos&) const = default;
};
TexelPos Texel_At(float u, float v, int width, int height);

// The mesh of one frame for drawing: three vertices per triangle (a vertex's texture coordinate
// differs from triangle to triangle), each kMeshFloats floats: position x, y, z, texture S + 0.5,
// T + 0.5 (in skin pixels: divided by the skin's size they give Tex_Coord_Uv, whatever size the
// skin being painted has), normal x, y, z. The frame number is held inside the model's frames.
inline constexpr int kMeshFloats = 8;
std::vector<float> Mesh_Of_Frame(const Md2Model& model, int frame);

// How the model is seen: turned by Yaw about the vertical axis (degrees, positive turns the model's
// front towards the viewer's right), tipped by Pitch about the horizontal axis (degrees, positive
// tips the top towards the viewer), scaled by Zoom (1: the model's sphere
// fills the panel's height), moved by PanX, PanY (view units at the model's centre; 1 is the
// sphere's radius at zoom 1).
struct ViewPose {
  float Yaw = 0, Pitch = 0;
  float Zoom = 1;
  float PanX = 0, PanY = 0;
};
inline constexpr float kMinZoom = 0.1f, kMaxZoom = 20.0f;
inline constexpr float kFieldOfViewDegrees = 30.0f;

// The turning part alone (model axes to view axes, then yaw, then pitch), for the normals.
Mat4 Model_Rotation(const ViewPose& pose);
// Model coordinates to clip space for a width x height panel (perspective, the camera on the
// view's +Z axis far enough off for the sphere at zoom 1 to fill the panel's height).
Mat4 Model_View_Projection(const ViewPose& pose, const ModelBounds& bounds, int width, int height);
// View units that one pixel of pointer movement pans at the model's centre.
float Pan_Per_Pixel(int height);

// Where a model point lands on the panel: pixel coordinates with (0, 0) the top left corner of the
// panel's top-left pixel, and its depth (-1 near .. 1 far). None behind the camera.
struct PanelPoint {
  double X = 0, Y = 0, Depth = 0;
};
std::optional<PanelPoint> Project_To_Panel(const Mat4& mvp, Vec3 point, int width, int height);

}  // namespace tessaly
