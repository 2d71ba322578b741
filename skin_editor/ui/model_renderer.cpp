/*
 * Draws a textured mesh with a palette lookup in the fragment shader. initialize has to succeed
 * first, since it builds the program, both textures and the vertex buffer that the other calls
 * fill. After that the mesh, skin and palette can be replaced separately, and draw uses whatever
 * was sent last. A linked program marks the renderer as initialised, while skinReady_ and
 * vertexCount_ tell draw whether there is something to show.
 */
#include "ui/model_renderer.h"

#include <QOpenGLContext>

namespace {

// One source for both dialects: GLSL 1.20 on desktop OpenGL, GLSL ES 1.00 (with precision) on ES.
const char *kVertexShader = R"(
attribute vec3 position;
attribute vec2 skinPixel;
attribute vec3 normal;
uniform mat4 mvp;
uniform mat4 rotation;
uniform vec2 skinSize;
uniform float lighting;
varying vec2 uv;
varying float shade;
void main() {
  gl_Position = mvp * vec4(position, 1.0);
  uv = skinPixel / skinSize;
  vec3 n = normalize((rotation * vec4(normal, 0.0)).xyz);
  // Both faces lit alike: the model's winding does not matter.
  float facing = abs(dot(n, normalize(vec3(-0.35, 0.45, 1.0))));
  shade = mix(1.0, 0.35 + 0.65 * facing, lighting);
}
)";

// The skin's byte arrives as index / 255, so multiplying by 255 restores it. The added half aims
// at the middle of the palette texel: index 3 looks up 3.5 / 256, between that texel's edges at 3
// / 256 and 4 / 256.
const char *kFragmentShader = R"(
uniform sampler2D skin;
uniform sampler2D palette;
varying vec2 uv;
varying float shade;
void main() {
  float index = texture2D(skin, uv).r * 255.0;
  vec3 colour = texture2D(palette, vec2((index + 0.5) / 256.0, 0.5)).rgb;
  gl_FragColor = vec4(colour * shade, 1.0);
}
)";

// The version line has to come first in the source, so it is put in front here. ES fragment
// shaders have no default float precision and would not compile without one. A context must be
// current for the right choice; with none, the desktop form is taken.
QByteArray dialect(const char *source) {
  const QOpenGLContext *context = QOpenGLContext::currentContext();
  const bool es = context && context->isOpenGLES();
  QByteArray text =
      es ? QByteArrayLiteral("#version 100\nprecision mediump float;\n") : QByteArrayLiteral("#version 120\n");
  return text + source;
}

// Blending neighbouring indices 10 and 20 would give 15, an unrelated colour. The default
// minifying filter also expects mipmaps, which are not made here, and ES 2.0 needs clamping for
// sizes that are not powers of two. The texture stays bound.
void nearestTexture(QOpenGLFunctions *gl, GLuint texture) {
  gl->glBindTexture(GL_TEXTURE_2D, texture);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

bool ModelRenderer::initialize(QString *problem) {
  // Resolves the gl functions for the current context, so it has to precede every gl call below.
  initializeOpenGLFunctions();
  if (!program_.addShaderFromSourceCode(QOpenGLShader::Vertex, dialect(kVertexShader)) ||
      !program_.addShaderFromSourceCode(QOpenGLShader::Fragment, dialect(kFragmentShader)) || !program_.link()) {
    if (problem)
      *problem = program_.log().trimmed();
    // Leaves the program unlinked, so draw only clears and release does nothing.
    program_.removeAllShaders();
    return false;
  }
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture_);
  GLuint textures[2] = {0, 0};
  glGenTextures(2, textures);
  skin_ = textures[0];
  palette_ = textures[1];
  nearestTexture(this, skin_);
  nearestTexture(this, palette_);
  // Gives the palette texture its storage, so a draw before the first real palette shows black.
  const std::array<std::uint8_t, 768> black{};
  uploadPalette(black);
  vertices_.create();
  return true;
}

void ModelRenderer::release() {
  // Nothing was made, or it is already freed: removeAllShaders below also clears the linked state,
  // which makes a second call harmless.
  if (!program_.isLinked())
    return;
  const GLuint textures[2] = {skin_, palette_};
  glDeleteTextures(2, textures);
  skin_ = palette_ = 0;
  vertices_.destroy();
  program_.removeAllShaders();
  // Makes the next uploadSkin define the whole texture again, since the old one is gone.
  skinReady_ = false;
  skinWidth_ = skinHeight_ = 0;
}

void ModelRenderer::setMesh(const std::vector<float> &mesh) {
  // Counts vertices, not triangles, as glDrawArrays expects.
  vertexCount_ = static_cast<int>(mesh.size() / tessaly::kMeshFloats);
  vertices_.bind();
  vertices_.allocate(mesh.data(), static_cast<int>(mesh.size() * sizeof(float)));
  vertices_.release();
}

bool ModelRenderer::uploadSkin(const tessaly::SkinTextureCopy &copy, const tessaly::TexelRect &changed) {
  const int w = copy.Width(), h = copy.Height();
  // An empty copy and an oversized one both stop the drawing, but only the oversized one is a
  // failure: with a limit of 4096, 0 x 0 returns true and 5000 x 100 returns false.
  if (w <= 0 || h <= 0 || w > maxTexture_ || h > maxTexture_) {
    skinReady_ = false;
    return w <= maxTexture_ && h <= maxTexture_;
  }
  // The rows are packed without padding. With the default alignment of 4, a skin 5 wide would be
  // read as if each row took 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, skin_);
  // glTexSubImage2D can only replace part of a texture that already has this size, so a first or
  // resized skin is sent whole and the rectangle is ignored.
  if (!skinReady_ || w != skinWidth_ || h != skinHeight_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, copy.Indices().data());
    skinWidth_ = w, skinHeight_ = h;
    skinReady_ = true;
    return true;
  }
  if (changed.Empty())
    return true;
  // ES 2.0 has no row length setting for stepping through a wider image, so the rectangle's bytes
  // are gathered on their own first.
  const std::vector<std::uint8_t> rows = copy.Rows(changed);
  glTexSubImage2D(GL_TEXTURE_2D, 0, changed.X, changed.Y, changed.W, changed.H, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                  rows.data());
  return true;
}

void ModelRenderer::uploadPalette(const std::array<std::uint8_t, 768> &rgb) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, palette_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}

void ModelRenderer::draw(const tessaly::Mat4 &mvp, const tessaly::Mat4 &rotation, bool lighting, int width,
                         int height) {
  glViewport(0, 0, width, height);
  glClearColor(0.22f, 0.22f, 0.25f, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Tested after the clear, so the background appears even when there is nothing to draw.
  if (!program_.isLinked() || !skinReady_ || vertexCount_ == 0)
    return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  program_.bind();
  // QMatrix4x4 reads its sixteen floats row by row; the transpose puts elements 12 to 14 of M into
  // the translation column.
  program_.setUniformValue("mvp", QMatrix4x4(mvp.M.data()).transposed());
  program_.setUniformValue("rotation", QMatrix4x4(rotation.M.data()).transposed());
  program_.setUniformValue("skinSize", QVector2D(static_cast<float>(skinWidth_), static_cast<float>(skinHeight_)));
  program_.setUniformValue("lighting", lighting ? 1.0f : 0.0f);
  // Samplers take texture unit numbers, not texture names; they must agree with the units bound
  // below.
  program_.setUniformValue("skin", 0);
  program_.setUniformValue("palette", 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, palette_);
  // Unit 0 comes last so that it is the active one when draw returns.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, skin_);

  vertices_.bind();
  const int stride = tessaly::kMeshFloats * static_cast<int>(sizeof(float));
  const int position = program_.attributeLocation("position");
  const int skinPixel = program_.attributeLocation("skinPixel");
  const int normal = program_.attributeLocation("normal");
  program_.enableAttributeArray(position);
  program_.setAttributeBuffer(position, GL_FLOAT, 0, 3, stride);
  program_.enableAttributeArray(skinPixel);
  // Floats 0 to 2 of a vertex are the position, 3 and 4 the skin pixel, 5 to 7 the normal.
  program_.setAttributeBuffer(skinPixel, GL_FLOAT, 3 * sizeof(float), 2, stride);
  // The location is -1 if the linker dropped the attribute as unused.
  if (normal >= 0) {
    program_.enableAttributeArray(normal);
    program_.setAttributeBuffer(normal, GL_FLOAT, 5 * sizeof(float), 3, stride);
  }
  glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
  program_.disableAttributeArray(position);
  program_.disableAttributeArray(skinPixel);
  if (normal >= 0)
    program_.disableAttributeArray(normal);
  vertices_.release();
  program_.release();
  glDisable(GL_DEPTH_TEST);
}
