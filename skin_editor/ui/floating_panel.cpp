/*
 * Turns mouse input on a caption strip into a drag of the panel around it, and builds the framed
 * panel that carries such a strip. A left press stores the grab point, emits grabbed and lays a
 * rubber band over the panel; moves shift only that band; the left release hides it and emits
 * dropped. The panel keeps its place until a receiver of the signals moves it.
 */
#include "ui/floating_panel.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QRubberBand>
#include <QToolButton>
#include <QVBoxLayout>

TitleStrip::TitleStrip(const QString &caption, QWidget *panel) : QLabel(caption, panel), panel_(panel) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0, 0, 128));
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  QFont f = font();
  f.setBold(true);
  setFont(f);
  // The wide right margin keeps the caption clear of the close button laid over that end.
  setContentsMargins(3, 1, 22, 1);
  setCursor(Qt::SizeAllCursor);
}

void TitleStrip::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QLabel::mousePressEvent(event);
    return;
  }
  grab_ = event->position().toPoint();
  dragging_ = true;
  emit grabbed(grab_);
  // The outline of the panel follows the pointer until the button is released.
  QWidget *host = panel_->parentWidget();
  if (host) {
    if (!outline_)
      outline_ = new QRubberBand(QRubberBand::Rectangle, host);
    outline_->setGeometry(panel_->geometry());
    outline_->show();
    outline_->raise();
  }
}

void TitleStrip::mouseMoveEvent(QMouseEvent *event) {
  // A panel without a parent gets no outline, so this check also guards the use of host below.
  if (!dragging_ || !outline_)
    return;
  QWidget *host = panel_->parentWidget();
  const QPoint stripInPanel = mapTo(panel_, QPoint(0, 0));
  // With the pointer at (200, 100) in the host, a grab at (10, 5) and the strip at (5, 5) in the
  // panel, the outline starts at (185, 90).
  const QPoint topLeft = host->mapFromGlobal(event->globalPosition().toPoint()) - grab_ - stripInPanel;
  outline_->setGeometry(QRect(topLeft, panel_->size()));
}

void TitleStrip::mouseReleaseEvent(QMouseEvent *event) {
  if (!dragging_ || event->button() != Qt::LeftButton) {
    QLabel::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  if (outline_)
    outline_->hide();
  emit dropped(event->globalPosition().toPoint());
}

void TitleStrip::resizeEvent(QResizeEvent *event) {
  QLabel::resizeEvent(event);
  // The close button sits at the right end of the strip.
  if (auto *button = findChild<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
    // A strip 20 high gets an 18 pixel square, one pixel from its top, right and bottom edges.
    const int side = height() - 2;
    button->setGeometry(width() - side - 1, 1, side, side);
  }
}

FloatingPanel::FloatingPanel(const QString &name, const QString &stripName, const QString &caption,
                             const QString &closeName, QWidget *parent)
    : QFrame(parent) {
  setObjectName(name);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(3, 3, 3, 3);
  outer->setSpacing(3);
  strip_ = new TitleStrip(caption, this);
  strip_->setObjectName(stripName);
  outer->addWidget(strip_);
  body_ = new QVBoxLayout;
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(3);
  outer->addLayout(body_, 1);

  // Must be a direct child of the strip, or resizeEvent does not find and place it.
  close_ = new QToolButton(strip_);
  close_->setObjectName(closeName);
  close_->setText(QStringLiteral("x"));
  close_->setToolTip(QStringLiteral("Close"));
  close_->setAutoRaise(false);
  close_->setFocusPolicy(Qt::NoFocus);
}
