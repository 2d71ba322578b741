#pragma once
// View > 3D Model: a floating panel that shows the model wearing the skin, updated as the skin
// changes. It shows the model last loaded by Wire Frame or New Skin, or one opened from the panel
// (Open Model...); a frame slider and Play/Stop (10 frames a second) run its animation, a check box
// turns the lighting off, Reset view brings the default pose back. Without a model it says how to
// load one; where no OpenGL context can be made it says so in one line and draws nothing.

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "formats/md2.h"
#include "model/model_view_math.h"
#include "ui/floating_panel.h"

namespace tessaly {
struct PaletteState;
struct SkinImage;
struct WireframeState;
} // namespace tessaly
class ModelGlView;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QStackedLayout;
class QTimer;

// The panel's notices.
inline constexpr const char *kNoModelNotice =
    "No model loaded. Open one with Open Model... (or File > Open Model...), View > Wire Frame or File > New Skin.";
inline constexpr const char *kNoOpenGlNotice = "No OpenGL on this display: the 3D view cannot be shown.";

class ModelPanel : public FloatingPanel {
  Q_OBJECT
public:
  // The panel reads the skin's indices, the palette and the wireframe's model file name, never
  // changes them.
  ModelPanel(const tessaly::SkinImage &skin, const tessaly::PaletteState &palette,
             const tessaly::WireframeState &wireframe, QWidget *desk);
  ~ModelPanel() override;

  // Reads the model at path and shows it. False (the panel then says why) when it cannot be read.
  bool loadModel(const QString &path);
  // Brings the panel in line with the editor after a command: a model newly named by the wireframe
  // commands is read, and the skin's changes go to the view (only while the panel shows).
  void follow();

  const tessaly::Md2Model *model() const { return model_ ? &*model_ : nullptr; }
  ModelGlView *view() const { return view_; } // nullptr until shown with OpenGL
  QString notice() const;
  int frame() const;
  void setFrame(int frame);
  bool playing() const;

signals:
  // Open Model... was pressed.
  void openModelRequested();

protected:
  void showEvent(QShowEvent *event) override;
  // Play stops when the panel is closed.
  void hideEvent(QHideEvent *event) override;

private:
  void makeView();
  void showNotice(const QString &text);
  void refreshControls();
  void step();
  // Gives the view the skin and the palette as they are now.
  void sendSkin();

  const tessaly::SkinImage &skin_;
  const tessaly::PaletteState &palette_;
  const tessaly::WireframeState &wireframe_;
  std::optional<tessaly::Md2Model> model_;
  tessaly::ModelBounds bounds_;
  std::string seenModelFile_; // the editor's model file name last acted on
  bool glChecked_ = false, glAvailable_ = false;
  QString modelProblem_;
  QStackedLayout *stack_ = nullptr;
  QLabel *notice_ = nullptr;
  ModelGlView *view_ = nullptr;
  QSlider *frames_ = nullptr;
  QLabel *frameName_ = nullptr;
  QPushButton *play_ = nullptr;
  QPushButton *reset_ = nullptr;
  QCheckBox *lighting_ = nullptr;
  QPushButton *open_ = nullptr;
  QTimer *timer_ = nullptr;
};

// Whether an OpenGL context can be made and made current here; the reason when not.
bool openGlAvailable(QString *why = nullptr);
