// The window's file flows end to end: real dialogs and boxes answered as a user would, real files
// written by the tests, and what the canvas then shows on screen.

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fixtures.h"
#include "ui/canvas_view.h"
#include "ui/main_window.h"
#include "ui/menus.h"
#include "document/skin_pixels.h"
#include "document/undo.h"

using fixtures::ModalAnswerer;

namespace {

constexpr int kW = 40, kH = 30;
// Index of skin pixel (x, y) in the test skin; 192 and up need a count byte in the file.
int skinIndex(int x, int y) { return (x * 5 + y * 11) % 256; }
QColor paletteColour(int n) { return QColor(n, 255 - n, (n * 7) % 256); }

struct Session {
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> w;
  QString skin;

  Session() {
    fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
    skin = dir.filePath(QStringLiteral("skin.pcx"));
    fixtures::writePcx(skin, kW, kH, skinIndex);
    w = std::make_unique<MainWindow>(dir.path());
    w->resize(1000, 700);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }

  // Opens the test skin as the command line does, answering the palette question.
  void openSkin(bool paletteFromSkin = true) {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(paletteFromSkin ? QStringLiteral("&Yes") : QStringLiteral("&No")));
    w->openSkinAtStart(skin);
    ASSERT_EQ(boxes.seen(), QStringList{QStringLiteral("Tessaly|Import Palette From Skin?")});
  }

  CanvasView *canvas() const { return w->canvas(); }
  QImage shown() const { return canvas()->grab().toImage(); }
  // The colour the canvas shows at canvas position (cx, cy) (which must be on screen).
  QColor at(int cx, int cy) const {
    const QPoint origin = canvas()->canvasOrigin() - canvas()->pos();
    return shown().pixelColor(origin + QPoint(cx, cy));
  }
  QPoint canvasCentreOnScreen() const { return canvas()->rect().center(); }
  QString field(const char *name) const { return w->findChild<QLineEdit *>(QString::fromLatin1(name))->text(); }
};

// The pointer a user sees over the box that is up: the override pointer, or the box's own arrow.
Qt::CursorShape pointerShown() {
  const QCursor *c = QApplication::overrideCursor();
  return c ? c->shape() : Qt::ArrowCursor;
}

ModalAnswerer::Answer notingThePointer(std::vector<Qt::CursorShape> &shown, ModalAnswerer::Answer answer) {
  return [&shown, answer = std::move(answer)](QWidget *modal) {
    shown.push_back(pointerShown());
    answer(modal);
  };
}

void expectCentred(const Session &s) {
  const QRect desk = s.w->clientArea()->rect();
  const QRect whole(s.canvas()->canvasOrigin(), QSize(s.w->state().Picture7.Width(), s.w->state().Picture7.Height()));
  EXPECT_LE(std::abs(whole.center().x() - desk.center().x()), 1);
  EXPECT_LE(std::abs(whole.center().y() - desk.center().y()), 1);
}

} // namespace

TEST(WindowOpen, SkinNamedAtStartIsShownCentredAtActualSize) {
  Session s;
  s.openSkin();
  MainWindow &w = *s.w;
  EXPECT_EQ(w.statusText(), QStringLiteral("Ready..."));
  EXPECT_EQ(w.state().SkinWidth, kW);
  EXPECT_TRUE(s.canvas()->isVisible());
  // Three rows more than the file's image, as every PCX load holds.
  EXPECT_EQ(s.canvas()->size(), QSize(kW, kH));
  expectCentred(s);
  EXPECT_TRUE(w.findChild<QWidget *>(QStringLiteral("SSPanel11"))->isVisible());
  EXPECT_TRUE(w.menus().checked(QStringLiteral("ActualPixels")));
  EXPECT_EQ(w.state().CurrentTool, tessaly::ToolMode::Zoom);
  for (const QPoint p : {QPoint(3, 3), QPoint(20, 7), QPoint(39, 29), QPoint(38, 17)})
    EXPECT_EQ(s.at(p.x(), p.y()), paletteColour(skinIndex(p.x(), p.y()))) << p.x() << "," << p.y();
  // The actual-size picture shows the same pixels.
  const QImage actual = w.findChild<QWidget *>(QStringLiteral("picture1"))->grab().toImage();
  EXPECT_EQ(actual.pixelColor(20, 7), paletteColour(skinIndex(20, 7)));
}

// A skin larger than the window: the "Actual Pixels" panel stays inside the client area and
// leaves most of it free, showing the skin at actual size with scroll bars; a small skin's panel
// shows it whole.
TEST(WindowOpen, ALargeSkinsActualPixelsPanelScrollsInsideTheWindow) {
  Session s;
  QWidget *desk = s.w->clientArea();
  QWidget *panel = s.w->findChild<QWidget *>(QStringLiteral("SSPanel11"));
  auto *scroll = s.w->findChild<QScrollArea *>(QStringLiteral("ActualPixelsScroll"));
  ASSERT_TRUE(panel && scroll);
  ASSERT_FALSE(panel->isVisible());
  auto open = [&](int w, int h) {
    s.skin = s.dir.filePath(QStringLiteral("skin%1.pcx").arg(w));
    fixtures::writePcx(s.skin, w, h, skinIndex);
    s.openSkin();
    ASSERT_EQ(s.w->state().SkinWidth, w);
    EXPECT_TRUE(panel->isVisible());
  };
  // A small skin (the first load, while the panel is still hidden) is shown whole.
  auto expectWhole = [&](int w, int h) {
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->viewport()->rect().contains(QRect(0, 0, w, h)))
        << scroll->viewport()->width() << "x" << scroll->viewport()->height();
  };
  open(300, 200);
  expectWhole(300, 200);

  open(1024, 1024);
  EXPECT_TRUE(desk->rect().contains(panel->geometry())) << panel->width() << "x" << panel->height();
  EXPECT_LE(panel->width(), desk->width() / 2);
  EXPECT_LE(panel->height(), desk->height() / 2);
  EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  // Scrolled to the end, the panel shows the skin's last pixels at actual size.
  scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  const QImage view = scroll->viewport()->grab().toImage();
  const QPoint corner(view.width() - 1, view.height() - 1);
  EXPECT_EQ(view.pixelColor(corner), paletteColour(skinIndex(1023, 1023)));
  EXPECT_EQ(view.pixelColor(corner - QPoint(5, 0)), paletteColour(skinIndex(1018, 1023)));

  open(200, 100);
  expectWhole(200, 100);
}

// The first click on a panel's close box after the start-up question closes the panel.
TEST(WindowOpen, AfterTheStartUpQuestionTheFirstClickOnACloseBoxCloses) {
  for (const char *answer : {"&Yes", "&No"}) {
    Session s;
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(QString::fromLatin1(answer)));
    s.w->openSkinAtStart(s.skin);
    ASSERT_EQ(boxes.seen().size(), 1);
    const std::pair<const char *, const char *> panels[] = {{"SSPanel11", "SSCommand11"}, {"SSPanel1", "SSCommand8"}};
    for (const auto &[panel, close] : panels) {
      QWidget *p = s.w->findChild<QWidget *>(QString::fromLatin1(panel));
      ASSERT_TRUE(p->isVisible()) << panel;
      QTest::mouseClick(s.w->findChild<QWidget *>(QString::fromLatin1(close)), Qt::LeftButton);
      EXPECT_FALSE(p->isVisible()) << panel << " after " << answer;
    }
  }
}

TEST(WindowOpen, MenuOpenShowsTheSkinDialogThenTheQuestion) {
  Session s;
  ModalAnswerer boxes;
  boxes.then(ModalAnswerer::chooseFile(s.skin));
  boxes.then(ModalAnswerer::clickButton(QStringLiteral("&Yes")));
  s.w->menus().action(QStringLiteral("pcxIm"))->trigger();
  EXPECT_EQ(boxes.seen(), (QStringList{QStringLiteral("file|Load Quake 2 PCX Skin Image|Quake 2 Skins (*.PCX)"),
                                       QStringLiteral("Tessaly|Import Palette From Skin?")}));
  EXPECT_EQ(s.w->state().ImageState, tessaly::Image::Loaded);
  EXPECT_EQ(s.at(20, 7), paletteColour(skinIndex(20, 7)));
}

TEST(WindowOpen, AFileThatIsNotASkinGivesTheLoadMessage) {
  Session s;
  const QString bad = s.dir.filePath(QStringLiteral("short.pcx"));
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PCX?", 4);
  }
  ModalAnswerer boxes;
  boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
  boxes.then(ModalAnswerer::clickButton(QStringLiteral("OK")));
  s.w->openSkinAtStart(bad);
  ASSERT_FALSE(boxes.seen().isEmpty());
  EXPECT_EQ(boxes.seen().last(),
            QStringLiteral("Tessaly|There was a problem loading the file. Check the filename and/or format."));
  EXPECT_EQ(s.w->statusText(), QStringLiteral("Ready..."));
}

TEST(WindowExit, NoToTheQuestionKeepsTheSkinOnScreenAndInMemory) {
  Session s;
  s.openSkin();
  QTest::mouseClick(s.canvas(), Qt::LeftButton, Qt::NoModifier, s.canvasCentreOnScreen());
  // With a wireframe shown: a repaint from the skin on the way would take it off the canvas.
  const QString model = s.dir.filePath(QStringLiteral("model.md2"));
  fixtures::writeMd2(model, kW, kH, {{4, 4}, {30, 4}, {4, 24}}, {{0, 1, 2}});
  {
    ModalAnswerer dialog;
    dialog.then(ModalAnswerer::chooseFile(model));
    s.w->menus().action(QStringLiteral("wF"))->trigger();
  }
  ASSERT_EQ(s.at(34, 8), QColor(15, 0, 0));
  const std::vector<std::int16_t> skin = s.w->state().SkinIndex;
  const QImage before = s.shown();
  ModalAnswerer boxes;
  boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
  boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
  s.w->close();
  s.w->menus().action(QStringLiteral("Exit"))->trigger();
  EXPECT_EQ(boxes.seen(),
            (QStringList{QStringLiteral("Tessaly|Exit Tessaly?"), QStringLiteral("Tessaly|Exit Tessaly?")}));
  EXPECT_TRUE(s.w->isVisible());
  EXPECT_EQ(s.w->state().SkinIndex, skin);
  EXPECT_EQ(s.w->state().ZoomFactor, 2);
  EXPECT_EQ(s.shown(), before);
}

TEST(WindowZoom, LeftClickDoublesRightClickHalvesAndTheCanvasStaysCentred) {
  Session s;
  s.openSkin();
  MainWindow &w = *s.w;
  QTest::mouseClick(s.canvas(), Qt::LeftButton, Qt::NoModifier, s.canvasCentreOnScreen());
  EXPECT_EQ(w.state().ZoomFactor, 2);
  EXPECT_EQ(s.canvas()->size(), QSize(2 * kW, 2 * kH));
  expectCentred(s);
  // Each skin pixel is now a 2 x 2 block.
  for (const QPoint p : {QPoint(20, 7), QPoint(5, 25)}) {
    EXPECT_EQ(s.at(2 * p.x(), 2 * p.y()), paletteColour(skinIndex(p.x(), p.y())));
    EXPECT_EQ(s.at(2 * p.x() + 1, 2 * p.y() + 1), paletteColour(skinIndex(p.x(), p.y())));
  }
  QTest::mouseClick(s.canvas(), Qt::RightButton, Qt::NoModifier, s.canvasCentreOnScreen());
  EXPECT_EQ(w.state().ZoomFactor, 1);
  EXPECT_EQ(s.canvas()->size(), QSize(kW, kH));
  expectCentred(s);
}

// A centred canvas stays centred as the window is resized; one dragged wholly out of view comes
// back to the middle with "Refresh Image".
TEST(WindowCanvas, ResizeKeepsACentredCanvasCentredAndRefreshBringsALostOneBack) {
  Session s;
  s.openSkin();
  expectCentred(s);
  for (const QSize size : {QSize(1200, 800), QSize(700, 500)}) {
    s.w->resize(size);
    QApplication::processEvents();
    expectCentred(s);
  }
  s.w->state().Picture7.Left = -100000; // as a pan far past the left edge leaves it
  s.w->state().Picture7.Top = 50000;
  s.w->menus().action(QStringLiteral("ri"))->trigger();
  EXPECT_TRUE(s.canvas()->isVisible());
  expectCentred(s);
}

TEST(WindowZoom, ACanvasLargerThanTheWindowIsShownOnlyWhereItIsVisible) {
  Session s;
  s.openSkin();
  MainWindow &w = *s.w;
  for (int i = 0; i < 6; ++i) // zoom 64: the canvas is 2560 x 2112 pixels
    QTest::mouseClick(s.canvas(), Qt::LeftButton, Qt::NoModifier, s.canvasCentreOnScreen());
  ASSERT_EQ(w.state().ZoomFactor, 64);
  EXPECT_EQ(w.state().Picture7.Width(), 64 * kW);
  // The widget covers the client area and no more.
  EXPECT_EQ(s.canvas()->geometry(), w.clientArea()->rect());
  expectCentred(s);
  // What shows at the middle of the window is the skin pixel under it.
  const QPoint middle = s.canvas()->rect().center();
  const QPointF c = s.canvas()->toCanvas(QPointF(middle));
  const int x = static_cast<int>(c.x()) / 64, y = static_cast<int>(c.y()) / 64;
  EXPECT_EQ(s.shown().pixelColor(middle), paletteColour(skinIndex(x, y)));
}

TEST(WindowCanvas, ShiftDragPansAndTheReadOutFollowsThePointer) {
  Session s;
  s.openSkin();
  MainWindow &w = *s.w;
  const QPoint before = s.canvas()->canvasOrigin();
  const double leftTwips = w.state().Picture7.Left;
  const QPoint grab(10, 10);
  QTest::mousePress(s.canvas(), Qt::LeftButton, Qt::ShiftModifier, grab);
  // QTest's moves carry no modifier keys; this one is sent as the window system sends it.
  const QPointF to(grab + QPoint(10, 4));
  QMouseEvent move(QEvent::MouseMove, to, s.canvas()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(s.canvas(), &move);
  QTest::mouseRelease(s.canvas(), Qt::LeftButton, Qt::ShiftModifier, grab + QPoint(10, 4));
  EXPECT_EQ(w.state().Picture7.Left, leftTwips + 150);
  EXPECT_EQ(s.canvas()->canvasOrigin(), before + QPoint(10, 4));
  EXPECT_EQ(w.state().ZoomFactor, 1);

  // Moving with no button held only updates the read-out (skin column and row).
  QTest::mouseMove(s.canvas(), QPoint(17, 9));
  const QPointF c = s.canvas()->toCanvas(QPointF(17, 9));
  EXPECT_EQ(s.field("Text5"), QString::number(static_cast<int>(c.x())));
  EXPECT_EQ(s.field("Text4"), QString::number(static_cast<int>(c.y())));
  EXPECT_EQ(w.state().ZoomFactor, 1);
}

TEST(WindowCanvas, APanPastTheWindowsEdgeComesBackWhileTheButtonIsHeld) {
  Session s;
  s.openSkin();
  CanvasView *canvas = s.canvas();
  QWidget *desk = s.w->clientArea();
  const QPoint before = canvas->canvasOrigin();
  const QPoint grab = canvas->geometry().topLeft() + QPoint(5, 5); // in the client area
  // Moves as the window system delivers them during the drag: to the canvas, Shift and the left
  // button held, wherever the pointer is.
  auto dragTo = [&](QPoint inDesk) {
    const QPointF local(inDesk - canvas->pos());
    QMouseEvent move(QEvent::MouseMove, local, canvas->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QApplication::sendEvent(canvas, &move);
  };
  auto releaseAt = [&](QPoint inDesk) {
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ShiftModifier, inDesk - canvas->pos());
  };
  const QPoint pastTheEdge = grab + QPoint(desk->width() + 100, 0);

  QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, grab - canvas->pos());
  dragTo(pastTheEdge);
  ASSERT_EQ(canvas->canvasOrigin(), before + QPoint(desk->width() + 100, 0));
  // Nothing of the canvas shows, but it keeps the pointer: hidden, it would lose the drag.
  EXPECT_TRUE(canvas->isVisible());
  dragTo(grab);
  releaseAt(grab);
  EXPECT_EQ(canvas->canvasOrigin(), before);
  EXPECT_TRUE(canvas->isVisible());
  EXPECT_EQ(canvas->size(), QSize(kW, kH));
  EXPECT_EQ(s.at(20, 7), paletteColour(skinIndex(20, 7)));

  // Released out of sight, the canvas stays there and nothing of it is shown.
  QTest::mousePress(canvas, Qt::LeftButton, Qt::ShiftModifier, grab - canvas->pos());
  dragTo(pastTheEdge);
  releaseAt(pastTheEdge);
  EXPECT_FALSE(canvas->isVisible());
  EXPECT_EQ(canvas->canvasOrigin(), before + QPoint(desk->width() + 100, 0));
}

// The wheel over the canvas: Ctrl zooms at the pointer by the zoom tool's steps (the status bar
// shows the factor), alone it pans up and down, with Shift sideways.
TEST(WindowCanvas, TheWheelZoomsAtThePointerWithCtrlAndPansOtherwise) {
  Session s;
  s.openSkin();
  CanvasView *canvas = s.canvas();
  QLabel *zoom = s.w->findChild<QLabel *>(QStringLiteral("ZoomFactor"));
  ASSERT_TRUE(zoom);
  EXPECT_EQ(zoom->text(), QStringLiteral("100%"));
  auto wheel = [&](QPoint inDesk, int dy, Qt::KeyboardModifiers mods) {
    QWidget *desk = s.w->clientArea();
    QWidget *target = desk->childAt(inDesk) ? desk->childAt(inDesk) : desk;
    const QPointF local = target->mapFrom(desk, QPointF(inDesk));
    QWheelEvent e(local, target->mapToGlobal(local), QPoint(), QPoint(0, dy), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(target, &e);
  };
  // The skin pixel under a window point.
  auto skinPointAt = [&](QPoint inDesk) {
    const QPoint c = inDesk - canvas->canvasOrigin();
    const tessaly::EditorState &st = s.w->state();
    return QPoint(static_cast<int>(std::floor(c.x() / st.ZoomX)), static_cast<int>(std::floor(c.y() / st.ZoomY)));
  };
  const QPoint pointer = canvas->canvasOrigin() + QPoint(30, 9);
  ASSERT_EQ(skinPointAt(pointer), QPoint(30, 9));
  wheel(pointer, 120, Qt::ControlModifier);
  EXPECT_EQ(s.w->state().ZoomFactor, 2);
  EXPECT_EQ(zoom->text(), QStringLiteral("200%"));
  EXPECT_EQ(skinPointAt(pointer), QPoint(30, 9));
  EXPECT_EQ(s.at(60, 18), paletteColour(skinIndex(30, 9)));
  wheel(pointer, 240, Qt::ControlModifier); // two notches at once
  EXPECT_EQ(s.w->state().ZoomFactor, 8);
  EXPECT_EQ(skinPointAt(pointer), QPoint(30, 9));
  wheel(pointer, -360, Qt::ControlModifier);
  EXPECT_EQ(zoom->text(), QStringLiteral("100%"));
  EXPECT_EQ(skinPointAt(pointer), QPoint(30, 9));
  EXPECT_EQ(s.w->state().History.StepsBegun(), 0u);

  // One pan step is 500 twips, 33 1/3 pixels: the canvas lands 33 or 34 pixels away, as the
  // fraction of its position falls.
  const double left = s.w->state().Picture7.Left, top = s.w->state().Picture7.Top;
  const QPoint origin = canvas->canvasOrigin();
  wheel(pointer, -120, Qt::NoModifier); // turned towards the user: the canvas moves up
  EXPECT_EQ(s.w->state().Picture7.Top, top - 500);
  EXPECT_EQ(s.w->state().Picture7.Left, left);
  EXPECT_NEAR(canvas->canvasOrigin().y(), origin.y() - 33.33, 0.7);
  wheel(pointer + QPoint(0, -33), 120, Qt::ShiftModifier);
  EXPECT_EQ(s.w->state().Picture7.Left, left + 500);
  EXPECT_NEAR(canvas->canvasOrigin().x(), origin.x() + 33.33, 0.7);
  // Over the empty client area too.
  wheel(QPoint(2, s.w->clientArea()->height() - 2), 120, Qt::NoModifier);
  EXPECT_EQ(canvas->canvasOrigin(), origin + QPoint(33, 0));
}

// The open dialogs start in the folder of the current skin.
TEST(WindowDialogs, OpenDialogsStartInTheFolderOfTheCurrentSkin) {
  Session s;
  ASSERT_TRUE(QDir(s.dir.path()).mkdir(QStringLiteral("skins")));
  s.skin = s.dir.filePath(QStringLiteral("skins/elsewhere.pcx"));
  fixtures::writePcx(s.skin, 20, 10, skinIndex);
  s.openSkin();
  for (const char *item : {"pcxIm", "NewSkin", "wF", "ACT", "PAL2"}) {
    QString folder;
    ModalAnswerer boxes;
    boxes.then([&folder](QWidget *w) {
      auto *dialog = qobject_cast<QFileDialog *>(w);
      folder = dialog ? dialog->directory().absolutePath() : QString();
      QMetaObject::invokeMethod(w, "reject");
    });
    s.w->menus().action(QString::fromLatin1(item))->trigger();
    EXPECT_EQ(folder, QFileInfo(s.skin).absolutePath()) << item;
  }
}

TEST(WindowSave, SaveWritesTheSkinWithItsHeaderAndPalette) {
  Session s;
  s.openSkin();
  const QString target = s.dir.filePath(QStringLiteral("saved"));
  ModalAnswerer boxes;
  boxes.then(ModalAnswerer::chooseFile(target));
  s.w->menus().action(QStringLiteral("ex"))->trigger();
  ASSERT_EQ(boxes.seen(), QStringList{QStringLiteral("file|Save Skin PCX |Quake 2 Skins (*.PCX)")});
  EXPECT_EQ(s.w->statusText(), QStringLiteral("Ready..."));

  QFile saved(target + QStringLiteral(".PCX"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  QFile source(s.skin);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray original = source.readAll();
  // The header as opened, every pixel of the image as in the file (the rows the header counts and
  // no more), the marker and the palette.
  EXPECT_EQ(bytes, original);
}

TEST(WindowSave, ANameWithoutExtensionAsksBeforeReplacingTheSkinOfThatName) {
  Session s;
  s.openSkin();
  const QString chosen = s.dir.filePath(QStringLiteral("copy"));
  QFile written(chosen + QStringLiteral(".PCX"));
  QByteArray skin;
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::chooseFile(chosen));
    s.w->menus().action(QStringLiteral("ex"))->trigger();
    // Nothing there yet: no question.
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("file|Save Skin PCX |Quake 2 Skins (*.PCX)")});
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    skin = written.readAll();
    written.close();
  }
  ASSERT_GT(skin.size(), 128 + 769);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
  written.write("someone else's file");
  written.close();

  ModalAnswerer boxes;
  boxes.then(ModalAnswerer::chooseFile(chosen));
  boxes.then(ModalAnswerer::clickButton(QStringLiteral("&Yes")));
  s.w->menus().action(QStringLiteral("SKas"))->trigger();
  ASSERT_EQ(boxes.seen().size(), 2) << boxes.seen().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(boxes.seen()[1].contains(QStringLiteral("copy.PCX already exists"))) << boxes.seen()[1].toStdString();
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), skin);
}

// The save dialog starts with the last dialog's name (here the model's) but never asks about it:
// the one question names the file that is really written, and comes whenever that file exists.
TEST(WindowSave, TheQuestionNamesTheFileThatIsWrittenAndNoGoesBackToTheDialog) {
  Session s;
  const QString model = s.dir.filePath(QStringLiteral("box256.md2"));
  fixtures::writeMd2(model, 256, 64, {{4, 4}, {250, 4}, {4, 60}}, {{0, 1, 2}});
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::chooseFile(model));
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("OK")));
    s.w->menus().action(QStringLiteral("NewSkin"))->trigger();
    ASSERT_EQ(boxes.seen().size(), 2);
  }
  const ModalAnswerer::Answer acceptAsItIs = [](QWidget *w) { QMetaObject::invokeMethod(w, "accept"); };
  const ModalAnswerer::Answer leave = [](QWidget *w) { QMetaObject::invokeMethod(w, "reject"); };
  const QString dialog = QStringLiteral("file|Save Skin PCX |Quake 2 Skins (*.PCX)");
  QFile written(s.dir.filePath(QStringLiteral("box256.PCX")));
  const qint64 modelSize = QFileInfo(model).size();
  {
    ModalAnswerer boxes;
    boxes.then(acceptAsItIs);
    s.w->menus().action(QStringLiteral("ex"))->trigger();
    EXPECT_EQ(boxes.seen(), QStringList{dialog});
    EXPECT_EQ(written.size(), 128 + 256 * 64 + 769);
    EXPECT_EQ(QFileInfo(model).size(), modelSize);
  }
  ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
  written.write("older");
  written.close();
  {
    ModalAnswerer boxes;
    boxes.then(acceptAsItIs);
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
    boxes.then(leave);
    s.w->menus().action(QStringLiteral("ex"))->trigger();
    EXPECT_EQ(boxes.seen(), (QStringList{dialog,
                                         QStringLiteral("Tessaly|box256.PCX already exists. Do you want to "
                                                        "replace it?"),
                                         dialog}));
    EXPECT_EQ(written.size(), 5);
    EXPECT_EQ(s.w->statusText(), QStringLiteral("Ready..."));
    EXPECT_TRUE(s.canvas()->isVisible());
  }
  // Typed without an extension while "case.pcx" exists: that file is the one asked about and
  // replaced, and no "case.PCX" appears beside it.
  QFile lower(s.dir.filePath(QStringLiteral("case.pcx")));
  ASSERT_TRUE(lower.open(QIODevice::WriteOnly));
  lower.write("older");
  lower.close();
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::chooseFile(s.dir.filePath(QStringLiteral("case"))));
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&Yes")));
    s.w->menus().action(QStringLiteral("SKas"))->trigger();
    ASSERT_EQ(boxes.seen().size(), 2) << boxes.seen().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxes.seen()[1], QStringLiteral("Tessaly|case.pcx already exists. Do you want to replace it?"));
  }
  EXPECT_EQ(lower.size(), 128 + 256 * 64 + 769);
  EXPECT_FALSE(QFileInfo::exists(s.dir.filePath(QStringLiteral("case.PCX"))));
}

TEST(WindowWireframe, ShownThenHiddenOnTheCanvasWithoutAskingAgain) {
  Session s;
  s.openSkin();
  MainWindow &w = *s.w;
  const QString model = s.dir.filePath(QStringLiteral("model.md2"));
  // One triangle whose top edge runs along skin row 4 from column 4 to 30.
  fixtures::writeMd2(model, kW, kH, {{4, 4}, {30, 4}, {4, 24}}, {{0, 1, 2}});
  const QColor wire(15, 0, 0);
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::chooseFile(model));
    w.menus().action(QStringLiteral("wF"))->trigger();
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("file|Import Base MD2 Wireframe.|Quake 2 Model Files (*.MD2)")});
  }
  EXPECT_TRUE(w.menus().checked(QStringLiteral("wF")));
  EXPECT_TRUE(w.menus().checked(QStringLiteral("wiPop")));
  EXPECT_EQ(s.at(17, 4), wire);
  EXPECT_EQ(s.at(17, 10), paletteColour(skinIndex(17, 10)));

  ModalAnswerer none;
  w.menus().action(QStringLiteral("wF"))->trigger();
  EXPECT_FALSE(w.menus().checked(QStringLiteral("wF")));
  EXPECT_EQ(s.at(17, 4), paletteColour(skinIndex(17, 4)));
  w.menus().action(QStringLiteral("wiPop"))->trigger();
  EXPECT_TRUE(w.menus().checked(QStringLiteral("wF")));
  EXPECT_EQ(s.at(17, 4), wire);
  EXPECT_TRUE(none.seen().isEmpty()) << none.seen().join(QLatin1Char('\n')).toStdString();

  // Zoomed in, the overlay scales with the canvas.
  QTest::mouseClick(s.canvas(), Qt::LeftButton, Qt::NoModifier, s.canvasCentreOnScreen());
  EXPECT_EQ(s.at(34, 8), wire);
}

TEST(WindowNewSkin, NewSkinFromAModelShowsItsOutlineAndTheAdvice) {
  Session s;
  const QString model = s.dir.filePath(QStringLiteral("model.md2"));
  fixtures::writeMd2(model, 64, 48, {{4, 4}, {60, 4}, {4, 40}}, {{0, 1, 2}});
  ModalAnswerer boxes;
  boxes.then(ModalAnswerer::chooseFile(model));
  boxes.then(ModalAnswerer::clickButton(QStringLiteral("OK")));
  s.w->menus().action(QStringLiteral("NewSkin"))->trigger();
  ASSERT_EQ(boxes.seen().size(), 2);
  EXPECT_EQ(boxes.seen()[0], QStringLiteral("file|New Skin From Base MD2 Wireframe.|Quake 2 Model Files (*.MD2)"));
  EXPECT_TRUE(boxes.seen()[1].startsWith(QStringLiteral("Tessaly|Tessaly Recommends that you now save")));
  EXPECT_EQ(s.w->statusText(), QStringLiteral("Ready"));
  EXPECT_EQ(s.canvas()->size(), QSize(64, 48));
  expectCentred(s);
  EXPECT_EQ(s.at(30, 4), QColor(255, 255, 255));
  EXPECT_EQ(s.at(30, 20), QColor(0, 0, 0));
}

TEST(WindowWireframe, FocusTheUserGivesRefreshesTheCanvasFocusThatComesBackDoesNot) {
  Session s;
  s.openSkin();
  MainWindow &w = *s.w;
  const QString model = s.dir.filePath(QStringLiteral("model.md2"));
  fixtures::writeMd2(model, kW, kH, {{4, 4}, {30, 4}, {4, 24}}, {{0, 1, 2}});
  ModalAnswerer boxes;
  boxes.then(ModalAnswerer::chooseFile(model));
  w.menus().action(QStringLiteral("wF"))->trigger();
  const QColor wire(15, 0, 0);
  ASSERT_EQ(s.at(17, 4), wire);

  // The user clicks the window's background: "Refresh Image" repaints the canvas from the skin.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  const QPoint background(5, w.clientArea()->height() - 5);
  QTest::mouseClick(w.clientArea(), Qt::LeftButton, Qt::NoModifier, background);
  ASSERT_TRUE(w.clientArea()->hasFocus());
  // The refresh runs once the click has been delivered, from the event loop.
  QCoreApplication::processEvents();
  EXPECT_EQ(s.at(17, 4), paletteColour(skinIndex(17, 4)));

  // Focus that only comes back (after a menu, a pop-up, a dialog, or with the window) or that the
  // program moves itself keeps the canvas as it is; focus the user gives by tabbing refreshes.
  struct Case {
    Qt::FocusReason reason;
    bool refreshes;
  };
  const Case cases[] = {{Qt::PopupFocusReason, false},        {Qt::MenuBarFocusReason, false},
                        {Qt::ActiveWindowFocusReason, false}, {Qt::OtherFocusReason, false},
                        {Qt::TabFocusReason, true},           {Qt::MouseFocusReason, true}};
  QWidget *elsewhere = w.findChild<QLineEdit *>(QStringLiteral("Text1"));
  for (const Case &c : cases) {
    w.menus().action(QStringLiteral("wF"))->trigger(); // hidden
    w.menus().action(QStringLiteral("wF"))->trigger(); // shown again
    ASSERT_EQ(s.at(17, 4), wire);
    elsewhere->setFocus(Qt::OtherFocusReason);
    w.clientArea()->setFocus(c.reason);
    ASSERT_TRUE(w.clientArea()->hasFocus());
    QCoreApplication::processEvents();
    EXPECT_EQ(s.at(17, 4), c.refreshes ? paletteColour(skinIndex(17, 4)) : wire) << int(c.reason);
  }
}

TEST(WindowWireframe, WireFrameColourComesFromTheColourDialog) {
  Session s;
  s.openSkin();
  MainWindow &w = *s.w;
  const QString model = s.dir.filePath(QStringLiteral("model.md2"));
  fixtures::writeMd2(model, kW, kH, {{4, 4}, {30, 4}, {4, 24}}, {{0, 1, 2}});
  ModalAnswerer boxes;
  boxes.then(ModalAnswerer::chooseFile(model));
  w.menus().action(QStringLiteral("wF"))->trigger();
  // Red, green and blue all differ, so a swapped channel shows.
  const QColor chosen(255, 128, 0);
  boxes.then([chosen](QWidget *dialog) {
    auto *colours = qobject_cast<QColorDialog *>(dialog);
    ASSERT_NE(colours, nullptr);
    colours->setCurrentColor(chosen);
    colours->accept();
  });
  w.menus().action(QStringLiteral("wFc"))->trigger();
  EXPECT_EQ(s.at(17, 4), chosen);
  EXPECT_EQ(w.state().WireColor, 255 + 256 * 128);
}

TEST(WindowPalette, ImportsShowTheirDialogsAndRedrawThePaletteDisplay) {
  Session s;
  const QString act = s.dir.filePath(QStringLiteral("table.act"));
  {
    QFile f(act);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int n = 0; n < 256; ++n) {
      const char rgb[3] = {static_cast<char>(255 - n), static_cast<char>(n), 0};
      f.write(rgb, 3);
    }
  }
  const QString pal = s.dir.filePath(QStringLiteral("sixteen.pal"));
  {
    QFile f(pal);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("JASC-PAL\r\n0100\r\n16\r\n");
    for (int n = 0; n < 16; ++n)
      f.write(QStringLiteral("%1 %2 %3\r\n").arg(10 * n).arg(5).arg(200).toLatin1());
  }
  QWidget *display = s.w->findChild<QWidget *>(QStringLiteral("Picture2"));
  // The square of entry 1 is at (11, 0), that of entry 17 at (11, 11).
  const QPoint entry1(15, 4), entry17(15, 15);
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::chooseFile(act));
    s.w->menus().action(QStringLiteral("ACT"))->trigger();
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("file|Load ACT Color Table Palette|Color Tables (*.ACT)")});
    const QImage shown = display->grab().toImage();
    EXPECT_EQ(shown.pixelColor(entry1), QColor(254, 1, 0));
    EXPECT_EQ(shown.pixelColor(entry17), QColor(238, 17, 0));
  }
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::chooseFile(pal));
    s.w->menus().action(QStringLiteral("PAL2"))->trigger();
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("file|.PAL 256 Color Palette|Color Palette's (*.PAL)")});
    const QImage shown = display->grab().toImage();
    EXPECT_EQ(shown.pixelColor(entry1), QColor(10, 5, 200));
    // Sixteen colours change entries 0 to 15 only.
    EXPECT_EQ(shown.pixelColor(entry17), QColor(238, 17, 0));
  }
}

TEST(WindowDialogs, EachFileDialogStartsWithItsPresetName) {
  Session s;
  s.openSkin();
  QStringList started;
  const auto noteNameAndCancel = [&started](QWidget *modal) {
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
    started.append(name ? name->text() : QStringLiteral("<no file dialog>"));
    if (dialog)
      dialog->reject();
  };
  struct Case {
    const char *item;
    QString name;
  };
  // The save dialog starts with the name the last dialog ended with: the opened skin's, as long as
  // the dialogs in between were left; "Save Skin As" starts empty.
  const Case cases[] = {
      {"ex", QStringLiteral("skin.pcx")},
      {"pcxIm", QStringLiteral("*.PCX")},
      {"ACT", QStringLiteral("*.ACT")},
      {"PAL2", QStringLiteral("*.PAL")},
      {"wF", QStringLiteral("*.MD2")},
      {"NewSkin", QStringLiteral("*.MD2")},
      {"SKas", QString()},
      {"ex", QStringLiteral("skin.pcx")},
  };
  for (const Case &c : cases) {
    ModalAnswerer boxes;
    boxes.then(noteNameAndCancel);
    started.clear();
    s.w->menus().action(QString::fromLatin1(c.item))->trigger();
    EXPECT_EQ(started, QStringList{c.name}) << c.item << ": " << boxes.seen().join(QLatin1Char('\n')).toStdString();
  }
}

TEST(WindowPointer, BoxesAndDialogsShowTheNormalPointerAndTheBusyPointerEndsWithTheCommand) {
  Session s;
  const QString broken = s.dir.filePath(QStringLiteral("broken.pcx"));
  {
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a skin");
  }
  QAction *open = s.w->menus().action(QStringLiteral("pcxIm"));
  QAction *save = s.w->menus().action(QStringLiteral("ex"));
  struct Case {
    const char *what;
    QAction *command;
    std::vector<ModalAnswerer::Answer> answers;
  };
  const Case cases[] = {
      // The palette question comes while the open shows the busy pointer; a file that is not a skin
      // is refused before it.
      {"open a skin", open, {ModalAnswerer::chooseFile(s.skin), ModalAnswerer::clickButton(QStringLiteral("&Yes"))}},
      {"open a broken file", open, {ModalAnswerer::chooseFile(broken), ModalAnswerer::clickButton(QStringLiteral("OK"))}},
      {"save", save, {ModalAnswerer::chooseFile(s.dir.filePath(QStringLiteral("copy")))}},
  };
  for (const Case &c : cases) {
    ModalAnswerer boxes;
    std::vector<Qt::CursorShape> shown;
    for (const ModalAnswerer::Answer &answer : c.answers)
      boxes.then(notingThePointer(shown, answer));
    c.command->trigger();
    EXPECT_EQ(shown.size(), c.answers.size()) << c.what << ": " << boxes.seen().join(QLatin1Char('\n')).toStdString();
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(shown[i], Qt::ArrowCursor) << c.what << ", box " << i;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.what;
  }
  EXPECT_EQ(s.w->state().SkinWidth, kW);
  EXPECT_TRUE(QFile::exists(s.dir.filePath(QStringLiteral("copy.PCX"))));
}

// The real window: its title names the skin and marks unsaved changes; closing it with unsaved
// changes asks "Save changes to skin.pcx?" (Yes / No / Cancel), and Cancel keeps it open.
TEST(WindowUnsaved, TheTitleMarksChangesAndClosingAsksToSaveThem) {
  Session s;
  s.openSkin();
  const QString program = QStringLiteral(" - ") + QString::fromLatin1(tessaly::kWindowTitle);
  EXPECT_EQ(s.w->windowTitle(), QStringLiteral("skin.pcx") + program);
  {
    tessaly::HistoryStep step(s.w->state());
    tessaly::Put_Skin_Pixel(s.w->state(), 3, 3, 0xFFFFFF, 15);
  }
  s.w->menus().action(QStringLiteral("ri"))->trigger();  // any command brings the window in line
  EXPECT_EQ(s.w->windowTitle(), QStringLiteral("skin.pcx*") + program);

  {
    ModalAnswerer cancel;
    cancel.then(ModalAnswerer::clickButton(QStringLiteral("&Cancel")));
    EXPECT_FALSE(s.w->close());
    EXPECT_EQ(cancel.seen(), QStringList{QStringLiteral("Tessaly|Save changes to skin.pcx?")});
    EXPECT_TRUE(s.w->isVisible());
  }

  ModalAnswerer no;
  no.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
  s.w->menus().action(QStringLiteral("Exit"))->trigger();
  EXPECT_EQ(no.seen(), QStringList{QStringLiteral("Tessaly|Save changes to skin.pcx?")});
  EXPECT_FALSE(s.w->isVisible());
}
