#include "ui/canvas_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "ui/surface_view.h"

CanvasView::CanvasView(tessaly::ZoomCanvas *canvas, QWidget *parent) : QWidget(parent), canvas_(canvas) {
  setObjectName(QStringLiteral("Picture7"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
}

QPoint CanvasView::canvasOrigin() const {
  return QPoint(static_cast<int>(std::floor(canvas_->Left / tessaly::kTwipsPerPixel)),
                static_cast<int>(std::floor(canvas_->Top / tessaly::kTwipsPerPixel)));
}

QPointF CanvasView::toCanvas(QPointF local) const { return local + QPointF(pos() - canvasOrigin()); }

void CanvasView::layoutFromCanvas() {
  QWidget *area = parentWidget();
  const QRect whole(canvasOrigin(), QSize(canvas_->Width(), canvas_->Height()));
  const QRect visible = whole.intersected(area ? area->rect() : whole);
  if (canvas_->Visible && visible.isEmpty() && held_) {
    // Dragged out of sight with a button held (a pan past the window's edge): the widget stays,
    // empty, so that it keeps the pointer and the drag can bring the canvas back.
    setGeometry(QRect(pos(), QSize(0, 0)));
    show();
    return;
  }
  if (!canvas_->Visible || visible.isEmpty()) {
    hide();
    return;
  }
  const bool stays = isVisible() && geometry() == visible;
  setGeometry(visible);
  show();
  const tessaly::ZoomCanvas::Area damage = canvas_->TakeDamage();
  const QRect changed = QRect(damage.X, damage.Y, damage.W, damage.H).translated(canvasOrigin() - pos());
  // Every change of what the canvas shows is damage (a repaint that was not told what changed
  // damages all of it), so nothing needs painting where there is none.
  if (!stays)
    update();
  else if (!damage.Empty())
    update(changed);
}

void CanvasView::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  const QPoint offset = pos() - canvasOrigin();
  for (const QRect &r : event->region()) {
    QImage image(r.size(), QImage::Format_RGBX8888);
    canvas_->Render(offset.x() + r.x(), offset.y() + r.y(), r.width(), r.height(),
                    reinterpret_cast<std::uint32_t *>(image.bits()), static_cast<std::size_t>(image.bytesPerLine()));
    painter.drawImage(r.topLeft(), image);
  }
}

void CanvasView::mousePressEvent(QMouseEvent *event) {
  held_ = true;
  const QPointF p = toCanvas(event->position());
  emit pressed(editorButton(event->button()), editorShift(event->modifiers()), p.x(), p.y());
}

void CanvasView::mouseMoveEvent(QMouseEvent *event) {
  // A press that opened the pop-up menu never sees its release here.
  if (event->buttons() == Qt::NoButton)
    held_ = false;
  const QPointF p = toCanvas(event->position());
  emit moved(editorButtons(event->buttons()), editorShift(event->modifiers()), p.x(), p.y());
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event) {
  const QPointF p = toCanvas(event->position());
  emit released(editorButton(event->button()), editorShift(event->modifiers()), p.x(), p.y());
  if (event->buttons() == Qt::NoButton && held_) {
    held_ = false;
    if (size().isEmpty())
      layoutFromCanvas();
  }
}
