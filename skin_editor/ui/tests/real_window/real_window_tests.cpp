// Clicks through the X server, as a user's pointer makes them: the window runs on the xcb platform
// inside a virtual screen with a window manager (run_under_window_manager.sh), and xdotool moves
// the pointer and presses the button. QTest's clicks go straight to the widgets and so never show
// what a window manager or a mouse grab does to a click.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "document/editor_state.h"
#include "ui/main_window.h"
#include "ui/menus.h"
#include "ui/tests/fixtures.h"

namespace {

// Runs the window's events for ms milliseconds.
void settle(int ms = 150) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

// A real press and release of the left button at a point of a widget (its centre by default).
void click(QWidget *w, QPoint at = QPoint(-1, -1)) {
  ASSERT_TRUE(w && w->isVisible());
  if (at.x() < 0)
    at = w->rect().center();
  const QPoint g = w->mapToGlobal(at);
  const std::string cmd = "xdotool mousemove --sync " + std::to_string(g.x()) + " " + std::to_string(g.y()) +
                          " sleep 0.05 click 1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  settle();
}

class RealWindow : public ::testing::Test {
protected:
  RealWindow() {
    fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
    window = std::make_unique<MainWindow>(dir.path());
    window->resize(1000, 700);
    window->show();
    // Wait until the window manager has mapped and placed it.
    for (int i = 0; i < 50 && !window->isVisible(); ++i)
      settle(20);
    settle(400);
  }
  template <typename T = QWidget> T *find(const char *name) {
    return window->findChild<T *>(QString::fromLatin1(name));
  }
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> window;
};

// The first click on a panel button after start-up, while the window manager is still to make the
// window active, closes the panel: one click, not two.
TEST_F(RealWindow, TheFirstClickAfterStartUpReachesAPanelButton) {
  QWidget *palette = find("SSPanel1");
  ASSERT_TRUE(palette && palette->isVisible());
  click(find("SSCommand8"));
  EXPECT_FALSE(palette->isVisible()) << "one click on Close Palette closes it";
}

// A click on a control that takes the keyboard focus (the tint slider, the mask panel's scrolled
// preview) and then one on a panel button: the button's click is not swallowed.
TEST_F(RealWindow, AClickAfterTheTintSliderOrTheMaskPreviewReachesTheButton) {
  window->menus().action(QStringLiteral("tValue"))->trigger();
  window->menus().action(QStringLiteral("Mask"))->trigger();
  settle();
  QWidget *palette = find("SSPanel1");
  QWidget *tools = find("SSPanel13");
  ASSERT_TRUE(palette->isVisible() && tools->isVisible());
  // Activate the window first, so that only the control's focus is in play.
  click(window->clientArea(), QPoint(window->clientArea()->width() / 2, window->clientArea()->height() - 20));

  auto *slider = find<QSlider>("Slider1");
  ASSERT_NE(slider, nullptr);
  find("SSPanel16")->raise();
  click(slider, QPoint(slider->width() - 4, slider->height() / 2));
  EXPECT_TRUE(slider->hasFocus()) << "the slider took its click";
  click(find("SSCommand8"));
  EXPECT_FALSE(palette->isVisible()) << "Close Palette after the tint slider";

  find("SSPanel7")->raise();
  click(find("Picture26"), QPoint(2, 2));
  EXPECT_TRUE(find("MaskPreviewArea")->hasFocus()) << "the preview's scrolled area took its click";
  click(find("SSCommand27"));
  EXPECT_FALSE(tools->isVisible()) << "Close Tool Bar after the mask preview";
}

} // namespace

int main(int argc, char **argv) {
  // Real windows only: the clicks come through the X server.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
