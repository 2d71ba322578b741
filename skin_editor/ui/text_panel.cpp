/*
 * Builds the text tool's panel from top to bottom and leaves it hidden. Enter in the field is
 * passed on as entered() with the field's text; the buttons get names but no connections here.
 * When the rendered text changes the preview's size, syncPreview fits the panel around it, and
 * showing the panel moves the keyboard focus to the field.
 */
#include "ui/text_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/controls.h"
#include "document/edit_surface.h"
#include "ui/surface_view.h"

namespace {

template <typename Control> QString designerName(Control c) {
  const std::string_view n = tessaly::DesignerName(c);
  return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

} // namespace

TextPanel::TextPanel(const tessaly::EditSurface *preview, QWidget *parent)
    : FloatingPanel(designerName(tessaly::Panel::TextPanel), designerName(tessaly::Panel::TextPanelStrip),
                    QStringLiteral(" Text Tool"), QStringLiteral("SSCommand10"), parent) {
  auto *prompt = new QLabel(QStringLiteral("Enter text string below followed by [ENTER]:"), this);
  prompt->setObjectName(designerName(tessaly::Field::TextPrompt));
  body()->addWidget(prompt);
  field_ = new QLineEdit(this);
  field_->setObjectName(designerName(tessaly::Field::TextEntry));
  body()->addWidget(field_);
  preview_ = new SurfaceView(designerName(tessaly::Picture::TextPreview), preview, this);
  body()->addWidget(preview_, 0, Qt::AlignLeft);

  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(3);
  const std::pair<const char *, const char *> kButtons[] = {
      {"SSCommand2", "&Flip Text"}, {"SSCommand3", "&Apply"}, {"SSCommand1", "&Close"}};
  for (const auto &[name, caption] : kButtons) {
    auto *button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  body()->addLayout(buttons);
  connect(field_, &QLineEdit::returnPressed, this, [this] { emit entered(field_->text()); });
  adjustSize();
  hide();
}

void TextPanel::syncPreview() {
  const QSize before = preview_->size();
  preview_->syncSize();
  // An unchanged size skips the layout work. Otherwise the layout is activated before adjustSize,
  // so that the panel is measured with the preview's new size and not with cached hints.
  if (preview_->size() != before) {
    if (layout())
      layout()->activate();
    adjustSize();
  }
}

void TextPanel::showEvent(QShowEvent *event) {
  // The base class handles the event first; the focus request follows on every show, so reopening
  // the panel lets the user type at once.
  FloatingPanel::showEvent(event);
  field_->setFocus(Qt::OtherFocusReason);
}
