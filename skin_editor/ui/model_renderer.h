#pragma once
// Draws an MD2 model wearing the skin with OpenGL 2.1 / OpenGL ES 2.0 (GLSL 1.20 / GLSL ES 1.00)
// into whatever framebuffer is bound: the 3D view's widget and the --render command share it. The
// skin goes to the card as palette indices (one byte per texel) and the palette as a 256 x 1
// texture; the fragment shader looks each texel's colour up, so a palette change costs 768 bytes
// and a painted pixel one byte. Both textures filter nearest: one skin pixel is one flat texel.
//
// Every call needs the context it was initialised in to be current.

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "model/model_view_math.h"
#include "model/skin_texture_copy.h"

class ModelRenderer : protected QOpenGLFunctions {
public:
  ModelRenderer() = default;
  ModelRenderer(const ModelRenderer &) = delete;
  ModelRenderer &operator=(const ModelRenderer &) = delete;

  // Compiles the shaders and makes the textures. False, with the reason in *problem, when the
  // context cannot run them.
  bool initialize(QString *problem);
  bool initialized() const { return program_.isLinked(); }
  // Frees what initialize made (the context must still be current).
  void release();

  // The triangles to draw (Mesh_Of_Frame's layout); an empty mesh draws nothing.
  void setMesh(const std::vector<float> &mesh);
  // Sends the copy's rectangle of indices: the whole texture is made anew when the copy's size
  // changed, otherwise only the rectangle is replaced. False (nothing drawn until a size that
  // fits comes) when the skin is larger than the card's textures.
  bool uploadSkin(const tessaly::SkinTextureCopy &copy, const tessaly::TexelRect &changed);
  void uploadPalette(const std::array<std::uint8_t, 768> &rgb);
  int maxTextureSize() const { return maxTexture_; }

  // Clears to the background and draws the mesh seen through mvp, lit (when lighting) from the
  // viewer's upper left through the normals turned by rotation.
  void draw(const tessaly::Mat4 &mvp, const tessaly::Mat4 &rotation, bool lighting, int width, int height);

private:
  QOpenGLShaderProgram program_;
  QOpenGLBuffer vertices_{QOpenGLBuffer::VertexBuffer};
  GLuint skin_ = 0, palette_ = 0;
  int skinWidth_ = 0, skinHeight_ = 0;
  bool skinReady_ = false;
  int vertexCount_ = 0;
  int maxTexture_ = 0;
};
