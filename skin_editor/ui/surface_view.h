#pragma once
// Shows an EditSurface at one screen pixel per surface pixel, wrapping its memory zero-copy.

#include <QWidget>

#include <functional>

#include "document/edit_surface.h"

class SurfaceView : public QWidget {
  Q_OBJECT
public:
  SurfaceView(const QString &name, const tessaly::EditSurface *surface, QWidget *parent);

  // Follows the surface's current inner size and repaints.
  void syncSize();
  QSize sizeHint() const override;

signals:
  // Button as the editor counts it (1 left, 2 right, 4 middle), modifiers (1 Shift, 2 Ctrl, 4 Alt),
  // position in surface pixels.
  void pressed(int button, int shift, double x, double y);
  void released(int button, int shift, double x, double y);
  // A double click of the left button, position in surface pixels.
  void doubleClicked(double x, double y);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
  const tessaly::EditSurface *surface_;
};

// Button and modifier codes of the editor's mouse events.
int editorButton(Qt::MouseButton button);
int editorButtons(Qt::MouseButtons buttons);
int editorShift(Qt::KeyboardModifiers modifiers);
