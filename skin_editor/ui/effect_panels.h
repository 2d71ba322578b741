#pragma once
// The filter bar (SSPanel15: its grip Picture14, the area-effect buttons and the close button
// SSCommand42) and the tint-value panel (SSPanel16: title strip "Tint", the slider Slider1 with
// positions 1 to 5 and the preview Picture13, which shows one of Picture8 ... Picture12).

#include <QFrame>

#include "ui/floating_panel.h"

class QLabel;
class QSlider;
class QToolButton;

class FilterBar : public QFrame {
  Q_OBJECT
public:
  explicit FilterBar(QWidget *desk);
  TitleStrip *grip() const { return grip_; }
  QToolButton *closeButton() const { return close_; }

private:
  TitleStrip *grip_;
  QToolButton *close_;
};

class TintPanel : public FloatingPanel {
  Q_OBJECT
public:
  explicit TintPanel(QWidget *desk);
  QSlider *slider() const { return slider_; }
  // Shows the picture of the preview source (a designer name, "Picture8" ...) in Picture13.
  void showPreview(const QString &source);

private:
  QSlider *slider_;
  QLabel *preview_;
};
