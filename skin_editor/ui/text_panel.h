#pragma once
// The text tool's floating panel SSPanel5: the prompt, the one-line field Text7, the preview
// Picture25 and the buttons "&Flip Text", "&Apply" and "&Close" (the strip's close button is
// SSCommand10). The window binds the buttons to their commands by name.

#include "ui/floating_panel.h"

class QLineEdit;
class SurfaceView;

namespace tessaly {
class EditSurface;
}

class TextPanel : public FloatingPanel {
  Q_OBJECT
public:
  TextPanel(const tessaly::EditSurface *preview, QWidget *parent);

  QLineEdit *field() const { return field_; }
  SurfaceView *preview() const { return preview_; }
  // Follows the preview surface's size (it shrinks to the text after each rendering).
  void syncPreview();

signals:
  // Enter in the text field, with the field's text.
  void entered(const QString &text);

protected:
  // The panel opens with a press on the canvas: the text field takes the keys at once.
  void showEvent(QShowEvent *event) override;

private:
  QLineEdit *field_;
  SurfaceView *preview_;
};
