// Painting in the real window: the tools chosen from the menus, strokes and drags sent to the
// canvas as the window system sends them, what the canvas then shows, Undo, and the saved file read
// back by another program's decoder.

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "fixtures.h"
#include "testing/peer_decoders.h"
#include "ui/canvas_view.h"
#include "ui/main_window.h"
#include "ui/menus.h"

using fixtures::ModalAnswerer;

namespace {

constexpr int kW = 40, kH = 30;
int skinIndex(int x, int y) { return (x * 3 + y * 7) % 256; }
QColor paletteColour(int n) { return QColor(n, 255 - n, (n * 7) % 256); }

// Records the region of every paint event a widget gets.
class PaintSpy : public QObject {
public:
  explicit PaintSpy(QWidget *w) { w->installEventFilter(this); }
  QRegion painted;
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint)
      painted += static_cast<QPaintEvent *>(e)->region();
    return false;
  }
};

struct Painter {
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> w;

  // The window starts with a width x height PCX skin whose pixel (x, y) has index skinIndex(x, y).
  explicit Painter(int width = kW, int height = kH) {
    fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
    w = std::make_unique<MainWindow>(dir.path());
    w->resize(1000, 700);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QString skin = dir.filePath(QStringLiteral("skin.pcx"));
    fixtures::writePcx(skin, width, height, skinIndex);
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
    w->openSkinAtStart(skin);
    // Shortcuts reach the active window.
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }
  CanvasView *canvas() const { return w->canvas(); }
  int zoom() const { return static_cast<int>(w->state().ZoomX); }
  // The canvas widget's point that shows the middle of skin pixel (x, y).
  QPoint at(int x, int y) const {
    const int z = zoom();
    return QPoint(x * z + z / 2, y * z + z / 2) + canvas()->canvasOrigin() - canvas()->pos();
  }
  QColor shown(int x, int y) const { return canvas()->grab().toImage().pixelColor(at(x, y)); }
  void press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mousePress(canvas(), b, m, p);
  }
  // A move with buttons held, as the window system sends it (QTest's moves carry no buttons).
  void drag(QPoint p, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), canvas()->mapToGlobal(QPointF(p)), Qt::NoButton, held, m);
    QApplication::sendEvent(canvas(), &move);
  }
  void release(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::mouseRelease(canvas(), b, m, p);
  }
  // The painting tools are chosen by the tool commands of the Tools and Brushes menus, which come
  // with the tool palette; these tests set the tool as those commands do.
  void choose(tessaly::ToolMode tool) { w->state().CurrentTool = tool; }
};

TEST(WindowPaint, PencilPaintsAZoomedSkinAndUndoTakesTheStrokeBack) {
  Painter p;
  MainWindow &w = *p.w;
  // Zoom in twice with the zoom tool the load chose.
  QTest::mouseClick(p.canvas(), Qt::LeftButton, Qt::NoModifier, p.canvas()->rect().center());
  QTest::mouseClick(p.canvas(), Qt::LeftButton, Qt::NoModifier, p.canvas()->rect().center());
  ASSERT_EQ(p.zoom(), 4);
  // The colour of skin pixel (5, 5), taken with Shift and the right button.
  const int picked = skinIndex(5, 5);
  p.press(p.at(5, 5), Qt::RightButton, Qt::ShiftModifier);
  p.release(p.at(5, 5), Qt::RightButton, Qt::ShiftModifier);
  ASSERT_EQ(w.state().CurrentIndex, picked);

  p.choose(tessaly::ToolMode::Draw);

  const std::vector<std::int16_t> before = w.state().SkinIndex;
  p.press(p.at(10, 10));
  p.drag(p.at(11, 10));
  p.drag(p.at(12, 11));
  p.release(p.at(12, 11));
  for (const QPoint s : {QPoint(10, 10), QPoint(11, 10), QPoint(12, 11)}) {
    EXPECT_EQ(p.shown(s.x(), s.y()), paletteColour(picked)) << s.x() << "," << s.y();
    EXPECT_EQ(*w.state().IndexAt(s.x(), s.y()), picked);
  }
  EXPECT_EQ(p.shown(13, 11), paletteColour(skinIndex(13, 11)));

  // A pencil move repaints the block of the pixel it changed, not the whole canvas.
  QApplication::processEvents();
  PaintSpy spy(p.canvas());
  p.drag(p.at(14, 11));
  QApplication::processEvents();
  const QRect block(p.at(14, 11) - QPoint(2, 2), QSize(4, 4));
  EXPECT_TRUE(spy.painted.contains(block)) << "the changed pixel was not repainted";
  EXPECT_LE(spy.painted.boundingRect().width(), 8);
  p.release(p.at(14, 11));

  // Ctrl+Z takes the strokes back, on screen too: the drag after the release, which came without a
  // press of its own, is a step of its own, and the stroke before it the next.
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(*w.state().IndexAt(14, 11), skinIndex(14, 11));
  EXPECT_EQ(*w.state().IndexAt(12, 11), picked);
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w.state().SkinIndex, before);
  EXPECT_EQ(p.shown(11, 10), paletteColour(skinIndex(11, 10)));

  // Ctrl+Y and Ctrl+Shift+Z both redo: the stroke, then the drag after it.
  QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(*w.state().IndexAt(11, 10), picked);
  EXPECT_EQ(p.shown(11, 10), paletteColour(picked));
  EXPECT_EQ(*w.state().IndexAt(14, 11), skinIndex(14, 11));
  QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(*w.state().IndexAt(14, 11), picked);
}

// At zoom 64 the canvas is larger than the window and the widget shows only part of it: a pencil
// move repaints the changed skin pixel's block where the widget shows it, and that block shows the
// new colour.
TEST(WindowPaint, AtZoom64AStrokeRepaintsTheChangedBlockWhereItShows) {
  Painter p;
  MainWindow &w = *p.w;
  for (int i = 0; i < 6; ++i)
    QTest::mouseClick(p.canvas(), Qt::LeftButton, Qt::NoModifier, p.canvas()->rect().center());
  ASSERT_EQ(p.zoom(), 64);
  ASSERT_NE(p.canvas()->pos(), p.canvas()->canvasOrigin());
  p.choose(tessaly::ToolMode::Draw);
  const QPoint centre = p.canvas()->rect().center();
  const QPointF c = p.canvas()->toCanvas(QPointF(centre));
  const int x = static_cast<int>(c.x()) / 64, y = static_cast<int>(c.y()) / 64;
  p.press(p.at(x, y));
  QApplication::processEvents();
  PaintSpy spy(p.canvas());
  p.drag(p.at(x + 1, y));
  QApplication::processEvents();
  p.release(p.at(x + 1, y));
  const QRect block = QRect(p.at(x + 1, y) - QPoint(32, 32), QSize(64, 64)).intersected(p.canvas()->rect());
  EXPECT_TRUE(spy.painted.contains(block)) << "the changed block was not repainted";
  EXPECT_LE(spy.painted.boundingRect().width(), 64);
  EXPECT_EQ(*w.state().IndexAt(x + 1, y), w.state().PaintIndex);
  EXPECT_EQ(p.shown(x + 1, y), paletteColour(w.state().PaintIndex));
}

// A new skin from a model, zoomed, painted and saved: another program's decoder reads back the
// colours the canvas showed.
TEST(WindowPaint, APaintedNewSkinIsSavedAsShown) {
  // A new skin keeps the header of the skin opened before, its bytes per line included: the two
  // are as wide, so that the saved file is a PCX file any decoder reads.
  Painter p(64, 9);
  MainWindow &w = *p.w;
  const QString model = p.dir.filePath(QStringLiteral("model.md2"));
  fixtures::writeMd2(model, 64, 48, {{4, 4}, {60, 4}, {4, 40}}, {{0, 1, 2}});
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::chooseFile(model));
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("OK")));
    w.menus().action(QStringLiteral("NewSkin"))->trigger();
  }
  QTest::mouseClick(p.canvas(), Qt::LeftButton, Qt::NoModifier, p.canvas()->rect().center());
  ASSERT_EQ(p.zoom(), 2);
  p.choose(tessaly::ToolMode::Draw);
  // The current colour as a palette pick leaves it: entry 77's.
  const QColor c = paletteColour(77);
  w.state().CurrentRed = c.red();
  w.state().CurrentGreen = c.green();
  w.state().CurrentBlue = c.blue();
  p.press(p.at(20, 15));
  p.drag(p.at(21, 15));
  p.drag(p.at(22, 16));
  p.release(p.at(22, 16));
  EXPECT_EQ(p.shown(21, 15), c);
  const QString target = p.dir.filePath(QStringLiteral("painted.PCX"));
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::chooseFile(target));
    w.menus().action(QStringLiteral("ex"))->trigger();
  }
  TESSALY_NEED_PEER(!tessaly::peers::PcxToPpmTool().empty(), "pcxtoppm");
  std::string error;
  const auto decoded = tessaly::peers::DecodeWithPcxToPpm(
      target.toStdString(), p.dir.filePath(QStringLiteral("out.ppm")).toStdString(), &error);
  ASSERT_TRUE(decoded) << error;
  ASSERT_EQ(decoded->width, 64);
  ASSERT_EQ(decoded->height, 48);
  auto at = [&](int x, int y) {
    const std::uint8_t *rgb = &decoded->pixels[3 * (static_cast<std::size_t>(y) * 64 + x)];
    return QColor(rgb[0], rgb[1], rgb[2]);
  };
  for (const QPoint s : {QPoint(20, 15), QPoint(21, 15), QPoint(22, 16)})
    EXPECT_EQ(at(s.x(), s.y()), c);
  // Every other pixel is what the skin holds.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(at(x, y), paletteColour(*w.state().IndexAt(x, y))) << x << "," << y;
}

// A rectangle drag in the window: the band shows on the canvas while the button is held and is
// gone afterwards; the rectangle is drawn where the band was.
TEST(WindowPaint, RectangleDragShowsItsBandThenDrawsTheRectangle) {
  Painter p;
  MainWindow &w = *p.w;
  QTest::mouseClick(p.canvas(), Qt::LeftButton, Qt::NoModifier, p.canvas()->rect().center());
  ASSERT_EQ(p.zoom(), 2);
  QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier); // "Re&ctangle Fill"
  ASSERT_EQ(w.state().CurrentTool, tessaly::ToolMode::Box);
  w.menus().action(QStringLiteral("mRect"))->trigger(); // outlines
  p.press(p.at(6, 6));
  p.drag(p.at(10, 9));
  p.drag(p.at(14, 12));
  const QColor under = paletteColour(skinIndex(14, 6));
  EXPECT_EQ(p.shown(14, 6), QColor(255 - under.red(), 255 - under.green(), 255 - under.blue()));
  EXPECT_EQ(p.shown(10, 6),
            QColor(255 - paletteColour(skinIndex(10, 6)).red(), 255 - paletteColour(skinIndex(10, 6)).green(),
                   255 - paletteColour(skinIndex(10, 6)).blue()));
  EXPECT_EQ(p.shown(10, 9), paletteColour(skinIndex(10, 9))); // the band of the earlier move is gone
  EXPECT_EQ(*w.state().IndexAt(14, 6), skinIndex(14, 6));     // the skin is untouched mid-drag
  p.release(p.at(14, 12));
  const int paint = w.state().PaintIndex;
  for (const QPoint s : {QPoint(6, 6), QPoint(14, 6), QPoint(6, 12), QPoint(14, 12), QPoint(10, 12)}) {
    EXPECT_EQ(*w.state().IndexAt(s.x(), s.y()), paint) << s.x() << "," << s.y();
    EXPECT_EQ(p.shown(s.x(), s.y()), paletteColour(paint)) << s.x() << "," << s.y();
  }
  EXPECT_EQ(p.shown(10, 9), paletteColour(skinIndex(10, 9)));
  EXPECT_FALSE(w.state().Picture7.HasBand());
}

} // namespace
