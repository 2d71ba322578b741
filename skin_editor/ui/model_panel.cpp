/*
 * Owns the loaded model and puts either a notice or the 3D view on a stacked page, above the
 * controls that drive it. The slider holds the current frame: playing, setFrame and the user all
 * move it, and its valueChanged signal passes the number to the view. The view is created on the
 * first show, if a trial OpenGL context succeeds, so code that uses it elsewhere tests view_
 * first. refreshControls derives buttons, label and page from the current state and is called
 * after the state changes. Editor changes come in through follow, and the view fetches the skin
 * itself through sendSkin.
 */
#include "ui/model_panel.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "document/controls.h"
#include "document/palette_state.h"
#include "document/skin_image.h"
#include "document/wireframe_state.h"
#include "formats/binary_file.h"
#include "ui/model_gl_view.h"

namespace {

constexpr int kFrameMilliseconds = 100; // 10 frames a second

// Packs the table as R, G, B triples, so entry 2 fills bytes 6 to 8. Clamping comes before the
// cast, which would otherwise wrap: 300 becomes 255 rather than 44, and -1 becomes 0 rather than
// 255.
std::array<std::uint8_t, 768> paletteOf(const tessaly::PaletteTable &palette) {
  std::array<std::uint8_t, 768> rgb{};
  for (std::size_t i = 0; i < 256; ++i) {
    const tessaly::PaletteEntry &e = palette[i];
    rgb[3 * i] = static_cast<std::uint8_t>(std::clamp(e.R, 0, 255));
    rgb[3 * i + 1] = static_cast<std::uint8_t>(std::clamp(e.G, 0, 255));
    rgb[3 * i + 2] = static_cast<std::uint8_t>(std::clamp(e.B, 0, 255));
  }
  return rgb;
}

} // namespace

// Tries it with a throwaway context and surface, both gone on return. Creating a context is not
// proof enough, so it is also made current once. The reason is written only on failure, and only
// if the caller passed a string.
bool openGlAvailable(QString *why) {
  QOpenGLContext context;
  if (!context.create()) {
    if (why)
      *why =
          QStringLiteral("no OpenGL context can be made on the \"%1\" platform").arg(QGuiApplication::platformName());
    return false;
  }
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  if (!surface.isValid() || !context.makeCurrent(&surface)) {
    if (why)
      *why = QStringLiteral("the OpenGL context cannot be made current");
    return false;
  }
  context.doneCurrent();
  return true;
}

// Skin, palette and wireframe are kept as references, so they must outlive the panel.
ModelPanel::ModelPanel(const tessaly::SkinImage &skin, const tessaly::PaletteState &palette,
                       const tessaly::WireframeState &wireframe, QWidget *desk)
    : FloatingPanel(QString::fromLatin1(tessaly::DesignerName(tessaly::Panel::ModelPanel).data()),
                    QStringLiteral("ModelPanelStrip"), QStringLiteral(" 3D Model"), QStringLiteral("ModelPanelClose"),
                    desk),
      skin_(skin), palette_(palette), wireframe_(wireframe) {
  closeButton()->setAccessibleName(QStringLiteral("Close 3D Model"));
  stack_ = new QStackedLayout;
  notice_ = new QLabel(QString::fromLatin1(kNoModelNotice), this);
  notice_->setObjectName(QStringLiteral("ModelNotice"));
  notice_->setWordWrap(true);
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setMinimumSize(200, 120);
  notice_->setMargin(8);
  // The notice is the first page and so the one shown until makeView adds the view.
  stack_->addWidget(notice_);
  body()->addLayout(stack_, 1);

  auto *frameRow = new QHBoxLayout;
  frames_ = new QSlider(Qt::Horizontal, this);
  frames_->setObjectName(QStringLiteral("ModelFrame"));
  frames_->setAccessibleName(QStringLiteral("Animation frame"));
  // A single position until loadModel sets the range from the model's frames.
  frames_->setRange(0, 0);
  frameRow->addWidget(frames_, 1);
  frameName_ = new QLabel(this);
  frameName_->setObjectName(QStringLiteral("ModelFrameName"));
  frameName_->setMinimumWidth(110);
  frameRow->addWidget(frameName_);
  body()->addLayout(frameRow);

  auto *buttons = new QHBoxLayout;
  play_ = new QPushButton(QStringLiteral("Play"), this);
  play_->setObjectName(QStringLiteral("ModelPlay"));
  reset_ = new QPushButton(QStringLiteral("Reset view"), this);
  reset_->setObjectName(QStringLiteral("ModelResetView"));
  lighting_ = new QCheckBox(QStringLiteral("Lighting"), this);
  lighting_->setObjectName(QStringLiteral("ModelLighting"));
  lighting_->setChecked(true);
  open_ = new QPushButton(QStringLiteral("Open Model..."), this);
  open_->setObjectName(QStringLiteral("ModelOpen"));
  for (QWidget *w : {static_cast<QWidget *>(play_), static_cast<QWidget *>(reset_), static_cast<QWidget *>(lighting_),
                     static_cast<QWidget *>(open_)}) {
    // Pressing a button leaves the keyboard focus where it was.
    w->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(w);
  }
  body()->addLayout(buttons);

  timer_ = new QTimer(this);
  timer_->setInterval(kFrameMilliseconds);
  connect(timer_, &QTimer::timeout, this, &ModelPanel::step);
  // Starts only with two or more frames. refreshControls then reads the timer to choose between
  // Play and Stop, so it must come after the change.
  connect(play_, &QPushButton::clicked, this, [this] {
    if (timer_->isActive())
      timer_->stop();
    else if (model_ && model_->Frames.size() > 1)
      timer_->start();
    refreshControls();
  });
  // Before the first show there is no view to tell; makeView hands it the slider's value later.
  connect(frames_, &QSlider::valueChanged, this, [this](int f) {
    if (view_)
      view_->setFrame(f);
    refreshControls();
  });
  connect(reset_, &QPushButton::clicked, this, [this] {
    if (view_)
      view_->resetView();
  });
  connect(lighting_, &QCheckBox::toggled, this, [this](bool on) {
    if (view_)
      view_->setLighting(on);
  });
  connect(open_, &QPushButton::clicked, this, &ModelPanel::openModelRequested);
  // Needs every widget above to exist, since it uses them without testing.
  refreshControls();
  resize(380, 440);
  hide();
}

ModelPanel::~ModelPanel() = default;

// Empty while the view's page is showing.
QString ModelPanel::notice() const { return stack_->currentWidget() == notice_ ? notice_->text() : QString(); }

int ModelPanel::frame() const { return frames_->value(); }
// The slider limits the number to its range, so one past the end selects the last frame.
void ModelPanel::setFrame(int frame) { frames_->setValue(frame); }
bool ModelPanel::playing() const { return timer_->isActive(); }

// Moves the slider on by one and wraps: with 3 frames, 2 is followed by 0. The test also keeps the
// remainder from dividing by zero.
void ModelPanel::step() {
  if (!model_ || model_->Frames.size() < 2) {
    timer_->stop();
    refreshControls();
    return;
  }
  frames_->setValue((frames_->value() + 1) % static_cast<int>(model_->Frames.size()));
}

void ModelPanel::showNotice(const QString &text) {
  notice_->setText(text);
  stack_->setCurrentWidget(notice_);
}

// Playing stops before the model is replaced. A file that cannot be read also drops the model
// shown before, and its message stays in modelProblem_ until a later load succeeds.
bool ModelPanel::loadModel(const QString &path) {
  timer_->stop();
  tessaly::BinaryReader in(path.toStdString());
  tessaly::Md2ModelRead read = tessaly::Read_Md2_Model(in);
  if (!read.Model) {
    model_.reset();
    modelProblem_ = QStringLiteral("The model could not be read: %1").arg(QString::fromStdString(read.Problem));
  } else {
    model_ = std::move(read.Model);
    bounds_ = tessaly::Bounds_Of_Model(*model_);
    modelProblem_.clear();
  }
  {
    // Without the blocker, moving the slider would call the view's setFrame before setModel has
    // told it of the new model. The controls are refreshed once, at the end.
    const QSignalBlocker quiet(frames_);
    frames_->setRange(0, model_ ? static_cast<int>(model_->Frames.size()) - 1 : 0);
    frames_->setValue(0);
  }
  // Needed after a failure too: the view holds a plain pointer to the model, and model() then
  // gives it nullptr.
  if (view_)
    view_->setModel(model(), bounds_);
  refreshControls();
  return model_.has_value();
}

// Changes only widgets, not the model or the timer, so it can be called at any time after
// construction.
void ModelPanel::refreshControls() {
  const bool have = model_.has_value();
  const int n = have ? static_cast<int>(model_->Frames.size()) : 0;
  frames_->setEnabled(have && n > 1);
  play_->setEnabled(have && n > 1);
  play_->setText(timer_->isActive() ? QStringLiteral("Stop") : QStringLiteral("Play"));
  reset_->setEnabled(have && view_);
  lighting_->setEnabled(have && view_);
  if (have) {
    const int f = std::clamp(frames_->value(), 0, n - 1);
    // The slider counts from 0 and the label from 1: position 2 of 40 frames reads as the frame's
    // name followed by (3/40).
    frameName_->setText(QStringLiteral("%1 (%2/%3)")
                            .arg(QString::fromStdString(model_->Frames[static_cast<std::size_t>(f)].Name))
                            .arg(f + 1)
                            .arg(n));
  } else {
    frameName_->clear();
  }
  // The first reason that applies wins: no OpenGL, then a failed load, then no model, and only
  // then the view. glChecked_ is tested because glAvailable_ is also false before the trial has
  // been made.
  if (glChecked_ && !glAvailable_)
    showNotice(QString::fromLatin1(kNoOpenGlNotice));
  else if (!modelProblem_.isEmpty())
    showNotice(modelProblem_);
  else if (!have)
    showNotice(QString::fromLatin1(kNoModelNotice));
  else if (view_)
    stack_->setCurrentWidget(view_);
}

void ModelPanel::makeView() {
  if (glChecked_)
    return;
  // Set before the trial, so a display without OpenGL is tried once and not at every show.
  glChecked_ = true;
  QString why;
  glAvailable_ = openGlAvailable(&why);
  if (!glAvailable_) {
    qInfo("Tessaly: the 3D view is off: %s", qPrintable(why));
    refreshControls();
    return;
  }
  view_ = new ModelGlView(this);
  // The view calls this back when it compares or draws, so the panel does not push the skin by
  // itself.
  view_->setSkinSource([this] { sendSkin(); });
  view_->setLighting(lighting_->isChecked());
  // The view has to catch up with settings made while it did not exist. setFrame must follow
  // setModel, which goes back to frame 0.
  view_->setModel(model(), bounds_);
  view_->setFrame(frames_->value());
  stack_->addWidget(view_);
  // A refusal by the card puts its reason in place of the picture; a good status lets
  // refreshControls choose the page again.
  connect(view_, &ModelGlView::drawingStatus, this, [this](bool ok, const QString &problem) {
    if (!ok)
      showNotice(problem);
    else
      refreshControls();
  });
  refreshControls();
}

// makeView goes first so that on the first show follow already finds a view to update.
void ModelPanel::showEvent(QShowEvent *event) {
  FloatingPanel::showEvent(event);
  makeView();
  follow();
}

// The timer would otherwise go on stepping frames that nobody sees.
void ModelPanel::hideEvent(QHideEvent *event) {
  FloatingPanel::hideEvent(event);
  timer_->stop();
  refreshControls();
}

// The name is compared, not the file, so a model opened from the panel stays until the editor's
// name changes. An emptied name leaves the model as it is.
void ModelPanel::follow() {
  if (wireframe_.ModelFileName != seenModelFile_) {
    // Noted before loading, so a file that cannot be read is tried once and not after every
    // command.
    seenModelFile_ = wireframe_.ModelFileName;
    if (!seenModelFile_.empty())
      loadModel(QString::fromStdString(seenModelFile_));
  }
  // A hidden panel skips the comparison; showing it calls follow again, which catches up.
  if (view_ && isVisible())
    view_->skinMayHaveChanged();
}

// Reached only through the view's source function, so view_ is set. Negative sizes count as 0.
void ModelPanel::sendSkin() {
  const int w = std::max(skin_.SkinWidth, 0), h = std::max(skin_.SkinHeight, 0);
  // The span covers no more than the array holds and no more than the size needs: 4 x 3 with 10
  // indices gives 10, with 20 it gives 12. Widening before the multiplication keeps it out of int
  // range limits.
  const std::size_t n = std::min(skin_.SkinIndex.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  view_->syncSkin(std::span(skin_.SkinIndex.data(), n), w, h, paletteOf(palette_.SkinPalette));
}
