// The text tool in the real window: a press on the canvas opens the text panel, Enter in Text7
// renders into the preview (which shrinks to the text), the panel's buttons flip, apply and close.

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "canvas/view.h"
#include "fixtures.h"
#include "ui/canvas_view.h"
#include "ui/main_window.h"
#include "ui/surface_view.h"
#include "ui/text_panel.h"

using fixtures::ModalAnswerer;

namespace {

constexpr int kW = 40, kH = 30;

struct TextSession {
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> w;

  TextSession() {
    fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
    const QString skin = dir.filePath(QStringLiteral("skin.pcx"));
    fixtures::writePcx(skin, kW, kH, [](int, int) { return 3; });
    w = std::make_unique<MainWindow>(dir.path());
    w->resize(1000, 700);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&Yes")));
    w->openSkinAtStart(skin);
  }
  tessaly::EditorState &state() { return w->state(); }
  template <typename T = QWidget> T *child(const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
  // A left press and release of the current tool at canvas position (x, y).
  void clickCanvas(int x, int y) {
    CanvasView *canvas = w->canvas();
    const QPoint at = canvas->canvasOrigin() - canvas->pos() + QPoint(x, y);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
  }
};

TEST(WindowTextTool, PressTypeEnterApplyFlipAndClose) {
  TextSession s;
  tessaly::EditorState &st = s.state();
  // Palette entry 17 of the test palette, (17, 238, 119), as the current colour; the text tool,
  // chosen directly.
  st.CurrentRed = 17;
  st.CurrentGreen = 238;
  st.CurrentBlue = 119;
  st.CurrentTool = tessaly::ToolMode::Text;
  auto *panel = s.child<TextPanel>("SSPanel5");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isVisible());

  s.clickCanvas(12, 9);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(st.TextX, 12);
  EXPECT_EQ(st.TextY, 9);

  auto *field = s.child<QLineEdit>("Text7");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(s.w->focusWidget(), field);
  QTest::keyClicks(field, QStringLiteral("Hi"));
  EXPECT_TRUE(st.TextPixels.empty()); // only Enter renders
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_FALSE(st.TextPixels.empty());
  // The preview widget follows the shrunk preview surface.
  auto *preview = s.child<SurfaceView>("Picture25");
  ASSERT_NE(preview, nullptr);
  EXPECT_LT(st.Picture25.Width(), 233);
  EXPECT_EQ(preview->size(), QSize(st.Picture25.Width(), st.Picture25.Height()));
  const QImage shown = preview->grab().toImage();
  const tessaly::TextPixel first = st.TextPixels.front();
  EXPECT_EQ(shown.pixelColor(first.X, first.Y), QColor(17, 238, 119));

  QTest::mouseClick(s.child<QPushButton>("SSCommand3"), Qt::LeftButton);
  for (const tessaly::TextPixel &p : st.TextPixels) {
    ASSERT_EQ(st.picture1.Pixel(12 + p.X, 9 + p.Y), tessaly::MakeRgb(17, 238, 119)) << p.X << "," << p.Y;
    ASSERT_EQ(*st.IndexAt(12 + p.X, 9 + p.Y), 17);
  }
  EXPECT_EQ(st.picture1.Pixel(0, 0), tessaly::MakeRgb(3, 252, 21));

  const std::vector<tessaly::TextPixel> entered = st.TextPixels;
  QTest::mouseClick(s.child<QPushButton>("SSCommand2"), Qt::LeftButton);
  const int w = st.Picture25.Width();
  ASSERT_EQ(st.TextPixels.size(), entered.size());
  EXPECT_EQ(st.TextPixels.front().X, w - 1 - entered.back().X);

  QTest::mouseClick(s.child<QPushButton>("SSCommand1"), Qt::LeftButton);
  EXPECT_FALSE(panel->isVisible());
  s.clickCanvas(3, 3);
  EXPECT_TRUE(panel->isVisible());
  s.child<QToolButton>("SSCommand10")->click();
  EXPECT_FALSE(panel->isVisible());
}

} // namespace
