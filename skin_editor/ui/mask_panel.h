#pragma once
// The colour-mask panels: the mask panel (SSPanel7, title strip SSPanel9, close SSCommand9) with
// the preview Picture26 in a scrolling area and the two apply buttons; the mask indicator (SSPanel4:
// Label2, the swatch Picture24 and Text6); and the progress panel (SSPanel6 with ProgressBar1).

#include <QFrame>

#include "document/edit_surface.h"
#include "ui/floating_panel.h"

class QLabel;
class QProgressBar;
class QScrollArea;
class SurfaceView;

class MaskPanel : public FloatingPanel {
  Q_OBJECT
public:
  MaskPanel(const tessaly::EditSurface *preview, QWidget *desk);
  SurfaceView *preview() const { return preview_; }

private:
  QScrollArea *scroll_;
  SurfaceView *preview_;
};

class MaskIndicator : public QFrame {
  Q_OBJECT
public:
  explicit MaskIndicator(QWidget *desk);
};

class MaskProgress : public QFrame {
  Q_OBJECT
public:
  explicit MaskProgress(QWidget *desk);
  void setCaption(const QString &text);
  QProgressBar *bar() const { return bar_; }

private:
  QLabel *caption_;
  QProgressBar *bar_;
};
