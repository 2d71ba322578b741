/*
 * Builds the filter bar, a row of buttons between a grip and a close button, and the tint panel, a
 * strength slider above a preview. Widgets carry fixed object names, and the tint preview depends
 * on them: the constructor makes one hidden label per tint step, and showPreview finds a label by
 * name and copies its picture into the visible one. The labels must therefore exist before the
 * first showPreview.
 */
#include "ui/effect_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "effects/effect_commands.h"
#include "ui/tool_icons.h"

namespace {

// The preview of a tint strength: a grey square with a fifth (tint value 5) up to the whole
// (tint value 1) of a red laid over it, beside the plain grey for comparison.
QPixmap tintPicture(int tintValue) {
  constexpr int kWidth = 64, kHeight = 24;
  QPixmap picture(kWidth, kHeight);
  const QColor grey(128, 128, 128);
  picture.fill(grey);
  QPainter p(&picture);
  // Floating-point on purpose, as integer division would give 0 for 2 to 5. tintValue must not be
  // 0. Value 5 gives 0.2 and a red of 128 + 25 = 153; value 1 gives the full 255.
  const double share = 1.0 / tintValue;
  const QColor tinted(128 + static_cast<int>(127 * share), 128, 128);
  p.fillRect(QRect(kWidth / 2, 0, kWidth / 2, kHeight), tinted);
  p.setPen(Qt::black);
  // A one-pixel pen draws the right and bottom edges at x + width and y + height, so the size is
  // one less to keep them inside the picture.
  p.drawRect(QRect(0, 0, kWidth - 1, kHeight - 1));
  return picture;
}

} // namespace

FilterBar::FilterBar(QWidget *desk) : QFrame(desk) {
  setObjectName(QStringLiteral("SSPanel15"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(3, 3, 3, 3);
  row->setSpacing(3);
  grip_ = new TitleStrip(QString(), this);
  grip_->setObjectName(QStringLiteral("Picture14"));
  grip_->setAccessibleName(QStringLiteral("Move the filter bar"));
  grip_->setToolTip(QStringLiteral("Filters"));
  grip_->setFixedWidth(12);
  grip_->setContentsMargins(0, 0, 0, 0);
  row->addWidget(grip_);
  const std::pair<const char *, const char *> buttons[] = {{"SSCommand36", "Tint "},  {"SSCommand37", "Lighten"},
                                                           {"SSCommand38", "Emboss"}, {"SSCommand40", "Sharpen"},
                                                           {"SSCommand41", "Blur"},   {"SSCommand43", "Diffuse"}};
  for (const auto &[name, caption] : buttons) {
    auto *button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    // trimmed() drops the trailing space of "Tint " from the spoken name; the button keeps it.
    button->setAccessibleName(QStringLiteral("Filter: %1").arg(QString::fromLatin1(caption).trimmed()));
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false);
    row->addWidget(button);
  }
  close_ = new QToolButton(this);
  close_->setObjectName(QStringLiteral("SSCommand42"));
  close_->setIcon(toolIcon(QStringLiteral("close")));
  close_->setToolTip(QStringLiteral("Close"));
  close_->setAccessibleName(QStringLiteral("Close Filter Bar"));
  close_->setFocusPolicy(Qt::NoFocus);
  close_->setEnabled(false);
  row->addWidget(close_);
  adjustSize();
}

TintPanel::TintPanel(QWidget *desk)
    : FloatingPanel(QStringLiteral("SSPanel16"), QStringLiteral("SSPanel17"), QStringLiteral("Tint"),
                    QStringLiteral("SSCommand39"), desk) {
  closeButton()->setAccessibleName(QStringLiteral("Close Tint"));
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName(QStringLiteral("Slider1"));
  slider_->setAccessibleName(QStringLiteral("Tint strength"));
  // Set before the value, because a slider clamps its value to the current range.
  slider_->setRange(1, 5);
  // The default page step of 10 would jump from one end to the other.
  slider_->setPageStep(1);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->setTickInterval(1);
  slider_->setMinimumWidth(150);
  // The start value (5) is a fifth of the colour: position 1.
  slider_->setValue(1);
  body()->addWidget(slider_);
  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("Picture13"));
  preview_->setAccessibleName(QStringLiteral("Tint preview"));
  preview_->setAlignment(Qt::AlignCenter);
  body()->addWidget(preview_);
  // The five pictures the preview takes its picture from, never shown themselves.
  for (const tessaly::TintStep &step : tessaly::kTintSteps) {
    // Being a child of the panel lets findChild reach the label and has the panel delete it.
    auto *source = new QLabel(this);
    source->setObjectName(QString::fromLatin1(step.Preview.data(), static_cast<qsizetype>(step.Preview.size())));
    source->setPixmap(tintPicture(step.TintValue));
    // An explicitly hidden child stays hidden when the panel is shown.
    source->hide();
  }
  // Position 1 matches the slider's start value.
  showPreview(QString::fromLatin1(tessaly::TintStepAt(1).Preview.data()));
  adjustSize();
  hide();
}

void TintPanel::showPreview(const QString &source) {
  // An unknown name leaves the previous picture in place.
  if (auto *picture = findChild<QLabel *>(source))
    preview_->setPixmap(picture->pixmap());
  // Paints at once instead of waiting for the event loop; while the panel is hidden it does
  // nothing.
  preview_->repaint();
}
