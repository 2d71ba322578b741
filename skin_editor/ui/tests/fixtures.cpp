#include "fixtures.h"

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

namespace {

void put16(std::vector<std::uint8_t> &b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put32(std::vector<std::uint8_t> &b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

void writeFile(const QString &path, const std::vector<std::uint8_t> &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    qFatal("cannot write fixture %s", qPrintable(path));
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
}

} // namespace

std::vector<std::uint8_t> testPalette() {
  std::vector<std::uint8_t> p(768);
  for (int n = 0; n < 256; ++n) {
    p[3 * n] = static_cast<std::uint8_t>(n);
    p[3 * n + 1] = static_cast<std::uint8_t>(255 - n);
    p[3 * n + 2] = static_cast<std::uint8_t>((n * 7) % 256);
  }
  return p;
}

void writePalette(const QString &path) { writeFile(path, testPalette()); }

void writePcx(const QString &path, int width, int height, const std::function<int(int, int)> &pixel) {
  std::vector<std::uint8_t> b(128, 0);
  b[0] = 10;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  put16(b, 8, width - 1);
  put16(b, 10, height - 1);
  put16(b, 12, 72);
  put16(b, 14, 72);
  b[65] = 1;
  put16(b, 66, width);
  put16(b, 68, 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int v = pixel(x, y) & 0xFF;
      if (v >= 192)
        b.push_back(0xC1);
      b.push_back(static_cast<std::uint8_t>(v));
    }
  }
  b.push_back(12);
  const std::vector<std::uint8_t> pal = testPalette();
  b.insert(b.end(), pal.begin(), pal.end());
  writeFile(path, b);
}

void writeMd2(const QString &path, int skinWidth, int skinHeight, const std::vector<TexCoord> &st,
              const std::vector<Triangle> &tris) {
  const std::int32_t ofsSt = 68;
  const std::int32_t ofsTris = ofsSt + static_cast<std::int32_t>(4 * st.size());
  const std::int32_t end = ofsTris + static_cast<std::int32_t>(12 * tris.size());
  std::vector<std::uint8_t> b(static_cast<std::size_t>(end), 0);
  b[0] = 'I';
  b[1] = 'D';
  b[2] = 'P';
  b[3] = '2';
  put32(b, 4, 8);
  put32(b, 8, skinWidth);
  put32(b, 12, skinHeight);
  put32(b, 28, static_cast<std::int32_t>(st.size()));
  put32(b, 32, static_cast<std::int32_t>(tris.size()));
  put32(b, 48, ofsSt);
  put32(b, 52, ofsTris);
  put32(b, 56, end);
  put32(b, 60, end);
  put32(b, 64, end);
  for (std::size_t i = 0; i < st.size(); ++i) {
    put16(b, ofsSt + 4 * i, st[i].s);
    put16(b, ofsSt + 4 * i + 2, st[i].t);
  }
  for (std::size_t i = 0; i < tris.size(); ++i) {
    const std::size_t at = ofsTris + 12 * i;
    // Vertex indices (bytes 0..5) stay 0; the texture-coordinate indices follow them.
    put16(b, at + 6, tris[i].a);
    put16(b, at + 8, tris[i].b);
    put16(b, at + 10, tris[i].c);
  }
  writeFile(path, b);
}

class ModalAnswerer::Ticker : public QObject {
public:
  explicit Ticker(ModalAnswerer *owner) : owner_(owner) { startTimer(5); }

protected:
  void timerEvent(QTimerEvent *) override { owner_->poll(); }

private:
  ModalAnswerer *owner_;
};

ModalAnswerer::ModalAnswerer() : ticker_(new Ticker(this)) {}

ModalAnswerer::~ModalAnswerer() { delete ticker_; }

void ModalAnswerer::then(Answer answer) { answers_.push_back(std::move(answer)); }

void ModalAnswerer::poll() {
  QWidget *modal = QApplication::activeModalWidget();
  if (!modal || modal->property("tessalyTestAnswered").toBool())
    return;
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
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

} // namespace fixtures
