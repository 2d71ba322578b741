/*
 * Builds small palette, PCX and MD2 files for tests and answers modal dialogs while the tested
 * code is blocked in them. The palette and PCX writers share one palette, so a test can work out a
 * pixel's colour from its index. For dialogs, a timer object polls for the active modal widget; a
 * new one is recorded and takes the front of the answer queue. Answers therefore have to be queued
 * before the action that opens the dialog.
 */
#include "fixtures.h"

#include <array>

#include "testing/fixture_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace fixtures {

// Red equals the index, so a colour leads straight back to its entry: entry 100 is (100, 155,
// 188), as 700 mod 256 is 188.
std::vector<std::uint8_t> testPalette() {
  std::vector<std::uint8_t> p(768);
  for (int n = 0; n < 256; ++n) {
    p[3 * n] = static_cast<std::uint8_t>(n);
    p[3 * n + 1] = static_cast<std::uint8_t>(255 - n);
    p[3 * n + 2] = static_cast<std::uint8_t>((n * 7) % 256);
  }
  return p;
}

void writePalette(const QString &path) { tessaly::fixtures::WriteBytes(path.toStdString(), testPalette()); }

// Pixels are stored row by row, and just the low byte of an index is kept: 300 becomes 44.
void writePcx(const QString &path, int width, int height, const std::function<int(int, int)> &pixel) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(pixel(x, y) & 0xFF);
  const std::vector<std::uint8_t> raw = testPalette();
  std::array<std::array<std::uint8_t, 3>, 256> palette{};
  for (std::size_t n = 0; n < 256; ++n)
    palette[n] = {raw[3 * n], raw[3 * n + 1], raw[3 * n + 2]};
  // The second argument is the number of the last row, not the row count: 30 rows pass 29.
  tessaly::fixtures::WriteBytes(path.toStdString(), tessaly::fixtures::PcxFile(width, height - 1, pixels, palette));
}

void writeMd2(const QString &path, int skinWidth, int skinHeight, const std::vector<TexCoord> &st,
              const std::vector<Triangle> &tris) {
  std::vector<tessaly::fixtures::Md2St> coords;
  for (const TexCoord &c : st)
    coords.push_back({static_cast<std::int16_t>(c.s), static_cast<std::int16_t>(c.t)});
  std::vector<tessaly::fixtures::Md2Tri> triangles;
  for (const Triangle &t : tris)
    triangles.push_back(
        {static_cast<std::int16_t>(t.a), static_cast<std::int16_t>(t.b), static_cast<std::int16_t>(t.c)});
  tessaly::fixtures::WriteBytes(path.toStdString(),
                                tessaly::fixtures::Md2File(skinWidth, skinHeight, coords, triangles));
}

class ModalAnswerer::Ticker : public QObject {
public:
  // Ticks arrive only while an event loop runs; a modal dialog's exec() runs one, which lets
  // poll() in.
  explicit Ticker(ModalAnswerer *owner) : owner_(owner) { startTimer(5); }

protected:
  void timerEvent(QTimerEvent *) override { owner_->poll(); }

private:
  ModalAnswerer *owner_;
};

ModalAnswerer::ModalAnswerer() : ticker_(new Ticker(this)) {}

// Ends the polling; an answer already scheduled still runs, as it carries its own function and
// needs nothing from this object.
ModalAnswerer::~ModalAnswerer() { delete ticker_; }

void ModalAnswerer::then(Answer answer) { answers_.push_back(std::move(answer)); }

void ModalAnswerer::poll() {
  QWidget *modal = QApplication::activeModalWidget();
  if (!modal || modal->property("tessalyTestAnswered").toBool())
    return;
  // The mark stays on the widget, so later ticks neither record it again nor use up another
  // answer.
  modal->setProperty("tessalyTestAnswered", true);
  if (auto *box = qobject_cast<QMessageBox *>(modal)) {
    seen_.append(box->windowTitle() + QLatin1Char('|') + box->text());
  } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
    seen_.append(QStringLiteral("file|") + dialog->windowTitle() + QLatin1Char('|') +
                 dialog->nameFilters().join(QLatin1Char(';')));
  } else {
    seen_.append(QStringLiteral("other|") + modal->windowTitle());
  }
  if (answers_.empty()) {
    // Nobody expected this box: close it so the test goes on and can fail on seen().
    seen_.last().prepend(QStringLiteral("UNANSWERED "));
    if (auto *dialog = qobject_cast<QDialog *>(modal))
      QTimer::singleShot(0, dialog, &QDialog::reject);
    return;
  }
  Answer answer = std::move(answers_.front());
  answers_.erase(answers_.begin());
  QPointer<QWidget> target(modal);
  // Deferred to the event loop so that poll() has returned before the answer closes the dialog or
  // opens another; if the dialog is destroyed first, the call is dropped.
  QTimer::singleShot(0, modal, [answer = std::move(answer), target] {
    if (target)
      answer(target);
  });
}

ModalAnswerer::Answer ModalAnswerer::clickButton(const QString &text) {
  return [text](QWidget *w) {
    auto *box = qobject_cast<QMessageBox *>(w);
    if (!box)
      return;
    for (QAbstractButton *button : box->buttons()) {
      if (button->text() == text) {
        button->click();
        return;
      }
    }
    // Without a matching button the box is closed anyway, so its exec() cannot block the test.
    box->reject();
  };
}

ModalAnswerer::Answer ModalAnswerer::chooseFile(const QString &path) {
  return [path](QWidget *w) {
    auto *dialog = qobject_cast<QFileDialog *>(w);
    if (!dialog)
      return;
    // As a user types the path into the file name field and presses Open.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!name) {
      dialog->reject();
      return;
    }
    name->setText(path);
    // QFileDialog's accept() is protected, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

} // namespace fixtures
