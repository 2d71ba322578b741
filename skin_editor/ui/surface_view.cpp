/*
 * Shows an edit surface one pixel to one in a widget and turns mouse events into signals with
 * numeric button and modifier codes. The surface is only pointed at, so it must outlive the view,
 * and syncSize has to follow a change of its size.
 */
#include "ui/surface_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

int editorButton(Qt::MouseButton button) {
  switch (button) {
  case Qt::LeftButton:
    return 1;
  case Qt::RightButton:
    return 2;
  case Qt::MiddleButton:
    return 4;
  default:
    return 0;
  }
}

// Adds up the codes of editorButton: left and middle held together give 1 + 4 = 5.
int editorButtons(Qt::MouseButtons buttons) {
  int held = 0;
  if (buttons & Qt::LeftButton)
    held |= 1;
  if (buttons & Qt::RightButton)
    held |= 2;
  if (buttons & Qt::MiddleButton)
    held |= 4;
  return held;
}

// Shift with Control gives 1 + 2 = 3.
int editorShift(Qt::KeyboardModifiers modifiers) {
  int held = 0;
  if (modifiers & Qt::ShiftModifier)
    held |= 1;
  if (modifiers & Qt::ControlModifier)
    held |= 2;
  if (modifiers & Qt::AltModifier)
    held |= 4;
  return held;
}

SurfaceView::SurfaceView(const QString &name, const tessaly::EditSurface *surface, QWidget *parent)
    : QWidget(parent), surface_(surface) {
  setObjectName(name);
  // Qt then paints no background first, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  syncSize();
}

void SurfaceView::syncSize() {
  // An empty surface still gets a 1 x 1 widget, which paintEvent fills with black.
  setFixedSize(std::max(1, surface_->Width()), std::max(1, surface_->Height()));
  update();
}

QSize SurfaceView::sizeHint() const { return QSize(std::max(1, surface_->Width()), std::max(1, surface_->Height())); }

void SurfaceView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (surface_->Width() <= 0 || surface_->Height() <= 0) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // The surface's words are R, G, B, 0xFF in memory: exactly Format_RGBX8888, no copy needed.
  const QImage image(reinterpret_cast<const uchar *>(surface_->Bits()), surface_->Width(), surface_->Height(),
                     static_cast<qsizetype>(surface_->StrideBytes()), QImage::Format_RGBX8888);
  painter.drawImage(0, 0, image);
}

void SurfaceView::mousePressEvent(QMouseEvent *event) {
  emit pressed(editorButton(event->button()), editorShift(event->modifiers()), event->position().x(),
               event->position().y());
}

void SurfaceView::mouseDoubleClickEvent(QMouseEvent *event) {
  // Qt sends this event in place of the second press. For other buttons the base class passes it
  // to mousePressEvent, so a quick second right click still emits pressed.
  if (event->button() == Qt::LeftButton)
    emit doubleClicked(event->position().x(), event->position().y());
  else
    QWidget::mouseDoubleClickEvent(event);
}

void SurfaceView::mouseReleaseEvent(QMouseEvent *event) {
  emit released(editorButton(event->button()), editorShift(event->modifiers()), event->position().x(),
                event->position().y());
}
