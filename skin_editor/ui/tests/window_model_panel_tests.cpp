// The 3D model panel on the offscreen platform, where no OpenGL context can be made: the program
// starts, the panel opens, says so in one line and everything else goes on working.

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "testing/md2_model_file.h"
#include "ui/main_window.h"
#include "ui/menus.h"
#include "ui/model_panel.h"

namespace {

TEST(WindowModelPanel, WithoutOpenGlThePanelSaysSoAndTheEditorWorksOn) {
  if (openGlAvailable())
    GTEST_SKIP() << "this platform can make OpenGL contexts; the 3D view's own tests cover it";
  QTemporaryDir dir;
  fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
  MainWindow w(dir.path());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QAction *item = w.menus().action(QStringLiteral("ModelView3D"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+3")));
  item->trigger();
  ModelPanel *panel = w.modelPanel();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(panel->notice(), QString::fromLatin1(kNoOpenGlNotice));
  EXPECT_EQ(panel->view(), nullptr);
  // A model still reads (and the notice stays); the editor's own commands go on.
  const QString model = dir.filePath(QStringLiteral("m.md2"));
  const std::vector<std::uint8_t> bytes = tessaly::fixtures::Md2ModelFile(tessaly::fixtures::FacingSquare(8, 8));
  QFile f(model);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
  f.close();
  {
    // File > Open Model... asks for the model and the panel reads it.
    fixtures::ModalAnswerer dialogs;
    dialogs.then(fixtures::ModalAnswerer::chooseFile(model));
    w.menus().action(QStringLiteral("OpenModel"))->trigger();
    EXPECT_EQ(dialogs.seen(), QStringList{QStringLiteral("file|Open Model|Quake 2 Model Files (*.md2 *.MD2)")});
  }
  ASSERT_NE(panel->model(), nullptr);
  EXPECT_EQ(panel->model()->Frames.size(), 2u);
  {
    // The panel's own Open Model... button asks the same.
    fixtures::ModalAnswerer dialogs;
    dialogs.then(fixtures::ModalAnswerer::chooseFile(model));
    auto *button = panel->findChild<QPushButton *>(QStringLiteral("ModelOpen"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(dialogs.seen(), QStringList{QStringLiteral("file|Open Model|Quake 2 Model Files (*.md2 *.MD2)")});
  }
  EXPECT_EQ(panel->notice(), QString::fromLatin1(kNoOpenGlNotice));
  w.menus().action(QStringLiteral("ri"))->trigger();
  // Dragged by its title strip like the other panels, it lands with the grab point under the
  // pointer (a place where it lies wholly inside the window: panels stay on screen); the close box
  // hides it and takes the mark away; it comes back where it was.
  const QPoint grab(30, 6), target(60, 50);
  QTest::mousePress(panel->strip(), Qt::LeftButton, Qt::NoModifier, grab);
  const QPoint release = panel->strip()->mapFrom(w.clientArea(), target);
  QTest::mouseMove(panel->strip(), release);
  QTest::mouseRelease(panel->strip(), Qt::LeftButton, Qt::NoModifier, release);
  const QPoint placed = target - panel->strip()->mapTo(panel, grab);
  EXPECT_EQ(panel->pos(), placed);
  panel->closeButton()->click();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->pos(), placed);
}

} // namespace
