// The real main window, driven with QTest's mouse and key functions on the offscreen platform.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "fixtures.h"
#include "ui/canvas_view.h"
#include "ui/floating_panel.h"
#include "ui/main_window.h"
#include "ui/menus.h"

using fixtures::ModalAnswerer;

namespace {

// A program directory of its own for every test, with or without a "Quake2.PAL".
struct Program {
  // The directory and its contents are deleted when the Program goes out of scope. Each test
  // declares its Program before its window, and locals are destroyed in reverse order, so the
  // window is gone before its directory is.
  QTemporaryDir dir;
  explicit Program(bool withPalette = true) {
    if (withPalette)
      fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
  }
  QString path(const QString &name) const { return dir.filePath(name); }
};

// Shows the window and waits until the window system has exposed it, so that tests can grab pixels
// and send mouse events straight away. The fixed size makes panel positions repeatable. EXPECT is
// used because gtest's ASSERT macros return without a value, which does not compile in a function
// that returns one.
std::unique_ptr<MainWindow> openWindow(const Program &program) {
  auto window = std::make_unique<MainWindow>(program.dir.path());
  window->resize(1000, 700);
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  return window;
}

// Searches the whole widget tree below the window by object name and gives null when nothing
// matches. Tests that dereference the result directly depend on the designer names staying as they
// are.
QWidget *child(MainWindow &w, const char *name) { return w.findChild<QWidget *>(QString::fromLatin1(name)); }

// Line edits are tried before labels. An unknown name gives a marker text, so a comparison fails
// with a readable message instead of crashing on a null pointer.
QString text(MainWindow &w, const char *name) {
  if (auto *field = w.findChild<QLineEdit *>(QString::fromLatin1(name)))
    return field->text();
  if (auto *label = w.findChild<QLabel *>(QString::fromLatin1(name)))
    return label->text();
  return QStringLiteral("<no control>");
}

// The colour Qt shows at a point of a widget.
QColor shownAt(QWidget *widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

} // namespace

TEST(WindowStartUp, WithPaletteShowsItsCellsAndTheStartState) {
  Program program;
  // Created before the window, so that a box raised while the window is being built would already
  // appear in seen().
  ModalAnswerer boxes;
  auto w = openWindow(program);

  EXPECT_EQ(w->windowTitle(), QStringLiteral("Tessaly - 256 Color Pixel Editor - Version Beta - Build 033"));
  EXPECT_EQ(w->statusText(), QStringLiteral("Ready..."));
  EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join(QLatin1Char('\n')).toStdString();
  // Entry 17 of the palette file is (17, 238, 119); its square starts at (11, 11).
  QWidget *picture2 = child(*w, "Picture2");
  // ASSERT rather than EXPECT: shownAt dereferences the widget, so the test has to stop here on
  // null. The first sample, (15, 15), lies four pixels inside the square in both directions, clear
  // of its top and left edges.
  ASSERT_NE(picture2, nullptr);
  EXPECT_EQ(shownAt(picture2, QPoint(15, 15)), QColor(17, 238, 119));
  EXPECT_EQ(shownAt(picture2, QPoint(2, 2)), QColor(0, 255, 0));
  EXPECT_TRUE(w->menus().checked(QStringLiteral("PALE")));
  EXPECT_EQ(w->state().ImageState, tessaly::Image::NotLoaded);
  EXPECT_EQ(text(*w, "SSPanel3"), QStringLiteral("Zoom"));
}

TEST(WindowStartUp, WithoutPaletteStillOpensQuietly) {
  Program program(false);
  ModalAnswerer boxes;
  auto w = openWindow(program);

  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->statusText(), QStringLiteral("Ready..."));
  EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(child(*w, "SSPanel1")->isVisible());
  // No palette was read: the display shows no squares.
  EXPECT_EQ(shownAt(child(*w, "Picture2"), QPoint(15, 15)), QColor(0, 0, 0));
}

TEST(WindowStartUp, OpensWithinTheScreen) {
  Program program;
  // openWindow is not used here because it forces 1000 by 700 pixels; this test is about the size
  // the window chooses for itself. frameGeometry includes the window frame, so the frame has to
  // fit on the screen too.
  MainWindow w(program.dir.path());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect screen = w.screen()->availableGeometry();
  EXPECT_LE(w.frameGeometry().width(), screen.width());
  EXPECT_LE(w.frameGeometry().height(), screen.height());
  // The client area still has room for the palette panel beside a canvas.
  EXPECT_GT(w.clientArea()->width(), child(w, "SSPanel1")->width());
}

TEST(WindowLayout, PalettePanelKeepsItsDistanceFromTheRightEdgeOnResize) {
  Program program;
  auto w = openWindow(program);
  // The first size equals the one openWindow set; the next grows the window and the last shrinks
  // it below both, so the panel has to follow the edge in both directions.
  for (const QSize size : {QSize(1000, 700), QSize(1300, 820), QSize(820, 640)}) {
    w->resize(size);
    // Delivers the pending resize and layout events before any position is read.
    QApplication::processEvents();
    // With a client area 1000 pixels wide, 1000 - 218.33 is 781.67, which rounds down to 781, the
    // same as 1000 - 219.
    QWidget *desk = w->clientArea();
    // 3275 twips at 15 twips per pixel are 218.3 pixels; the panel's left edge is the pixel below.
    EXPECT_EQ(child(*w, "SSPanel1")->x(), desk->width() - 219) << size.width();
  }
}

TEST(WindowExit, CloseAsksAndNoKeepsTheWindow) {
  Program program;
  auto w = openWindow(program);
  {
    // Each block has its own answerer, so seen() starts empty and the second list holds just the
    // second question.
    ModalAnswerer boxes;
    // The answer has to be queued before close(), because the call does not return until the modal
    // question has been answered.
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
    w->close();
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("Tessaly|Exit Tessaly?")});
    EXPECT_TRUE(w->isVisible());
  }
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&Yes")));
    w->close();
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("Tessaly|Exit Tessaly?")});
    EXPECT_FALSE(w->isVisible());
  }
}

TEST(WindowExit, ExitMenuAsksTheSameQuestion) {
  Program program;
  auto w = openWindow(program);
  QAction *exit = w->menus().action(QStringLiteral("Exit"));
  // The null check comes first in the condition, so a missing menu item fails the test without
  // being dereferenced.
  ASSERT_TRUE(exit && exit->isEnabled());
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
    exit->trigger();
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("Tessaly|Exit Tessaly?")});
    EXPECT_TRUE(w->isVisible());
  }
  // This answerer lives to the end of the test with a single answer queued, so a second question
  // would show up as a second entry in seen().
  ModalAnswerer boxes;
  boxes.then(ModalAnswerer::clickButton(QStringLiteral("&Yes")));
  exit->trigger();
  EXPECT_FALSE(w->isVisible());
  // Yes ends at once: no second question from the close that follows.
  EXPECT_EQ(boxes.seen().size(), 1);
}

TEST(WindowCanvas, PressBeforeALoadSaysImageNotLoaded) {
  Program program;
  auto w = openWindow(program);
  CanvasView *canvas = w->canvas();
  ASSERT_TRUE(canvas->isVisible());
  ModalAnswerer boxes;
  boxes.then(ModalAnswerer::clickButton(QStringLiteral("OK")));
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->rect().center());
  EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("Tessaly|Image not loaded.")});
  EXPECT_EQ(w->state().History.StepsBegun(), 0u);
  EXPECT_EQ(w->state().ZoomFactor, 1);
}

// Every menu item gets its command when the window starts: one of each menu and of the canvas's
// pop-up menu is enabled (an item without a command would stay greyed out).
TEST(WindowMenus, EveryMenuHasItsCommandsBound) {
  Program program;
  auto w = openWindow(program);
  for (const char *name : {"Exit", "Undo", "ri", "PALE", "ActualPixels", "mZoom", "zPop", "Eye", "pEdit", "Blur",
                           "Pbrush", "p", "About", "ePop", "shPop", "ToolBar", "fil", "bcolor", "ia"}) {
    QAction *a = w->menus().action(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    EXPECT_TRUE(a->isEnabled()) << name;
  }
}

TEST(WindowMenus, CommandsBeforeAnyLoadShowOnlyTheirOwnBoxesAndChangeNothing) {
  Program program;
  auto w = openWindow(program);
  struct Case {
    const char *item;
    QStringList seen;
  };
  const Case cases[] = {
      {"Undo", {}},
      {"ri", {}},
      {"UCW", {}},
      {"mZoom", {}},
      {"ma", {QStringLiteral("Tessaly|Model Attributes: \n\n\nNumber of Triangles: 0")}},
      {"ex", {QStringLiteral("file|Save Skin PCX |Quake 2 Skins (*.PCX)")}},
      {"wF", {QStringLiteral("file|Import Base MD2 Wireframe.|Quake 2 Model Files (*.MD2)")}},
      {"NewSkin", {QStringLiteral("file|New Skin From Base MD2 Wireframe.|Quake 2 Model Files (*.MD2)")}},
      {"pcxIm", {QStringLiteral("file|Load Quake 2 PCX Skin Image|Quake 2 Skins (*.PCX)")}},
  };
  // All commands run in turn on the same window, so a change left behind by one also fails the
  // rows after it; the first item reported is the one to look at. The answerer is new for each
  // row, which keeps the boxes of different commands apart.
  for (const Case &c : cases) {
    ModalAnswerer boxes;
    // Every box is left with its escape: OK for a message, Cancel for a file dialog.
    for (qsizetype i = 0; i < c.seen.size(); ++i)
      boxes.then([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    // Returns once the queued answers have closed the command's boxes. A row with an empty list
    // queues nothing and expects no box at all.
    w->menus().action(QString::fromLatin1(c.item))->trigger();
    EXPECT_EQ(boxes.seen(), c.seen) << c.item;
    EXPECT_EQ(w->state().ImageState, tessaly::Image::NotLoaded) << c.item;
    EXPECT_TRUE(w->state().SkinIndex.empty()) << c.item;
    EXPECT_TRUE(w->canvas()->isVisible()) << c.item;
    // Holds for the "wF" row as well: cancelling its file dialog must leave the item unchecked.
    EXPECT_FALSE(w->menus().checked(QStringLiteral("wF"))) << c.item;
  }
}

TEST(WindowMenus, ShortcutsReachTheMenuWhereverTheUserClicked) {
  Program program;
  auto w = openWindow(program);
  w->activateWindow();
  // Qt matches window shortcuts against the active window, so keys sent before activation could be
  // lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  // Ctrl+A is also a line edit's "select all": it must still choose Pixel Edit. The item is
  // enabled here only to watch it; its tool comes with the painting tools.
  QAction *pixelEdit = w->menus().action(QStringLiteral("pEdit"));
  QAction *zoom = w->menus().action(QStringLiteral("mZoom"));
  pixelEdit->setEnabled(true);
  QSignalSpy pixelEditChosen(pixelEdit, &QAction::triggered);
  QSignalSpy zoomChosen(zoom, &QAction::triggered);
  // The empty name stands for no click at all: the first round tests the focus as it is when the
  // window opens.
  const char *clicked[] = {"", "Text1", "Text2", "Text3", "Text4", "Text5", "Picture2"};
  int expected = 0;
  for (const char *name : clicked) {
    if (*name) {
      QWidget *target = child(*w, name);
      ASSERT_NE(target, nullptr) << name;
      QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    }
    // Keys go to the widget that has the focus, as they would from a real keyboard, so a focused
    // line edit gets its chance to claim Ctrl+A. Without a focus widget the window itself receives
    // them.
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_Q, Qt::ControlModifier);
    // The spies count from the start of the test, so the expected number grows by one per round
    // and ends at 7. A shortcut that fires twice fails just like one that does not fire.
    ++expected;
    EXPECT_EQ(pixelEditChosen.count(), expected) << "after a click on " << name;
    EXPECT_EQ(zoomChosen.count(), expected) << "after a click on " << name;
  }
}

TEST(WindowMenus, ShortcutsReachTheirCommands) {
  Program program;
  auto w = openWindow(program);
  w->activateWindow();
  QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
  // The caption already reads "Zoom" at start-up, so the current tool is the value that shows the
  // shortcut reached its command.
  EXPECT_EQ(w->state().CurrentTool, tessaly::ToolMode::Zoom);
  EXPECT_EQ(text(*w, "SSPanel3"), QStringLiteral("Zoom"));
}

TEST(WindowPanels, PaletteAndActualPixelsToggleWithTheirMenuItemsAndCloseButtons) {
  Program program;
  auto w = openWindow(program);
  QWidget *palette = child(*w, "SSPanel1");
  QWidget *actual = child(*w, "SSPanel11");
  QAction *pale = w->menus().action(QStringLiteral("PALE"));
  QAction *ap = w->menus().action(QStringLiteral("ActualPixels"));

  pale->trigger();
  EXPECT_FALSE(palette->isVisible());
  EXPECT_FALSE(pale->isChecked());
  pale->trigger();
  EXPECT_TRUE(palette->isVisible());
  EXPECT_TRUE(pale->isChecked());
  // Closing by the panel's own button has to clear the menu's check mark too; otherwise the next
  // choice of the item would start from the wrong state.
  QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("SSCommand8")), Qt::LeftButton);
  EXPECT_FALSE(palette->isVisible());
  EXPECT_FALSE(pale->isChecked());

  EXPECT_FALSE(actual->isVisible());
  ap->trigger();
  EXPECT_TRUE(actual->isVisible());
  EXPECT_TRUE(ap->isChecked());
  // Before any load it shows the empty actual-size picture whole, inside the client area.
  QWidget *picture1 = child(*w, "picture1");
  EXPECT_EQ(picture1->size(), QSize(w->state().picture1.Width(), w->state().picture1.Height()));
  EXPECT_TRUE(actual->rect().contains(picture1->geometry())) << actual->width() << "x" << actual->height();
  EXPECT_TRUE(w->clientArea()->rect().contains(actual->geometry()));
  ap->trigger();
  EXPECT_FALSE(actual->isVisible());
  EXPECT_FALSE(ap->isChecked());
  // Opened again because the menu item has just closed it, and the close button is to be tested on
  // a visible panel.
  ap->trigger();
  QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("SSCommand11")), Qt::LeftButton);
  EXPECT_FALSE(actual->isVisible());
  EXPECT_FALSE(ap->isChecked());
}

TEST(WindowPanels, DraggedByItsTitleStripThePaletteLandsWithTheGrabPointUnderThePointer) {
  Program program;
  auto w = openWindow(program);
  QWidget *panel = child(*w, "SSPanel1");
  QWidget *strip = child(*w, "SSPanel8");
  const QPoint grab(30, 6);
  const QPoint grabInPanel = strip->mapTo(panel, grab);
  // Drop over the empty client area, and then over the canvas.
  const QPoint targets[] = {QPoint(120, 200), w->canvas()->geometry().center()};
  for (const QPoint &target : targets) {
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, grab);
    const QPoint release = strip->mapFrom(w->clientArea(), target);
    QTest::mouseMove(strip, release);
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, release);
    EXPECT_EQ(panel->pos(), target - grabInPanel);
  }
  // Dropped so that it would hang over the bottom edge, it stays wholly inside the client area.
  {
    const QPoint target(120, w->clientArea()->height() - 10);
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, grab);
    const QPoint release = strip->mapFrom(w->clientArea(), target);
    QTest::mouseMove(strip, release);
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, release);
    EXPECT_EQ(panel->x(), target.x() - grabInPanel.x());
    EXPECT_EQ(panel->geometry().bottom(), w->clientArea()->rect().bottom());
  }
  // Released over another panel, it lands there too (the panels float over the window).
  w->menus().action(QStringLiteral("ActualPixels"))->trigger();
  QWidget *other = child(*w, "SSPanel11");
  ASSERT_TRUE(other->isVisible());
  for (int drag = 0; drag < 2; ++drag) {
    const QPoint target = other->geometry().center() + QPoint(drag * 10, 0);
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, grab);
    const QPoint release = strip->mapFrom(w->clientArea(), target);
    QTest::mouseMove(strip, release);
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, release);
    EXPECT_EQ(panel->pos(), target - grabInPanel) << "drag " << drag;
  }
  // Released outside the client area (over the menu bar) the panel stays.
  const QPoint before = panel->pos();
  QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, grab);
  const QPoint overMenu = strip->mapFromGlobal(w->menuBar()->mapToGlobal(QPoint(300, 5)));
  QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, overMenu);
  EXPECT_EQ(panel->pos(), before);
}

TEST(WindowPanels, ThePanelLastTakenLiesOnTopWhereTwoOverlap) {
  Program program;
  auto w = openWindow(program);
  w->menus().action(QStringLiteral("ActualPixels"))->trigger();
  QWidget *desk = w->clientArea();
  QWidget *panels[] = {child(*w, "SSPanel1"), child(*w, "SSPanel11")};
  QWidget *strips[] = {child(*w, "SSPanel8"), child(*w, "SSPanel12")};
  ASSERT_TRUE(panels[0]->isVisible() && panels[1]->isVisible());
  // childAt gives the innermost visible child at the point, often a label or button inside a
  // panel, so the parents are climbed until one of the two panels is met. Null means that neither
  // panel is on top there.
  auto onTop = [&](QPoint at) -> QWidget * {
    for (QWidget *hit = desk->childAt(at); hit; hit = hit->parentWidget())
      if (hit == panels[0] || hit == panels[1])
        return hit;
    return nullptr;
  };
  // Each panel in turn is dragged so that its left part covers the other panel's right part; the
  // pointer is released over the empty client area. The window repaints the canvas after a drop.
  for (int moved : {0, 1, 0}) {
    QWidget *other = panels[1 - moved];
    const QPoint grab(30, 6);
    const QPoint grabInPanel = strips[moved]->mapTo(panels[moved], grab);
    // Subtracting the grab offset again leaves the panel's corner at the other's right edge minus
    // 20 and its top plus 20. If the other panel spans x from 100 to 299, the moved one starts at
    // 279. The pointer itself is at least 10 pixels beyond that right edge, because the grab point
    // is 30 pixels into the strip.
    const QPoint target(other->geometry().right() - 20 + grabInPanel.x(), other->y() + 20 + grabInPanel.y());
    ASSERT_EQ(onTop(target), nullptr) << "the pointer must be released over the client area";
    QTest::mousePress(strips[moved], Qt::LeftButton, Qt::NoModifier, grab);
    const QPoint release = strips[moved]->mapFrom(desk, target);
    QTest::mouseMove(strips[moved], release);
    QTest::mouseRelease(strips[moved], Qt::LeftButton, Qt::NoModifier, release);
    ASSERT_EQ(panels[moved]->pos(), target - grabInPanel);
    // Five pixels into the moved panel is still inside the 20-pixel overlap: in the example above,
    // x is 284, between 279 and 299.
    const QPoint overlap(panels[moved]->x() + 5, panels[moved]->y() + 30);
    ASSERT_TRUE(other->geometry().contains(overlap));
    EXPECT_EQ(onTop(overlap), panels[moved]) << panels[moved]->objectName().toStdString();
    w->menus().action(QStringLiteral("ri"))->trigger();
    EXPECT_EQ(onTop(overlap), panels[moved]) << "after Refresh Image";
  }
}

TEST(WindowCanvas, RightPressOpensThePopUpUnlessTheZoomToolIsChosen) {
  Program program;
  auto w = openWindow(program);
  CanvasView *canvas = w->canvas();
  QMenu *pop = w->menus().popup();
  ASSERT_EQ(pop->objectName(), QStringLiteral("Pop"));

  // No tool chosen yet: the right button opens the pop-up, and no "Image not loaded." box.
  ModalAnswerer boxes;
  // The press returns with the pop-up still open, so it can be checked and then hidden by hand
  // before the button is released.
  QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, canvas->rect().center());
  EXPECT_TRUE(pop->isVisible());
  pop->hide();
  QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, canvas->rect().center());

  // With the zoom tool the right press is a zoom-out click, which needs a skin.
  w->menus().action(QStringLiteral("mZoom"))->trigger();
  boxes.then(ModalAnswerer::clickButton(QStringLiteral("OK")));
  QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, canvas->rect().center());
  EXPECT_FALSE(pop->isVisible());
  // The same answerer has watched both presses, so a single entry also proves that the first press
  // raised no box.
  EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("Tessaly|Image not loaded.")});
}
