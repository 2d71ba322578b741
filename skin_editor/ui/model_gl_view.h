#pragma once
// The 3D view's drawing area: the model wearing the skin, turned with the mouse. Left drag turns
// it, the wheel zooms, right drag (or Shift + left drag) moves it. The panel around it
// (model_panel.h) gives it the model, the frame and the skin.
//
// The model is drawn with OpenGL into a framebuffer object of the view's own context, and the
// picture read back is painted like any other widget. A widget that drew straight into the window
// (QOpenGLWidget) would make Qt compose the whole main window through OpenGL on every repaint,
// and with a software renderer that made every canvas stroke many times slower while the panel
// existed; this way the canvas repaints exactly as it does without the panel.

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <vector>

#include "model/model_view_math.h"
#include "model/skin_texture_copy.h"
#include "ui/model_renderer.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

class ModelGlView : public QWidget {
  Q_OBJECT
public:
  explicit ModelGlView(QWidget *parent);
  ~ModelGlView() override;

  // The model to show (nullptr: none) and its frame; the pose is kept.
  void setModel(const tessaly::Md2Model *model, const tessaly::ModelBounds &bounds);
  void setFrame(int frame);
  void setLighting(bool on);
  bool lighting() const { return lighting_; }
  void resetView();
  const tessaly::ViewPose &pose() const { return pose_; }
  void setPose(const tessaly::ViewPose &pose);
  // Where the view reads the skin from: a function that calls syncSkin with the skin as it is.
  // The view calls it before every frame it draws.
  void setSkinSource(std::function<void()> sync) { skinSource_ = std::move(sync); }
  // The skin may have changed (after every command): it is compared now, unless a frame is
  // already due, which compares it then (so a fast stroke costs nothing between two frames).
  void skinMayHaveChanged();
  // The skin and the palette as they are now: what changed since the last call goes to the card
  // with the next frame drawn. Returns the rectangle that changed.
  tessaly::TexelRect syncSkin(std::span<const std::int16_t> indices, int width, int height,
                              const std::array<std::uint8_t, 768> &palette);
  // Where a model point lands on the drawing area for the current pose (none behind the camera).
  std::optional<tessaly::PanelPoint> project(tessaly::Vec3 point) const;
  // Empty until the first frame was drawn; otherwise why the card could not draw.
  QString problem() const { return problem_; }
  // Draws the frame as things are now and returns it, as the view shows it.
  QImage grabFramebuffer();

signals:
  // The first frame was drawn (ok) or the card refused the context, the shaders or the skin.
  void drawingStatus(bool ok, const QString &problem);
  // A frame was painted on the widget.
  void frameDrawn();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

private:
  bool makeCurrent();
  void renderFrame();
  void redraw();
  // A skin change is drawn at once when the last frame is a display refresh old, otherwise when
  // it is: a fast stroke does not draw the model for every pixel it paints.
  void requestSkinFrame();

  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLFramebufferObject> target_;
  bool contextFailed_ = false;
  ModelRenderer renderer_;
  QImage picture_;
  bool stale_ = true; // picture_ no longer shows the state
  const tessaly::Md2Model *model_ = nullptr;
  tessaly::ModelBounds bounds_;
  int frame_ = 0;
  bool meshStale_ = true;
  bool lighting_ = true;
  tessaly::ViewPose pose_;
  tessaly::SkinTextureCopy skin_;
  tessaly::TexelRect pendingSkin_; // changed since the last upload
  bool pendingFullSkin_ = true;
  bool pendingPalette_ = true;
  bool reported_ = false;
  QString problem_;
  QPoint last_;
  std::function<void()> skinSource_;
  bool rendering_ = false;
  QElapsedTimer sinceFrame_;
  QTimer frameTimer_;
  enum class Drag { None, Turn, Move } drag_ = Drag::None;
};
