#pragma once
// The tool palette (SSPanel13, title strip "Tool Bar"): a grid of picture buttons, one per tool
// and pan step, with the tool caption (SSPanel3) below; and the paint-brush options (SSPanel2).
// The buttons carry their designer names; the window gives each its command.

#include <QFrame>

#include "ui/floating_panel.h"

class QLabel;

class ToolPalette : public FloatingPanel {
  Q_OBJECT
public:
  explicit ToolPalette(QWidget *desk);
  QLabel *caption() const { return caption_; }

private:
  QLabel *caption_;
};

// SSPanel2: "Solid", "Dark", "Light" and "Tint"; hidden until the palette's "Paint-Brush " opens it.
class BrushOptions : public QFrame {
  Q_OBJECT
public:
  explicit BrushOptions(QWidget *desk);
};
