/*
 * Builds the tool palette from a table of buttons and, separately, the small frame of paint-brush
 * options. Both create their buttons disabled and under fixed object names, so that commands can
 * be attached and the buttons enabled from outside. The palette ends with a caption for the
 * current tool, while the options frame starts hidden.
 */
#include "ui/tool_palette.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/tool_icons.h"

namespace {

struct ToolButton {
  const char *name;
  const char *tooltip; // exactly as the editor has always shown it
  const char *icon;
  const char *accessible; // what a screen reader says (tells the two look-alike pairs apart)
};

// Four to a row: choosing tools, then the rectangle tools, then panning.
constexpr ToolButton kButtons[] = {
    {"SSCommand19", "Zoom", "zoom", "Zoom"},
    {"SSCommand14", "Eye-Dropper", "eyedropper", "Eye-Dropper"},
    {"SSCommand4", "Pencil (Pixel)", "pencil", "Pencil (Pixel)"},
    {"SSCommand12", "Paint-Brush ", "paintbrush", "Paint-Brush"},
    {"SSCommand13", "Air-Brush", "airbrush", "Air-Brush"},
    {"SSCommand16", "Blur", "blur", "Blur Brush"},
    {"SSCommand15", "Mask/Color Replace", "mask", "Mask/Color Replace"},
    {"SSCommand20", "Text", "text", "Text"},
    {"SSCommand28", "Rectangle", "rectangle", "Rectangle"},
    {"SSCommand29", "Filled Rectangle", "filled_rectangle", "Filled Rectangle"},
    {"SSCommand17", "Smudge", "smudge", "Smudge (gradient rectangle)"},
    {"SSCommand18", "Line", "line", "Line"},
    {"SSCommand34", "Rectangle", "circle", "Circle"},
    {"SSCommand35", "Filled Rectangle", "filled_rectangle_2", "Filled Rectangle (second)"},
    {"SSCommand21", "Pan Some", "pan_some", "Pan Some"},
    {"SSCommand22", "Pan Alot", "pan_alot", "Pan Alot"},
    {"SSCommand23", "Left", "left", "Pan Left"},
    {"SSCommand24", "Right", "right", "Pan Right"},
    {"SSCommand25", "Up", "up", "Pan Up"},
    {"SSCommand26", "Down", "down", "Pan Down"},
};
// The position in the table decides the cell, so inserting an entry shifts all later ones and
// breaks up the groups. The 20 entries fill five rows.
constexpr int kColumns = 4;

} // namespace

ToolPalette::ToolPalette(QWidget *desk)
    : FloatingPanel(QStringLiteral("SSPanel13"), QStringLiteral("SSPanel14"), QStringLiteral("Tool Bar"),
                    QStringLiteral("SSCommand27"), desk) {
  closeButton()->setAccessibleName(QStringLiteral("Close Tool Bar"));
  auto *grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  int i = 0;
  for (const ToolButton &b : kButtons) {
    auto *button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setToolTip(QString::fromLatin1(b.tooltip));
    button->setAccessibleName(QString::fromLatin1(b.accessible));
    button->setIcon(toolIcon(QString::fromLatin1(b.icon)));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(32, 32);
    // A click leaves the keyboard focus where it was, so choosing a tool does not take the keys
    // away from a text field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false); // until the window gives it a command
    // Division gives the row and the remainder the column: "Blur" has index 5, so it lands in row
    // 1, column 1, counted from zero.
    grid->addWidget(button, i / kColumns, i % kColumns);
    ++i;
  }
  body()->addLayout(grid);
  // Starts with the text "Zoom" before any tool has been chosen; caption() hands the label out so
  // that the text can be changed.
  caption_ = new QLabel(QStringLiteral("Zoom"), this);
  caption_->setObjectName(QStringLiteral("SSPanel3"));
  caption_->setAccessibleName(QStringLiteral("Current tool"));
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  caption_->setMinimumHeight(20);
  body()->addWidget(caption_);
  adjustSize();
}

// A plain frame without a title strip or close button, unlike the palette.
BrushOptions::BrushOptions(QWidget *desk) : QFrame(desk) {
  setObjectName(QStringLiteral("SSPanel2"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  // A child widget does not paint its own background by default, so without this the widget behind
  // would show through between the buttons.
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
  // Sized after the last button is added, so the frame already fits its contents when it is first
  // shown.
  adjustSize();
  hide();
}
