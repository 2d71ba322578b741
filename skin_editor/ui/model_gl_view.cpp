#include "ui/model_gl_view.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

tessaly::TexelRect unite(const tessaly::TexelRect &a, const tessaly::TexelRect &b) {
  if (a.Empty())
    return b;
  if (b.Empty())
    return a;
  const int x1 = std::min(a.X, b.X), y1 = std::min(a.Y, b.Y);
  const int x2 = std::max(a.X + a.W, b.X + b.W), y2 = std::max(a.Y + a.H, b.Y + b.H);
  return {x1, y1, x2 - x1, y2 - y1};
}

constexpr float kDegreesPerPixel = 0.5f;

} // namespace

ModelGlView::ModelGlView(QWidget *parent) : QOpenGLWidget(parent) {
  setObjectName(QStringLiteral("ModelView"));
  setAccessibleName(QStringLiteral("3D model"));
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setDepthBufferSize(24);
  setFormat(format);
  setMinimumSize(160, 160);
  setFocusPolicy(Qt::ClickFocus);
}

ModelGlView::~ModelGlView() {
  if (renderer_.initialized() && context()) {
    makeCurrent();
    renderer_.release();
    doneCurrent();
  }
}

void ModelGlView::cleanUp() {
  makeCurrent();
  renderer_.release();
  doneCurrent();
  pendingFullSkin_ = pendingPalette_ = meshStale_ = true;
}

void ModelGlView::setModel(const tessaly::Md2Model *model, const tessaly::ModelBounds &bounds) {
  model_ = model;
  bounds_ = bounds;
  frame_ = 0;
  meshStale_ = true;
  update();
}

void ModelGlView::setFrame(int frame) {
  if (frame == frame_)
    return;
  frame_ = frame;
  meshStale_ = true;
  update();
}

void ModelGlView::setLighting(bool on) {
  lighting_ = on;
  update();
}

void ModelGlView::resetView() { setPose(tessaly::ViewPose{}); }

void ModelGlView::setPose(const tessaly::ViewPose &pose) {
  pose_ = pose;
  pose_.Zoom = std::clamp(pose_.Zoom, tessaly::kMinZoom, tessaly::kMaxZoom);
  update();
}

tessaly::TexelRect ModelGlView::syncSkin(std::span<const std::int16_t> indices, int width, int height,
                                         const std::array<std::uint8_t, 768> &palette) {
  const tessaly::TexelRect changed = skin_.Update(indices, width, height);
  if (skin_.SizeChanged())
    pendingFullSkin_ = true;
  pendingSkin_ = unite(pendingSkin_, changed);
  if (skin_.UpdatePalette(palette))
    pendingPalette_ = true;
  if (!changed.Empty() || pendingPalette_)
    update();
  return changed;
}

std::optional<tessaly::PanelPoint> ModelGlView::project(tessaly::Vec3 point) const {
  const tessaly::Mat4 mvp = tessaly::Model_View_Projection(pose_, bounds_, width(), height());
  return tessaly::Project_To_Panel(mvp, point, width(), height());
}

void ModelGlView::initializeGL() {
  // A new context (the widget moved to another window) starts from nothing.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &ModelGlView::cleanUp, Qt::UniqueConnection);
  pendingFullSkin_ = pendingPalette_ = meshStale_ = true;
  QString why;
  if (!renderer_.initialize(&why)) {
    problem_ = QStringLiteral("The graphics card cannot run the 3D view's shaders: %1").arg(why);
    reported_ = true;
    emit drawingStatus(false, problem_);
  }
}

void ModelGlView::paintGL() {
  if (!renderer_.initialized()) {
    glClearColor(0.22f, 0.22f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  if (meshStale_) {
    renderer_.setMesh(model_ ? tessaly::Mesh_Of_Frame(*model_, frame_) : std::vector<float>{});
    meshStale_ = false;
  }
  if (pendingPalette_) {
    renderer_.uploadPalette(skin_.Palette());
    pendingPalette_ = false;
  }
  if (pendingFullSkin_ || !pendingSkin_.Empty()) {
    const tessaly::TexelRect whole{0, 0, skin_.Width(), skin_.Height()};
    if (!renderer_.uploadSkin(skin_, pendingFullSkin_ ? whole : pendingSkin_)) {
      problem_ = QStringLiteral("The skin is larger than the graphics card's textures (%1 pixels a side).")
                     .arg(renderer_.maxTextureSize());
      emit drawingStatus(false, problem_);
    } else if (!problem_.isEmpty() && problem_.startsWith(QLatin1String("The skin is larger"))) {
      problem_.clear();
      emit drawingStatus(true, QString());
    }
    pendingFullSkin_ = false;
    pendingSkin_ = {};
  }
  const int w = static_cast<int>(std::lround(width() * devicePixelRatioF()));
  const int h = static_cast<int>(std::lround(height() * devicePixelRatioF()));
  renderer_.draw(tessaly::Model_View_Projection(pose_, bounds_, w, h), tessaly::Model_Rotation(pose_), lighting_, w, h);
  if (!reported_) {
    reported_ = true;
    emit drawingStatus(true, QString());
  }
}

void ModelGlView::mousePressEvent(QMouseEvent *event) {
  last_ = event->position().toPoint();
  if (event->button() == Qt::RightButton || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier)))
    drag_ = Drag::Move;
  else if (event->button() == Qt::LeftButton)
    drag_ = Drag::Turn;
  event->accept();
}

void ModelGlView::mouseMoveEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  const QPoint d = at - last_;
  last_ = at;
  tessaly::ViewPose pose = pose_;
  if (drag_ == Drag::Turn) {
    pose.Yaw += kDegreesPerPixel * static_cast<float>(d.x());
    pose.Pitch = std::clamp(pose.Pitch + kDegreesPerPixel * static_cast<float>(d.y()), -90.0f, 90.0f);
  } else if (drag_ == Drag::Move) {
    const float step = tessaly::Pan_Per_Pixel(height());
    pose.PanX += step * static_cast<float>(d.x());
    pose.PanY -= step * static_cast<float>(d.y());
  } else {
    return;
  }
  setPose(pose);
  event->accept();
}

void ModelGlView::mouseReleaseEvent(QMouseEvent *event) {
  drag_ = Drag::None;
  event->accept();
}

void ModelGlView::wheelEvent(QWheelEvent *event) {
  const double notches = event->angleDelta().y() / 120.0;
  tessaly::ViewPose pose = pose_;
  pose.Zoom = static_cast<float>(pose.Zoom * std::pow(1.15, notches));
  setPose(pose);
  event->accept();
}
