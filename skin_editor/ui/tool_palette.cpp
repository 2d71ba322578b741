/*
 * Builds two groups of buttons that share one pattern: the tool palette, filled from the list that
 * ToolPaletteButtons() returns, and the column of brush options, filled from a local table. Each
 * button gets an object name, by which other code can find it, and starts disabled with no signal
 * connected here. Both constructors add their buttons first and fit their own size last.
 */
#include "ui/tool_palette.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <string_view>

#include "app/set_up_editor.h"
#include "ui/tool_icons.h"

namespace {

constexpr int kColumns = 4;

// The length goes along because a string_view need not end in a zero byte. Each byte becomes one
// character, so UTF-8 text beyond ASCII would come out garbled.
QString latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

ToolPalette::ToolPalette(QWidget *desk)
    : FloatingPanel(QStringLiteral("SSPanel13"), QStringLiteral("SSPanel14"), QStringLiteral("Tool Bar"),
                    QStringLiteral("SSCommand27"), desk) {
  closeButton()->setAccessibleName(QStringLiteral("Close Tool Bar"));
  auto *grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  int i = 0;
  // Four to a row: the tools' own buttons in the order of the tool list, then panning.
  for (const tessaly::PaletteButton &b : tessaly::ToolPaletteButtons()) {
    auto *button = new QToolButton(this);
    button->setObjectName(latin1(b.Name));
    button->setToolTip(latin1(b.Tooltip));
    button->setAccessibleName(latin1(b.Accessible));
    button->setIcon(toolIcon(latin1(b.Icon)));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(32, 32);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false); // until the window gives it a command
    // Button 5, counting from 0, lands in row 5 / 4 = 1, column 5 % 4 = 1.
    grid->addWidget(button, i / kColumns, i % kColumns);
    ++i;
  }
  body()->addLayout(grid);
  caption_ = new QLabel(QStringLiteral("Zoom"), this);
  caption_->setObjectName(QStringLiteral("SSPanel3"));
  caption_->setAccessibleName(QStringLiteral("Current tool"));
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  caption_->setMinimumHeight(20);
  body()->addWidget(caption_);
  adjustSize();
}

BrushOptions::BrushOptions(QWidget *desk) : QFrame(desk) {
  setObjectName(QStringLiteral("SSPanel2"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  // A child widget is otherwise see-through, and the desk would show between the buttons.
  setAutoFillBackground(true);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(2);
  const std::pair<const char *, const char *> options[] = {
      {"SSCommand30", "Solid"}, {"SSCommand31", "Dark"}, {"SSCommand32", "Light"}, {"SSCommand33", "Tint"}};
  for (const auto &[name, caption] : options) {
    auto *button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QStringLiteral("Paint brush: %1").arg(QString::fromLatin1(caption)));
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false);
    column->addWidget(button);
  }
  adjustSize();
  // An explicit hide keeps the frame hidden when the desk itself is shown.
  hide();
}
