#pragma once
// The edit canvas Picture7 on screen. The canvas itself is virtual and may be far larger than the
// window; this widget covers only the part of it that lies inside its parent (the window's client
// area) and asks the canvas to render just the rectangles Qt wants repainted. So the cost of a
// repaint and the memory it needs follow the visible area, whatever the zoom.

#include <QPoint>
#include <QPointF>
#include <QWidget>

#include "document/zoom_canvas.h"

class CanvasView : public QWidget {
  Q_OBJECT
public:
  CanvasView(tessaly::ZoomCanvas *canvas, QWidget *parent);

  // Places the widget over the visible part of the canvas (Left, Top in twips) and repaints what
  // changed: only the canvas's damage when the widget stays where it was (nothing without damage),
  // all of it otherwise.
  void layoutFromCanvas();
  // Top-left corner of the whole canvas in the parent's pixels.
  QPoint canvasOrigin() const;
  // Canvas coordinate of a point given in this widget's pixels.
  QPointF toCanvas(QPointF local) const;

signals:
  // Editor codes: button 1 left, 2 right, 4 middle; buttons held added; shift 1 Shift, 2 Ctrl, 4 Alt.
  // Positions are canvas units, fractions kept.
  void pressed(int button, int shift, double x, double y);
  void moved(int buttons, int shift, double x, double y);
  void released(int button, int shift, double x, double y);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  tessaly::ZoomCanvas *canvas_;
  bool held_ = false; // a button went down on the canvas and has not come up yet
};
