// The 3D view's arithmetic without a graphics card: frame decoding, normals, the projection of a
// pose onto the panel and the texel that nearest filtering shows.
#include "model/model_view_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessaly {
namespace {

constexpr float kHalfFov = 15.0f * 3.14159265f / 180.0f;

TEST(FrameDecoding, PositionIsTranslatePlusScaleTimesPacked) {
  Md2Frame frame;
  frame.Scale[0] = 0.5f, frame.Scale[1] = 2.0f, frame.Scale[2] = -1.0f;
  frame.Translate[0] = -10, frame.Translate[1] = 3, frame.Translate[2] = 100;
  frame.Vertices = {{0, 0, 0, 7}, {255, 1, 2, 0}, {10, 128, 255, 0}};
  const std::vector<Vec3> p = Decode_Frame(frame);
  ASSERT_EQ(p.size(), 3u);
  const float want[3][3] = {{-10, 3, 100}, {117.5f, 5, 98}, {-5, 259, -155}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(p[i].X, want[i][0]) << i;
    EXPECT_FLOAT_EQ(p[i].Y, want[i][1]) << i;
    EXPECT_FLOAT_EQ(p[i].Z, want[i][2]) << i;
  }
}

TEST(VertexNormals, AFlatSquarePointsOneWayAndUnusedVerticesGetADefault) {
  // A square in the plane z = 0, wound counter-clockwise seen from +z, and a fifth vertex no
  // triangle uses.
  const std::vector<Vec3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
  const std::vector<Md2Face> faces = {{{0, 1, 2}, {0, 0, 0}}, {{0, 2, 3}, {0, 0, 0}}};
  const std::vector<Vec3> n = Vertex_Normals(p, faces);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(n[i].X, 0, 1e-6) << i;
    EXPECT_NEAR(n[i].Y, 0, 1e-6) << i;
    EXPECT_NEAR(n[i].Z, 1, 1e-6) << i;
  }
  EXPECT_FLOAT_EQ(n[4].Z, 1);
  // A corner of a cube-like fan: the normal is the normalised sum, unit length.
  const std::vector<Vec3> q = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<Md2Face> fan = {{{0, 2, 1}, {}}, {{0, 3, 2}, {}}, {{0, 1, 3}, {}}};
  const Vec3 c = Vertex_Normals(q, fan)[0];
  EXPECT_NEAR(c.X * c.X + c.Y * c.Y + c.Z * c.Z, 1, 1e-5);
  EXPECT_NEAR(c.X, -1 / std::sqrt(3.0f), 1e-5);
}

TEST(Bounds, SphereHoldsEveryFrame) {
  Md2Model m;
  Md2Frame a, b;
  a.Scale[0] = a.Scale[1] = a.Scale[2] = 1;
  b = a;
  a.Vertices = {{0, 0, 0, 0}, {10, 0, 0, 0}};
  b.Translate[0] = 100;
  b.Vertices = {{0, 0, 0, 0}, {10, 0, 0, 0}};
  m.Frames = {a, b};
  const ModelBounds bounds = Bounds_Of_Model(m);
  EXPECT_FLOAT_EQ(bounds.Centre.X, 55);
  EXPECT_FLOAT_EQ(bounds.Radius, 55);
  // One point only: the radius stays usable.
  m.Frames = {a};
  m.Frames[0].Vertices = {{3, 3, 3, 0}};
  EXPECT_FLOAT_EQ(Bounds_Of_Model(m).Radius, 1);
}

// The default pose looks at the model's front: the centre lands in the middle of the panel, the
// model's +y to the right, +z up, at the distances the 30-degree field of view gives.
TEST(Projection, KnownPointsLandOnKnownPixels) {
  const ModelBounds bounds{{10, 20, 30}, 50};
  const int w = 400, h = 300;
  const Mat4 mvp = Model_View_Projection(ViewPose{}, bounds, w, h);
  auto at = [&](Vec3 p) {
    const auto q = Project_To_Panel(mvp, p, w, h);
    EXPECT_TRUE(q);
    return q.value_or(PanelPoint{});
  };
  const PanelPoint centre = at({10, 20, 30});
  EXPECT_NEAR(centre.X, 200, 1e-3);
  EXPECT_NEAR(centre.Y, 150, 1e-3);
  // A point one radius to the model's +y (screen right) at the centre's depth lands at
  // f / aspect * r / d in normalised device units, f = 1 / tan(15 degrees), d = 1 / sin(15 degrees).
  const double d = 1 / std::sin(kHalfFov), f = 1 / std::tan(kHalfFov);
  const PanelPoint right = at({10, 70, 30});
  EXPECT_NEAR(right.X, 200 + f / (4.0 / 3.0) / d * 200, 1e-2);
  EXPECT_NEAR(right.Y, 150, 1e-3);
  const PanelPoint up = at({10, 20, 80});
  EXPECT_NEAR(up.X, 200, 1e-3);
  EXPECT_NEAR(up.Y, 150 - f / d * 150, 1e-2);
  // The model's front (+x) is nearer the viewer than its back.
  EXPECT_LT(at({60, 20, 30}).Depth, at({-40, 20, 30}).Depth);
}

TEST(Projection, PoseTurnsTipsZoomsAndPans) {
  const ModelBounds bounds{{0, 0, 0}, 1};
  const int w = 200, h = 200;
  auto where = [&](const ViewPose& pose, Vec3 p) {
    return Project_To_Panel(Model_View_Projection(pose, bounds, w, h), p, w, h).value();
  };
  // Yaw 90: the model's front (+x) turns to the viewer's right, its right side (-y) faces the
  // viewer.
  ViewPose turned;
  turned.Yaw = 90;
  EXPECT_GT(where(turned, {1, 0, 0}).X, 150);
  EXPECT_NEAR(where(turned, {0, 1, 0}).X, 100, 1e-3);
  EXPECT_LT(where(turned, {0, -1, 0}).Depth, where(turned, {0, 1, 0}).Depth);
  // Pitch 90: the top (+z) comes to the viewer, the front (+x) goes down.
  ViewPose tipped;
  tipped.Pitch = 90;
  EXPECT_NEAR(where(tipped, {0, 0, 1}).Y, 100, 1e-3);
  EXPECT_GT(where(tipped, {1, 0, 0}).Y, 150);
  // Zoom 2 doubles the distance from the centre of a point at the centre's depth.
  ViewPose zoomed;
  zoomed.Zoom = 2;
  EXPECT_NEAR(where(zoomed, {0, 0.25f, 0}).X - 100, 2 * (where(ViewPose{}, {0, 0.25f, 0}).X - 100), 1e-2);
  // A pan of Pan_Per_Pixel * 10 moves the centre ten pixels right; PanY moves it up.
  ViewPose panned;
  panned.PanX = 10 * Pan_Per_Pixel(h);
  panned.PanY = 5 * Pan_Per_Pixel(h);
  EXPECT_NEAR(where(panned, {0, 0, 0}).X, 110, 1e-3);
  EXPECT_NEAR(where(panned, {0, 0, 0}).Y, 95, 1e-3);
  // Zoom is held inside its range.
  ViewPose far_out;
  far_out.Zoom = 0;
  ViewPose least;
  least.Zoom = kMinZoom;
  EXPECT_NEAR(where(far_out, {0, 1, 0}).X, where(least, {0, 1, 0}).X, 1e-4);
}

TEST(Projection, BehindTheCameraIsNowhere) {
  const Mat4 mvp = Model_View_Projection(ViewPose{}, ModelBounds{{0, 0, 0}, 1}, 100, 100);
  EXPECT_FALSE(Project_To_Panel(mvp, {100, 0, 0}, 100, 100));
}

// Nearest filtering: u * width rounded down, held inside the texture; every texture coordinate
// lands on its own texel, whatever the skin's size.
TEST(TexelLookup, EdgesOddSizesAndTextureCoordinates) {
  struct Case {
    float u, v;
    int w, h;
    TexelPos want;
  } cases[] = {
      {0.0f, 0.0f, 3, 5, {0, 0}},     {1.0f, 1.0f, 3, 5, {2, 4}},    {0.5f, 0.5f, 3, 5, {1, 2}},
      {0.3333f, 0.19f, 3, 5, {0, 0}}, {0.3334f, 0.2f, 3, 5, {1, 1}}, {-0.5f, 1.5f, 3, 5, {0, 4}},
      {0.999f, 0.001f, 1, 1, {0, 0}}, {NAN, NAN, 7, 7, {0, 0}},      {0.75f, 0.25f, 4, 4, {3, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Texel_At(c.u, c.v, c.w, c.h), c.want) << c.u << "," << c.v << " " << c.w << "x" << c.h;
  for (const auto& [w, h] : {std::pair{1, 1}, {3, 7}, {296, 182}, {255, 257}})
    for (int s = 0; s < w; s += std::max(1, w / 17))
      for (int t = 0; t < h; t += std::max(1, h / 13)) {
        const auto uv = Tex_Coord_Uv({static_cast<std::int16_t>(s), static_cast<std::int16_t>(t)}, w, h);
        ASSERT_EQ(Texel_At(uv[0], uv[1], w, h), (TexelPos{s, t})) << w << "x" << h;
      }
}

TEST(Mesh, ThreeVerticesPerTriangleWithTheirOwnTextureCoordinates) {
  Md2Model m;
  m.SkinWidth = 10, m.SkinHeight = 20;
  m.NumXyz = 3;
  m.St = {{0, 0}, {9, 0}, {9, 19}, {4, 4}};
  m.Faces = {{{0, 1, 2}, {3, 1, 2}}};
  Md2Frame f0, f1;
  f0.Scale[0] = f0.Scale[1] = f0.Scale[2] = 1;
  f0.Vertices = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  f1 = f0;
  f1.Translate[2] = 7;
  m.Frames = {f0, f1};
  const std::vector<float> mesh = Mesh_Of_Frame(m, 0);
  ASSERT_EQ(mesh.size(), 3u * kMeshFloats);
  EXPECT_FLOAT_EQ(mesh[3], 4.5f);  // vertex 0 takes texture coordinate 3, at its pixel's centre
  EXPECT_FLOAT_EQ(mesh[4], 4.5f);
  EXPECT_FLOAT_EQ(mesh[2 * kMeshFloats + 4], 19.5f);
  EXPECT_FLOAT_EQ(mesh[kMeshFloats + 1], 1);  // vertex 1: y = 1
  EXPECT_FLOAT_EQ(mesh[5], 1);                // the triangle faces +x
  EXPECT_FLOAT_EQ(Mesh_Of_Frame(m, 1)[2], 7);
  EXPECT_FLOAT_EQ(Mesh_Of_Frame(m, 99)[2], 7);  // held inside the frames
  EXPECT_TRUE(Mesh_Of_Frame(Md2Model{}, 0).empty());
}

}  // namespace
}  // namespace tessaly
