/*
 * Builds a dialog that describes a picture about to be imported and lets the user choose
 * dithering. The constructor turns the preview into label texts and the check box's starting state
 * and keeps no reference to it. Nothing is imported here: the outcome is the dialog's result code
 * plus dither().
 */
#include "ui/import_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString q(const std::string &s) { return QString::fromStdString(s); }
QString sizeText(int w, int h) { return QStringLiteral("%1 \u00d7 %2").arg(w).arg(h); }
} // namespace

ImportDialog::ImportDialog(const tessaly::ImportPreview &preview, bool dither, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ImportImageDialog"));
  setWindowTitle(QStringLiteral("Import Image"));
  auto *layout = new QVBoxLayout(this);

  // The bold tags make the label rich text, so the name is escaped; otherwise a file called
  // a<b>.png would have part of its name read as markup.
  auto *name = new QLabel(QStringLiteral("<b>%1</b>").arg(q(preview.FileName).toHtmlEscaped()), this);
  name->setObjectName(QStringLiteral("ImportFileName"));
  layout->addWidget(name);

  QString kind;
  // Tested before Indexed, so a preview with both flags set gets this text and not the one about a
  // palette of its own.
  if (preview.IndicesKept)
    kind = QStringLiteral("Indexed colour on the current palette: its indices are kept as they are.");
  else if (preview.Indexed)
    kind =
        QStringLiteral("Indexed colour with a palette of its own: its colours are brought onto the current palette.");
  else
    kind = QStringLiteral("True colour: its colours are brought onto the current palette.");
  auto *about = new QLabel(sizeText(preview.Width, preview.Height) + QStringLiteral(" pixels. ") + kind, this);
  about->setObjectName(QStringLiteral("ImportAbout"));
  about->setWordWrap(true);
  layout->addWidget(about);

  auto *effect = new QLabel(
      preview.ReplacesSkin ? QStringLiteral("It replaces the pixels of the skin shown (Undo brings them back).")
                           : QStringLiteral("It becomes a new %1 skin.").arg(sizeText(preview.Width, preview.Height)),
      this);
  effect->setObjectName(QStringLiteral("ImportEffect"));
  effect->setWordWrap(true);
  layout->addWidget(effect);

  dither_ = new QCheckBox(QStringLiteral("&Dither"), this);
  dither_->setObjectName(QStringLiteral("Dither"));
  // With kept indices the box is cleared as well as disabled, so dither() returns false even when
  // the caller passed true.
  dither_->setChecked(dither && !preview.IndicesKept);
  dither_->setEnabled(!preview.IndicesKept);
  dither_->setToolTip(
      QStringLiteral("Colours the palette does not hold are spread over nearby entries "
                     "(Floyd\u2013Steinberg error diffusion) instead of each taking the nearest entry."));
  layout->addWidget(dither_);
  auto *hint = new QLabel(QStringLiteral("Colours the palette holds always keep their entry (the lowest of a "
                                         "colour that stands at several)."),
                          this);
  hint->setWordWrap(true);
  hint->setEnabled(false);
  layout->addWidget(hint);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Only the caption changes; the button keeps its accept role, so it still emits accepted.
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Import"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  setMinimumWidth(380);
}

// Reads the box as it stands, also after Cancel, so the result code has to be checked separately.
bool ImportDialog::dither() const { return dither_->isChecked(); }
