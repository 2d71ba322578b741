#pragma once
// A floating child panel of the main window: a raised frame with a title strip that drags it
// and a close button on the strip. The panel does not move itself: the strip reports where it
// was grabbed and where it was dropped, and the window decides where the panel lands.

#include <QFrame>
#include <QLabel>
#include <QPoint>

class QRubberBand;
class QToolButton;
class QVBoxLayout;

class TitleStrip : public QLabel {
  Q_OBJECT
public:
  TitleStrip(const QString &caption, QWidget *panel);

signals:
  // Pointer position inside the strip, in pixels, when the drag starts.
  void grabbed(QPoint insideStrip);
  // Global pointer position where the button was released.
  void dropped(QPoint global);

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  QWidget *panel_;
  QRubberBand *outline_ = nullptr;
  QPoint grab_;
  bool dragging_ = false;
};

class FloatingPanel : public QFrame {
  Q_OBJECT
public:
  // name: the panel's control name; stripName, caption: its title strip; closeName: the close button.
  FloatingPanel(const QString &name, const QString &stripName, const QString &caption, const QString &closeName,
                QWidget *parent);

  TitleStrip *strip() const { return strip_; }
  QToolButton *closeButton() const { return close_; }
  // Widgets added here sit below the title strip.
  QVBoxLayout *body() const { return body_; }

private:
  TitleStrip *strip_;
  QToolButton *close_;
  QVBoxLayout *body_;
};
