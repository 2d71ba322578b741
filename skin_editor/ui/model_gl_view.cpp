/*
 * Renders a model off screen and paints the resulting image on the widget. Setters change the
 * state and mark the picture stale; the next paint event calls renderFrame, which makes the
 * context current, pulls the skin through the source function, uploads what is pending, draws and
 * reads the image back. Skin changes collect in the pending members until a frame uploads them,
 * and the single-shot timer spaces the frames they ask for. GL calls need the view's own context
 * to be current, so they stay between makeCurrent and doneCurrent.
 */
#include "ui/model_gl_view.h"

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// The smallest rectangle holding both: {2,3,4,1} and {10,1,2,2} give {2,1,10,3}. An empty one is
// left out, since its corner would otherwise stretch the result.
tessaly::TexelRect unite(const tessaly::TexelRect &a, const tessaly::TexelRect &b) {
  if (a.Empty())
    return b;
  if (b.Empty())
    return a;
  const int x1 = std::min(a.X, b.X), y1 = std::min(a.Y, b.Y);
  const int x2 = std::max(a.X + a.W, b.X + b.W), y2 = std::max(a.Y + a.H, b.Y + b.H);
  return {x1, y1, x2 - x1, y2 - y1};
}

// A drag of 180 pixels turns the model by 90 degrees.
constexpr float kDegreesPerPixel = 0.5f;
constexpr int kFrameInterval = 16; // milliseconds: one refresh of a 60 Hz display

} // namespace

ModelGlView::ModelGlView(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ModelView"));
  setAccessibleName(QStringLiteral("3D model"));
  // paintEvent covers the whole widget, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 160);
  setFocusPolicy(Qt::ClickFocus);
  frameTimer_.setSingleShot(true);
  connect(&frameTimer_, &QTimer::timeout, this, &ModelGlView::redraw);
}

// Only marks and schedules: several calls before the next paint event cost one frame.
void ModelGlView::redraw() {
  stale_ = true;
  update();
}

// An active timer means a frame is due, and renderFrame calls the source itself.
void ModelGlView::skinMayHaveChanged() {
  if (!frameTimer_.isActive() && skinSource_)
    skinSource_();
}

// While rendering_ is set, the call comes from the source function inside renderFrame, and that
// same frame uploads the change, so no further frame is asked for.
void ModelGlView::requestSkinFrame() {
  if (frameTimer_.isActive() || rendering_)
    return;
  // With the last frame 5 ms old the timer waits 11 ms; before any frame the full interval is
  // assumed, so the first one is drawn without waiting.
  const qint64 since = sinceFrame_.isValid() ? sinceFrame_.elapsed() : kFrameInterval;
  if (since >= kFrameInterval)
    redraw();
  else
    frameTimer_.start(static_cast<int>(kFrameInterval - since));
}

// The GL objects must be freed while their context is current. Testing context_ first keeps
// makeCurrent from creating a context just to destroy it.
ModelGlView::~ModelGlView() {
  if (context_ && makeCurrent()) {
    renderer_.release();
    target_.reset();
    context_->doneCurrent();
  }
}

// Creates the context on first use, so a view that is never drawn has none. After a failure
// contextFailed_ stops later paints from trying again.
bool ModelGlView::makeCurrent() {
  if (!context_ && !contextFailed_) {
    context_ = std::make_unique<QOpenGLContext>();
    surface_ = std::make_unique<QOffscreenSurface>();
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setDepthBufferSize(24);
    context_->setFormat(format);
    if (context_->create()) {
      surface_->setFormat(context_->format());
      surface_->create();
    }
    if (!context_->isValid() || !surface_->isValid() || !context_->makeCurrent(surface_.get())) {
      contextFailed_ = true;
      context_.reset();
      surface_.reset();
      problem_ = QStringLiteral("No OpenGL context could be made for the 3D view.");
      emit drawingStatus(false, problem_);
      return false;
    }
    QString why;
    // A shader failure still returns true because the context is current; renderFrame tests
    // initialized() and must release the context itself.
    if (!renderer_.initialize(&why)) {
      problem_ = QStringLiteral("The graphics card cannot run the 3D view's shaders: %1").arg(why);
      reported_ = true;
      emit drawingStatus(false, problem_);
    }
    return true;
  }
  return context_ && context_->makeCurrent(surface_.get());
}

// The pointer is kept, not the model, so the owner must call this again whenever it replaces or
// drops the model.
void ModelGlView::setModel(const tessaly::Md2Model *model, const tessaly::ModelBounds &bounds) {
  model_ = model;
  bounds_ = bounds;
  frame_ = 0;
  meshStale_ = true;
  redraw();
}

// The number is not checked against the model here; the panel passes values from a slider whose
// range follows the frame count.
void ModelGlView::setFrame(int frame) {
  if (frame == frame_)
    return;
  frame_ = frame;
  meshStale_ = true;
  redraw();
}

void ModelGlView::setLighting(bool on) {
  lighting_ = on;
  redraw();
}

void ModelGlView::resetView() { setPose(tessaly::ViewPose{}); }

// Mouse, wheel and reset go through here, so the zoom limits hold for them all. Pitch is limited
// only in the drag.
void ModelGlView::setPose(const tessaly::ViewPose &pose) {
  pose_ = pose;
  pose_.Zoom = std::clamp(pose_.Zoom, tessaly::kMinZoom, tessaly::kMaxZoom);
  redraw();
}

// Returns what this call changed, while pendingSkin_ keeps growing until a frame uploads it.
tessaly::TexelRect ModelGlView::syncSkin(std::span<const std::int16_t> indices, int width, int height,
                                         const std::array<std::uint8_t, 768> &palette) {
  const tessaly::TexelRect changed = skin_.Update(indices, width, height);
  // A rectangle cannot describe a change of size, so the whole skin is sent.
  if (skin_.SizeChanged())
    pendingFullSkin_ = true;
  pendingSkin_ = unite(pendingSkin_, changed);
  if (skin_.UpdatePalette(palette))
    pendingPalette_ = true;
  if (!changed.Empty() || pendingPalette_)
    requestSkinFrame();
  return changed;
}

std::optional<tessaly::PanelPoint> ModelGlView::project(tessaly::Vec3 point) const {
  // Uses the widget's logical size, unlike renderFrame, so the point is in the same units as mouse
  // positions.
  const tessaly::Mat4 mvp = tessaly::Model_View_Projection(pose_, bounds_, width(), height());
  return tessaly::Project_To_Panel(mvp, point, width(), height());
}

QImage ModelGlView::grabFramebuffer() {
  renderFrame();
  return picture_;
}

void ModelGlView::paintEvent(QPaintEvent *) {
  const QSize want = size() * devicePixelRatioF();
  // Image sizes are in device pixels: a 200 x 100 widget at ratio 1.5 wants 300 x 150. A resize or
  // a change of ratio therefore draws anew without a call to redraw.
  if (stale_ || picture_.size() != want)
    renderFrame();
  QPainter painter(this);
  if (picture_.isNull())
    painter.fillRect(rect(), QColor(56, 56, 64));
  else
    painter.drawImage(rect(), picture_);
  emit frameDrawn();
}

void ModelGlView::renderFrame() {
  sinceFrame_.start();
  // This frame also serves the one the timer was waiting for.
  frameTimer_.stop();
  stale_ = false;
  if (!makeCurrent())
    return;
  if (!renderer_.initialized()) {
    context_->doneCurrent();
    return;
  }
  if (skinSource_) {
    // Set around the call so that syncSkin's request for a frame is dropped; the changes it
    // records are uploaded further down.
    rendering_ = true;
    skinSource_();
    rendering_ = false;
  }
  // At least 1, since a framebuffer cannot have a side of zero.
  const int w = std::max(1, static_cast<int>(std::lround(width() * devicePixelRatioF())));
  const int h = std::max(1, static_cast<int>(std::lround(height() * devicePixelRatioF())));
  if (!target_ || target_->size() != QSize(w, h)) {
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    target_ = std::make_unique<QOpenGLFramebufferObject>(w, h, format);
  }
  if (!target_->isValid() || !target_->bind()) {
    problem_ = QStringLiteral("The graphics card refused a %1 x %2 picture for the 3D view.").arg(w).arg(h);
    emit drawingStatus(false, problem_);
    context_->doneCurrent();
    return;
  }
  // The mesh depends only on model and frame, so turning or zooming does not rebuild it. Without a
  // model an empty mesh replaces the old one.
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
    } else if (problem_.startsWith(QLatin1String("The skin is larger"))) {
      problem_.clear();
      emit drawingStatus(true, QString());
    }
    // Cleared after a refusal too, so the same skin is not tried again on every frame.
    pendingFullSkin_ = false;
    pendingSkin_ = {};
  }
  renderer_.draw(tessaly::Model_View_Projection(pose_, bounds_, w, h), tessaly::Model_Rotation(pose_), lighting_, w, h);
  picture_ = target_->toImage();
  picture_.setDevicePixelRatio(devicePixelRatioF());
  target_->release();
  context_->doneCurrent();
  if (!reported_) {
    reported_ = true;
    emit drawingStatus(true, QString());
  }
}

void ModelGlView::mousePressEvent(QMouseEvent *event) {
  last_ = event->position().toPoint();
  if (event->button() == Qt::RightButton ||
      (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier)))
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
    // Stops at straight up or down, so the model cannot be tipped over backwards.
    pose.Pitch = std::clamp(pose.Pitch + kDegreesPerPixel * static_cast<float>(d.y()), -90.0f, 90.0f);
  } else if (drag_ == Drag::Move) {
    const float step = tessaly::Pan_Per_Pixel(height());
    pose.PanX += step * static_cast<float>(d.x());
    // Subtracted because widget y grows downwards while the pan's grows upwards.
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
  // Qt reports 120 per wheel notch, so two notches zoom by 1.15 squared, about 1.32, and two back
  // undo it. Finer devices give fractions of a notch.
  const double notches = event->angleDelta().y() / 120.0;
  tessaly::ViewPose pose = pose_;
  pose.Zoom = static_cast<float>(pose.Zoom * std::pow(1.15, notches));
  setPose(pose);
  event->accept();
}
