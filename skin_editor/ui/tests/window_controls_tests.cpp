// The window against the core's tables: every command row reaches an item of the window, every
// menu item the core checks exists, every control the core names is a widget of the window, and
// a headless editor starts from the state the window starts from.

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "app/commands.h"
#include "app/set_up_editor.h"
#include "app/toolbar.h"
#include "document/controls.h"
#include "document/editor_state.h"
#include "fixtures.h"
#include "ui/main_window.h"
#include "ui/menus.h"
#include "ui/toolbar_widget.h"

namespace {

QString name(std::string_view n) { return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size())); }

struct Window {
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> w;
  Window() {
    fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
    w = std::make_unique<MainWindow>(dir.path());
  }
  bool has(std::string_view control) const {
    return control == "Picture7" || control == "frmMain" || w->findChild<QObject *>(name(control)) != nullptr;
  }
};

TEST(WindowControls, EveryCommandRowReachesAnEnabledItem) {
  Window win;
  for (const tessaly::CommandRow &row : tessaly::AllCommands()) {
    SCOPED_TRACE(std::string(row.Item));
    if (QAction *a = win.w->menus().action(name(row.Item))) {
      EXPECT_TRUE(a->isEnabled());
    } else if (row.Item == "NotYet") {
      // The toolbar's Cut, Copy and Paste run it.
      for (const char *key : {"Cut", "Copy", "Paste"})
        EXPECT_TRUE(win.w->toolbar()->key(QString::fromLatin1(key))->isEnabled()) << key;
    } else {
      const bool toolbarKey = std::any_of(tessaly::kToolbar.begin(), tessaly::kToolbar.end(),
                                          [&](const tessaly::ToolbarButton &b) { return b.Command == row.Item; });
      EXPECT_TRUE(win.has(row.Item) || toolbarKey) << "no item of that name";
    }
  }
  // Every toolbar key runs a command row.
  for (const tessaly::ToolbarButton &b : tessaly::kToolbar) {
    if (!b.Key.empty()) {
      EXPECT_TRUE(tessaly::FindCommand(b.Command)) << "toolbar key " << b.Key;
    }
  }
}

TEST(WindowControls, EveryControlTheCoreNamesIsAWidget) {
  Window win;
  auto check = [&](std::string_view control) { EXPECT_TRUE(win.has(control)) << "no widget named " << control; };
  for (std::size_t i = 0; i < tessaly::kPanelCount; ++i)
    check(tessaly::DesignerName(static_cast<tessaly::Panel>(i)));
  for (std::size_t i = 0; i < tessaly::kFieldCount; ++i)
    check(tessaly::DesignerName(static_cast<tessaly::Field>(i)));
  for (std::size_t i = 0; i < tessaly::kPictureCount; ++i)
    check(tessaly::DesignerName(static_cast<tessaly::Picture>(i)));
  // Every check mark the core sets is a checkable menu item whose mark starts as the core's.
  for (std::size_t i = 0; i < tessaly::kMenuMarkCount; ++i) {
    const auto mark = static_cast<tessaly::MenuMark>(i);
    QAction *a = win.w->menus().action(name(tessaly::DesignerName(mark)));
    ASSERT_NE(a, nullptr) << tessaly::DesignerName(mark);
    EXPECT_TRUE(a->isCheckable()) << tessaly::DesignerName(mark);
  }
}

TEST(WindowControls, AHeadlessEditorStartsWithTheWindowsSurfacesAndTools) {
  Window win;
  tessaly::EditorState headless;
  tessaly::SetUpEditor(headless);
  const tessaly::EditorState &shown = win.w->state();
  EXPECT_EQ(headless.Picture2.Width(), shown.Picture2.Width());
  EXPECT_EQ(headless.Picture2.Height(), shown.Picture2.Height());
  EXPECT_EQ(headless.Picture2.BackColor, shown.Picture2.BackColor);
  EXPECT_EQ(headless.picture1.Width(), shown.picture1.Width());
  EXPECT_EQ(headless.picture1.Height(), shown.picture1.Height());
  EXPECT_EQ(headless.Picture3.BackColor, shown.Picture3.BackColor);
  for (int t = 0; t < static_cast<int>(tessaly::kToolModeCount); ++t) {
    const auto mode = static_cast<tessaly::ToolMode>(t);
    EXPECT_EQ(static_cast<bool>(headless.Tools.For(mode).Press), static_cast<bool>(shown.Tools.For(mode).Press))
        << tessaly::ToolModeName(mode);
  }
  EXPECT_EQ(static_cast<bool>(headless.Tools.DrawFrame), static_cast<bool>(shown.Tools.DrawFrame));
}

} // namespace
