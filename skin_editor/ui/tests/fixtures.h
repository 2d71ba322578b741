#pragma once
// Files the window tests open, written by the tests themselves, and helpers that answer the
// window's modal boxes and dialogs.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace fixtures {

// 256 RGB triples: entry n is (n, 255 - n, (n * 7) mod 256), so every entry has its own colour.
std::vector<std::uint8_t> testPalette();
// The same as raw bytes in a file (a "Quake2.PAL").
void writePalette(const QString &path);

// An 8-bit PCX of width x height whose pixel (x, y) has index pixel(x, y); the palette at the end
// is testPalette(). Indices of 192 and up are written with a count byte.
void writePcx(const QString &path, int width, int height, const std::function<int(int, int)> &pixel);

struct Triangle {
  int a, b, c;
};
struct TexCoord {
  int s, t;
};
// A minimal MD2 model: header counts and offsets, texture coordinates and triangles.
void writeMd2(const QString &path, int skinWidth, int skinHeight, const std::vector<TexCoord> &st,
              const std::vector<Triangle> &tris);

// Records and answers the modal boxes and dialogs that open while it is alive. Each answer is a
// function of the modal widget; boxes are recorded as "title|text".
class ModalAnswerer {
public:
  using Answer = std::function<void(QWidget *)>;
  ModalAnswerer();
  ~ModalAnswerer();
  // Answers the next modal widget with the given function (queued in order).
  void then(Answer answer);
  // Ready-made answers.
  static Answer clickButton(const QString &text); // a QMessageBox button, by its text ("&Yes")
  static Answer chooseFile(const QString &path);  // a QFileDialog
  const QStringList &seen() const { return seen_; }

private:
  void poll();
  std::vector<Answer> answers_;
  QStringList seen_;
  QWidget *last_ = nullptr;
  int timer_ = 0;
  class Ticker;
  Ticker *ticker_;
};

} // namespace fixtures
