/*
 * Builds three hidden widgets for masking pixels by colour: a floating panel with a scrolling
 * preview and two buttons, a small state indicator and a progress box. Each constructor creates
 * its children, names them and ends hidden, so the widget appears only when other code shows it.
 * No click is connected here; the buttons can be found by object name. Qt's parent chain owns the
 * children, so the member pointers are not deleted here.
 */
#include "ui/mask_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/surface_view.h"

MaskPanel::MaskPanel(const tessaly::EditSurface *preview, QWidget *desk)
    : FloatingPanel(QStringLiteral("SSPanel7"), QStringLiteral("SSPanel9"),
                    QStringLiteral("  Color Replace/ Pixel Color Mask"), QStringLiteral("SSCommand9"), desk) {
  closeButton()->setAccessibleName(QStringLiteral("Close Color Replace"));
  // The preview keeps the skin's size; a skin larger than the panel scrolls inside it, and the
  // panel's own size never follows the preview's (it is set from the skin, within the window).
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("MaskPreviewArea"));
  // Ignored makes the layout disregard the area's size hint; the explicit minimum of 64 by 64 is
  // then its only lower bound.
  scroll_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  scroll_->setMinimumSize(64, 64);
  scroll_->setBackgroundRole(QPalette::Dark);
  preview_ = new SurfaceView(QStringLiteral("Picture26"), preview, scroll_);
  preview_->setAccessibleName(QStringLiteral("Masked pixels"));
  // The scroll area takes ownership of the preview and, not being set to resize it, leaves it at
  // its own size.
  scroll_->setWidget(preview_);
  body()->addWidget(scroll_, 1);
  auto *buttons = new QHBoxLayout;
  const std::tuple<const char *, const char *, const char *> apply[] = {
      {"SSCommand5", "&Apply Mask", "Apply Original Mask"},
      {"SSCommand6", "Apply New &Color", "Apply Mask With Current Color"}};
  for (const auto &[name, caption, tip] : apply) {
    auto *button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(tip));
    button->setAccessibleName(QString::fromLatin1(tip));
    button->setFocusPolicy(Qt::NoFocus);
    // Stays greyed out until code outside this constructor enables it.
    button->setEnabled(false);
    buttons->addWidget(button);
  }
  body()->addLayout(buttons);
  resize(300, 300);
  hide();
}

// Keeps no pointers to its children, so callers can reach the label, swatch and text field only
// through the widget tree, for example by object name. Renaming one breaks such a lookup.
MaskIndicator::MaskIndicator(QWidget *desk) : QFrame(desk) {
  setObjectName(QStringLiteral("SSPanel4"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(4, 3, 4, 3);
  auto *label = new QLabel(QStringLiteral("Mask Off"), this);
  label->setObjectName(QStringLiteral("Label2"));
  row->addWidget(label);
  auto *swatch = new QLabel(this);
  swatch->setObjectName(QStringLiteral("Picture24"));
  swatch->setAccessibleName(QStringLiteral("Protected colour"));
  swatch->setFixedSize(22, 16);
  swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // With auto fill on, the label paints its palette's background, so changing the palette is
  // enough to recolour the swatch.
  swatch->setAutoFillBackground(true);
  row->addWidget(swatch);
  auto *state = new QLineEdit(QStringLiteral("Off"), this);
  state->setObjectName(QStringLiteral("Text6"));
  state->setAccessibleName(QStringLiteral("Mask state"));
  state->setReadOnly(true);
  state->setFocusPolicy(Qt::NoFocus);
  state->setFixedWidth(34);
  row->addWidget(state);
  adjustSize();
  hide();
}

MaskProgress::MaskProgress(QWidget *desk) : QFrame(desk) {
  setObjectName(QStringLiteral("SSPanel6"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);
  auto *column = new QVBoxLayout(this);
  caption_ = new QLabel(QStringLiteral("Extracting Pixels"), this);
  caption_->setAlignment(Qt::AlignCenter);
  column->addWidget(caption_);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setAccessibleName(QStringLiteral("Progress"));
  bar_->setMinimumWidth(220);
  column->addWidget(bar_);
  adjustSize();
  hide();
}

// Repaints at once instead of waiting for the event loop, so the new caption shows even while a
// long operation keeps the loop from running.
void MaskProgress::setCaption(const QString &text) {
  caption_->setText(text);
  caption_->repaint();
}
