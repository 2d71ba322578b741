// The tool palette, the brush options, the toolbar, the filter bar, the tint panel and the mask
// panels of the real window, driven through their menu items and buttons under QTest.

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "fixtures.h"
#include "ui/canvas_view.h"
#include "ui/floating_panel.h"
#include "ui/main_window.h"
#include "ui/model_panel.h"
#include "ui/menus.h"
#include "ui/toolbar_widget.h"

using fixtures::ModalAnswerer;
using tessaly::ToolMode;

namespace {

// Starts a real main window for one test, with no skin opened by the fixture. The palette file is
// written before the window is constructed on that directory. The directory is declared before the
// window, so destruction runs the other way round: the window goes first and its files are removed
// after it.
struct Window {
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> w;
  Window() {
    fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
    w = std::make_unique<MainWindow>(dir.path());
    w->resize(1100, 760);
    w->show();
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor. A test therefore runs on even if the window was not exposed in time.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }
  // Finds a widget by object name anywhere below the window. The result is null when the name is
  // unknown or the widget is not a T, and most callers dereference it at once, so a renamed widget
  // crashes the test instead of failing an expectation.
  template <typename T = QWidget> T *child(const char *name) const {
    return w->findChild<T *>(QString::fromLatin1(name));
  }
  QString caption() const { return child<QLabel>("SSPanel3")->text(); }
  // isVisible() is also false when a parent is hidden, so this tells the panel's state only
  // because the constructor has shown the window.
  bool shown(const char *panel) const { return child(panel)->isVisible(); }
  // A menu or pop-up item by its name, or a panel button: chosen as the user chooses it.
  void choose(const char *item) {
    // Actions are tried first and a button is looked up only when no action has the name. The
    // ASSERTs return from choose() alone: the calling test is marked as failed but goes on with
    // its next line.
    if (QAction *a = w->menus().action(QString::fromLatin1(item))) {
      // trigger() on a disabled action does nothing, which would look like a command without
      // effect, so the state is checked first.
      ASSERT_TRUE(a->isEnabled()) << item;
      a->trigger();
    } else {
      auto *button = child<QAbstractButton>(item);
      ASSERT_NE(button, nullptr) << item;
      ASSERT_TRUE(button->isEnabled()) << item;
      // QTest delivers the click straight to the widget, so a button the user could not see has to
      // be ruled out here.
      ASSERT_TRUE(button->isVisible()) << item;
      QTest::mouseClick(button, Qt::LeftButton);
    }
  }
};

// What each tool command does to the tool, the tool caption and the paint-brush options, and to
// BrushShaded. An empty caption: the caption stays as it was.
struct Choice {
  const char *item;
  ToolMode tool;
  const char *caption;
  // True when the command closes the options panel, SSPanel2, which the test opens before the
  // command runs.
  bool hides;
  // Without a value the command must leave BrushShaded as it was; with one it must set it,
  // whatever it was before.
  std::optional<bool> shaded = std::nullopt;
};
// Rows that end on the same tool can still differ. AirBrush gives the caption "Air Brush" and
// leaves the options open, while SSCommand13 gives "Airbrush Tool" and closes them, so keep a row
// for each item name.
const Choice kChoices[] = {
    {"mZoom", ToolMode::Zoom, "Zoom", false},
    {"zPop", ToolMode::Zoom, "Zoom", false},
    {"SSCommand19", ToolMode::Zoom, "Zoom", true},
    {"Eye", ToolMode::Extract, "Eye Dropper Tool", false},
    {"ePop", ToolMode::Extract, "Eye Dropper Tool", false},
    {"SSCommand14", ToolMode::Extract, "Eye Dropper Tool", true},
    {"pEdit", ToolMode::Draw, "Drawing Tool", true},
    {"pPop", ToolMode::Draw, "Drawing Tool", true},
    {"SSCommand4", ToolMode::Draw, "Drawing Tool", true},
    {"AirBrush", ToolMode::Air, "Air Brush", false},
    {"aPop", ToolMode::Air, "Air Brush", false},
    {"SSCommand13", ToolMode::Air, "Airbrush Tool", true},
    {"BlurBrush", ToolMode::Blur, "Blurring Brush Tool", false},
    {"bPop", ToolMode::Blur, "Blurring Brush Tool", false},
    {"SSCommand16", ToolMode::Blur, "Blurring Brush Tool", true},
    {"tnnt", ToolMode::dTtint, "", true},
    {"tPop", ToolMode::dTtint, "", true},
    {"SSCommand15", ToolMode::Mask, "Color Mask", true},
    {"SSCommand20", ToolMode::Text, "Text Tool", true},
    {"pnPop", ToolMode::dPaint, "Paint-Brush", false, false},
    {"SSCommand30", ToolMode::dPaint, "", true, false},
    {"SSCommand31", ToolMode::dPaint, "", true, true},
    {"SSCommand32", ToolMode::lPaint, "", true, true},
    {"SSCommand33", ToolMode::dTtint, "", true},
    // The area effects: the rectangle tool, caption and options untouched.
    {"Blur", ToolMode::Box, "", false},
    {"blPop", ToolMode::Box, "", false},
    {"SSCommand41", ToolMode::Box, "", false},
    {"Sharpen", ToolMode::Box, "", false},
    {"shPop", ToolMode::Box, "", false},
    {"SSCommand40", ToolMode::Box, "", false},
    {"Emboss", ToolMode::Box, "", false},
    {"emPop", ToolMode::Box, "", false},
    {"SSCommand38", ToolMode::Box, "", false},
    {"Tint", ToolMode::Box, "", false},
    {"tiPop", ToolMode::Box, "", false},
    {"SSCommand36", ToolMode::Box, "", false},
    {"Diffuse", ToolMode::Box, "", false},
    {"difPop", ToolMode::Box, "", false},
    {"SSCommand43", ToolMode::Box, "", false},
    {"SSCommand37", ToolMode::Box, "", false},
};

TEST(WindowToolCommands, EachCommandSetsTheToolTheCaptionAndTheBrushOptionsAsItsRowSays) {
  Window win;
  for (const Choice &c : kChoices) {
    for (const bool shaded_before : {false, true}) {
      SCOPED_TRACE(std::string(c.item) + (shaded_before ? " shaded" : " solid"));
      // The options open (from the palette's "Paint-Brush " button), a tool no row chooses.
      win.choose("SSCommand12");
      ASSERT_TRUE(win.shown("SSPanel2"));
      ASSERT_EQ(win.caption(), QStringLiteral("Painting Tool"));
      win.w->state().CurrentTool = ToolMode::Circle;
      win.w->state().BrushShaded = shaded_before;
      win.choose(c.item);
      EXPECT_EQ(win.w->state().CurrentTool, c.tool);
      EXPECT_EQ(win.caption(), *c.caption ? QString::fromLatin1(c.caption) : QStringLiteral("Painting Tool"));
      EXPECT_EQ(win.shown("SSPanel2"), !c.hides);
      EXPECT_EQ(win.w->state().BrushShaded, c.shaded.value_or(shaded_before));
    }
  }
  // The pop-up's "Tint" is the area effect, its "Tint-Brush" the brush.
  win.choose("tiPop");
  EXPECT_EQ(win.w->state().AreaAction, tessaly::AreaEffect::Tint);
  win.choose("tPop");
  EXPECT_EQ(win.w->state().CurrentTool, ToolMode::dTtint);
}

TEST(WindowToolCommands, PaintBrushOptionsOpenBesideTheToolPalette) {
  Window win;
  QWidget *palette = win.child("SSPanel13");
  // Air is set directly so that a change of tool by SSCommand12, Pbrush or SSCommand35 would show
  // in the checks below.
  win.w->state().CurrentTool = ToolMode::Air;
  win.choose("SSCommand12");
  // 800 and 200 twips at 15 twips per pixel (53.3 and 13.3 pixels: the window rounds down).
  const QPoint offset = win.child("SSPanel2")->pos() - palette->pos();
  EXPECT_NEAR(offset.x(), 53, 1);
  EXPECT_NEAR(offset.y(), 13, 1);
  EXPECT_EQ(win.w->state().CurrentTool, ToolMode::Air);
  // Ctrl+P's "&Paint Brush" and the second "Filled Rectangle" button do nothing.
  win.choose("Pbrush");
  win.choose("SSCommand35");
  EXPECT_EQ(win.w->state().CurrentTool, ToolMode::Air);
  EXPECT_TRUE(win.shown("SSPanel2"));
}

TEST(WindowToolCommands, EveryButtonHasAPictureATooltipAndAnAccessibleName) {
  Window win;
  for (const char *panel : {"SSPanel13", "SSPanel2", "SSPanel15", "SSPanel16", "SSPanel7"}) {
    // findChildren searches nested widgets too, so buttons inside strips or frames of a panel are
    // covered.
    for (QAbstractButton *b : win.child(panel)->findChildren<QAbstractButton *>()) {
      SCOPED_TRACE(b->objectName().toStdString());
      EXPECT_FALSE(b->accessibleName().isEmpty());
      // A button with a text explains itself and may lack a picture and tooltip; the accessible
      // name is required either way.
      if (b->text().isEmpty()) {
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_FALSE(b->toolTip().isEmpty());
      }
      // The palette's own buttons (not the close button on its title strip).
      if (auto *tool = qobject_cast<QToolButton *>(b); tool && tool->parentWidget() == win.child("SSPanel13")) {
        // The picture is drawn for normal and double-density screens.
        const QIcon icon = tool->icon();
        EXPECT_FALSE(icon.pixmap(QSize(24, 24), 2.0).isNull());
        // 24 logical pixels at ratio 2.0 are 48 device pixels. QIcon does not enlarge a pixmap
        // beyond its source, so an icon holding just a 24-pixel picture would come back smaller
        // and fail.
        EXPECT_EQ(icon.pixmap(QSize(24, 24), 2.0).width(), 48);
      }
    }
  }
  EXPECT_EQ(win.child("SSCommand12")->toolTip(), QStringLiteral("Paint-Brush "));
  EXPECT_EQ(win.child("SSCommand4")->toolTip(), QStringLiteral("Pencil (Pixel)"));
}

TEST(WindowToolbar, FifteenPositionsWithSeparatorsAndTheirCommands) {
  Window win;
  ToolbarWidget *bar = win.w->toolbar();
  const QList<QAction *> actions = bar->actions();
  ASSERT_EQ(actions.size(), 15);
  // An empty key marks a separator. Separators take up a position, so Bold, at index 10 here, is
  // button 11.
  const char *keys[] = {"New",   "Open", "Save", "",       "Print",     "", "Cut", "Copy",
                        "Paste", "",     "Bold", "Italic", "Underline", "", "Font"};
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(actions[i]->isSeparator(), !*keys[i]);
    if (*keys[i]) {
      EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(keys[i]));
      // button() counts from 1, while the action list counts from 0.
      EXPECT_EQ(bar->button(i + 1), actions[i]);
      EXPECT_FALSE(actions[i]->icon().isNull());
      EXPECT_FALSE(bar->widgetForAction(actions[i])->accessibleName().isEmpty());
    }
  }
  EXPECT_EQ(bar->key(QStringLiteral("Font"))->toolTip(), QStringLiteral("Change/Select Font"));
  // Cut, Copy and Paste answer "Not Yet."; New, Open and Save open their file dialogs.
  struct Case {
    const char *key;
    QString seen;
  };
  const Case cases[] = {{"Cut", QStringLiteral("Tessaly|Not Yet.")},
                        {"Copy", QStringLiteral("Tessaly|Not Yet.")},
                        {"Paste", QStringLiteral("Tessaly|Not Yet.")},
                        {"New", QStringLiteral("file|New Skin From Base MD2 Wireframe.|Quake 2 Model Files (*.MD2)")},
                        {"Open", QStringLiteral("file|Load Quake 2 PCX Skin Image|Quake 2 Skins (*.PCX)")},
                        {"Save", QStringLiteral("file|Save Skin PCX |Quake 2 Skins (*.PCX)")}};
  for (const Case &c : cases) {
    ModalAnswerer boxes;
    // The answer is queued before the click, because a modal dialog holds up the click until it is
    // closed. Rejecting closes both the message boxes and the file dialogs without choosing
    // anything.
    boxes.then([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    QAction *a = bar->key(QString::fromLatin1(c.key));
    ASSERT_TRUE(a->isEnabled()) << c.key;
    QTest::mouseClick(bar->widgetForAction(a), Qt::LeftButton);
    // Comparing with a one-item list also fails when a second dialog follows the expected one or
    // none appears.
    EXPECT_EQ(boxes.seen(), QStringList{c.seen}) << c.key;
  }
  // The style buttons show pressed only when the editor says so.
  QAction *bold = bar->button(11);
  ASSERT_TRUE(bold->isCheckable());
  win.w->SetToolbarButtonPressed(11, true);
  EXPECT_TRUE(bold->isChecked());
  win.w->SetToolbarButtonPressed(11, false);
  EXPECT_FALSE(bold->isChecked());
}

TEST(WindowPanels, ClosedWithItsOwnButtonAPanelComesBackWithItsViewItem) {
  Window win;
  struct Case {
    const char *close, *panel, *item;
  };
  for (const Case &c : {Case{"SSCommand27", "SSPanel13", "ToolBar"}, Case{"SSCommand42", "SSPanel15", "fil"}}) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(win.shown(c.panel));
    ASSERT_TRUE(win.w->menus().checked(QString::fromLatin1(c.item)));
    // Closing a panel by its own button must also clear the check mark of its View item. If the
    // mark stayed set, the next choice of the item would find the two out of step.
    win.choose(c.close);
    EXPECT_FALSE(win.shown(c.panel));
    EXPECT_FALSE(win.w->menus().checked(QString::fromLatin1(c.item)));
    win.choose(c.item);
    EXPECT_TRUE(win.shown(c.panel));
    EXPECT_TRUE(win.w->menus().checked(QString::fromLatin1(c.item)));
    // A second choice of the same item hides the panel again, so the item works as a toggle.
    win.choose(c.item);
    EXPECT_FALSE(win.shown(c.panel));
  }
  // SSPanel16 is opened by a command and closed by its own button; no check mark is tested for it.
  win.choose("tValue");
  EXPECT_TRUE(win.shown("SSPanel16"));
  win.choose("SSCommand39");
  EXPECT_FALSE(win.shown("SSPanel16"));
}

TEST(WindowPanels, TheFilterBarMovesByItsGripAndKeepsItsPlaceOnTheSameSizedWindow) {
  Window win;
  QWidget *bar = win.child("SSPanel15");
  QWidget *grip = win.child("Picture14");
  const QPoint grab(4, 8);
  const QPoint target(300, 200);
  QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, grab);
  // The target is given in client area coordinates, but mouse events need the grip's own. The
  // conversion is made before the move, while the grip is still in its starting place.
  const QPoint release = grip->mapFrom(win.w->clientArea(), target);
  QTest::mouseMove(grip, release);
  QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, release);
  // The grabbed point must end up at the target, so the bar's corner lies short of it by that
  // point's offset within the bar. This offset does not change as the bar moves, so it can be
  // taken afterwards.
  EXPECT_EQ(bar->pos(), target - grip->mapTo(bar, grab));
}

TEST(WindowTint, TheSliderSetsTheTintValueAndShowsItsPreview) {
  Window win;
  win.choose("tValue");
  auto *slider = win.child<QSlider>("Slider1");
  auto *preview = win.child<QLabel>("Picture13");
  ASSERT_EQ(slider->minimum(), 1);
  ASSERT_EQ(slider->maximum(), 5);
  struct Case {
    int position, tint;
    const char *source;
  };
  // Starts as a null image, so the first comparison merely checks that the preview has a picture;
  // later ones compare with the previous strength.
  QImage last;
  // The slider runs against the value: position and tint add up to 6, so position 5 gives tint 1
  // and position 1 gives tint 5.
  for (const Case &c :
       {Case{5, 1, "Picture12"}, {4, 2, "Picture9"}, {3, 3, "Picture11"}, {2, 4, "Picture10"}, {1, 5, "Picture8"}}) {
    slider->setValue(c.position);
    EXPECT_EQ(win.w->state().TintValue, c.tint) << c.position;
    const QImage shown = preview->pixmap().toImage();
    EXPECT_EQ(shown, win.child<QLabel>(c.source)->pixmap().toImage()) << c.position;
    EXPECT_NE(shown, last) << c.position << ": each strength has its own picture";
    last = shown;
  }
}

TEST(WindowPalette, ClicksOnThePaletteDisplayPickAndARightClickSwitchesTheMask) {
  Window win;
  QWidget *picture2 = win.child("Picture2");
  // Entry 17 of the palette file is (17, 238, 119); its square starts at (11, 11).
  QTest::mouseClick(picture2, Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
  EXPECT_EQ(win.w->state().CurrentColor, tessaly::MakeRgb(17, 238, 119));
  EXPECT_EQ(win.child<QLineEdit>("Text2")->text(), QStringLiteral("238"));
  EXPECT_FALSE(win.w->state().MaskOn);
  // The indicator shows while the right button is held, then goes.
  QTest::mousePress(picture2, Qt::RightButton, Qt::NoModifier, QPoint(16, 16));
  EXPECT_TRUE(win.shown("SSPanel4"));
  EXPECT_EQ(win.child<QLabel>("Label2")->text(), QStringLiteral("Mask On"));
  EXPECT_EQ(win.child<QLineEdit>("Text6")->text(), QStringLiteral("On"));
  EXPECT_EQ(win.child("Picture24")->palette().color(QPalette::Window), QColor(17, 238, 119));
  QTest::mouseRelease(picture2, Qt::RightButton, Qt::NoModifier, QPoint(16, 16));
  EXPECT_FALSE(win.shown("SSPanel4"));
  EXPECT_EQ(win.w->state().MaskColor, tessaly::MakeRgb(17, 238, 119));
  // This point is in the square of entry 2 (column 30 / 11 = 2, row 0), not the masked entry 17.
  // The mask still goes off, so a right click while it is on switches it off instead of moving it
  // to another colour.
  QTest::mouseClick(picture2, Qt::RightButton, Qt::NoModifier, QPoint(30, 5));
  EXPECT_FALSE(win.w->state().MaskOn);
  EXPECT_EQ(win.child<QLabel>("Label2")->text(), QStringLiteral("Mask Off"));
}

TEST(WindowMask, TheMaskToolShowsThePanelWithinTheWindowAndApplyRecolours) {
  Window win;
  // A skin far wider than the window: the panel stays inside it and its preview scrolls.
  const QString skin = win.dir.filePath(QStringLiteral("wide.pcx"));
  // Stripes 7 pixels wide that swap colour on each row. In any column, 20 of the 40 rows have
  // index 5 and 20 have index 9, so each colour covers exactly 60000 pixels.
  fixtures::writePcx(skin, 3000, 40, [](int x, int y) { return (x / 7 + y) % 2 ? 5 : 9; });
  {
    // The answerer is limited to this block, so its queued "&No" serves the box shown while the
    // skin opens and does not reach into later steps.
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
    win.w->openSkinAtStart(skin);
  }
  win.choose("SSCommand15");
  CanvasView *canvas = win.w->canvas();
  // Read before the mask is applied, since the recolouring below overwrites this pixel and the
  // last check needs its first colour.
  const tessaly::RgbColor colour = win.w->state().picture1.Pixel(20, 20);
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  QWidget *panel = win.child("SSPanel7");
  ASSERT_TRUE(panel->isVisible());
  EXPECT_TRUE(win.w->menus().checked(QStringLiteral("Mask")));
  EXPECT_LE(panel->width(), win.w->clientArea()->width());
  EXPECT_LE(panel->height(), win.w->clientArea()->height());
  // The preview keeps the full skin width although the panel around it is no wider than the client
  // area.
  EXPECT_EQ(win.child("Picture26")->width(), 3000);
  EXPECT_FALSE(win.shown("SSPanel6"));
  const std::size_t count = win.w->state().MaskCount;
  EXPECT_EQ(count, 3000u * 40u / 2u) << "half of the skin has the colour";

  // "Apply New Color" with the palette's entry 17 recolours exactly the masked pixels.
  QTest::mouseClick(win.child("Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(16, 16));
  win.choose("SSCommand6");
  const tessaly::EditorState &s = win.w->state();
  int recoloured = 0;
  // The skin holds just entries 5 and 9 at first, so a pixel showing entry 17's colour must have
  // been recoloured. A total equal to the mask count means that no pixel was missed and none
  // added.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 3000; ++x)
      recoloured += s.picture1.Pixel(x, y) == tessaly::MakeRgb(17, 238, 119);
  EXPECT_EQ(static_cast<std::size_t>(recoloured), count);
  // "Apply Mask" puts the recorded colour back.
  win.choose("SSCommand5");
  EXPECT_EQ(s.picture1.Pixel(20, 20), colour);
  win.choose("SSCommand9");
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(win.w->menus().checked(QStringLiteral("Mask")));
}

TEST(WindowPalette, ARightClickedColourIsLeftAloneByThePencil) {
  Window win;
  // An empty Press handler for Draw means that clicks could not paint, so the test is skipped
  // rather than failed.
  if (!win.w->state().Tools.For(ToolMode::Draw).Press)
    GTEST_SKIP() << "the pencil is not registered in this build";
  // A 20 x 20 skin whose left half has palette entry 17 (17, 238, 119) and right half entry 40.
  const QString skin = win.dir.filePath(QStringLiteral("halves.pcx"));
  fixtures::writePcx(skin, 20, 20, [](int x, int) { return x < 10 ? 17 : 40; });
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
    win.w->openSkinAtStart(skin);
  }
  // Protect entry 17 (right click on its cell), then paint with entry 2 (left click on its cell).
  QWidget *picture2 = win.child("Picture2");
  QTest::mouseClick(picture2, Qt::RightButton, Qt::NoModifier, QPoint(16, 16));
  ASSERT_TRUE(win.w->state().MaskOn);
  // (27, 5) lies in column 2 of row 0, entry 2. Picking the paint colour with the left button
  // leaves the mask on entry 17.
  QTest::mouseClick(picture2, Qt::LeftButton, Qt::NoModifier, QPoint(27, 5));
  // Chosen after the skin is opened, because loading selects the zoom tool and the clicks below
  // would then zoom instead of paint.
  win.choose("pEdit");
  const tessaly::EditorState &s = win.w->state();
  CanvasView *canvas = win.w->canvas();
  const double zoom = s.ZoomX;
  // Aims at the middle of a skin pixel, so rounding cannot land on a neighbour: at zoom 2, x = 5
  // gives 11, within 10 to 11. No scroll offset is added, so the skin's corner must be at the
  // widget's corner.
  auto at = [&](int x, int y) {
    return QPoint(static_cast<int>((x + 0.5) * zoom), static_cast<int>((y + 0.5) * zoom));
  };
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at(5, 10));
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at(15, 10));
  // SkinIndex is stored row by row, so (5, 10) in a skin 20 wide is element 205 and (15, 10) is
  // element 215.
  EXPECT_EQ(s.SkinIndex[10 * s.SkinWidth + 5], 17) << "the protected colour stays";
  EXPECT_EQ(s.SkinIndex[10 * s.SkinWidth + 15], 2) << "another colour is painted";
}

} // namespace

namespace {

// Every panel the window shows lies wholly inside the client area, and none covers the middle of
// the canvas, where a zoom click goes.
void expectPanelsBesideTheCanvas(MainWindow &w, const std::string &what) {
  QWidget *desk = w.clientArea();
  const tessaly::ZoomCanvas &c = w.state().Picture7;
  const QPoint centre = w.canvas()->canvasOrigin() + QPoint(c.Width() / 2, c.Height() / 2);
  ASSERT_TRUE(desk->rect().contains(centre)) << what;
  int shown = 0;
  for (QWidget *panel : desk->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!panel->isVisible())
      continue;
    ++shown;
    const QRect r = panel->geometry();
    const std::string name = what + ": " + panel->objectName().toStdString();
    EXPECT_TRUE(desk->rect().contains(r)) << name << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                          << r.height() << " in " << desk->width() << "x" << desk->height();
    EXPECT_FALSE(r.contains(centre)) << name << " covers the canvas centre " << centre.x() << "," << centre.y();
  }
  EXPECT_GE(shown, 4) << what;
  // The tool palette's last row can be reached: inside the client area, or scrolled to.
  QWidget *last = w.findChild<QWidget *>(QStringLiteral("SSCommand26"));
  ASSERT_NE(last, nullptr);
  const QRect button(last->mapTo(desk, QPoint(0, 0)), last->size());
  EXPECT_TRUE(desk->rect().contains(button) || !last->visibleRegion().isEmpty()) << what << ": the tool palette's last row";
}

} // namespace

TEST(WindowPanels, PanelsStartBesideTheCanvasCentreAndStayInTheClientArea) {
  struct Case {
    int windowW, windowH, skinW, skinH;
  } cases[] = {{1600, 1000, 1024, 1024}, {700, 500, 296, 182}, {1100, 760, 296, 182}, {1100, 760, 1024, 1024}};
  for (const Case &c : cases) {
    const std::string what = std::to_string(c.skinW) + "x" + std::to_string(c.skinH) + " skin in a " +
                             std::to_string(c.windowW) + "x" + std::to_string(c.windowH) + " window";
    Window win;
    win.w->resize(c.windowW, c.windowH);
    QCoreApplication::processEvents();
    const QString skin = win.dir.filePath(QStringLiteral("skin.pcx"));
    fixtures::writePcx(skin, c.skinW, c.skinH, [](int x, int y) { return (x / 8 + y / 8) % 256; });
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
    win.w->openSkinAtStart(skin);
    QCoreApplication::processEvents();
    expectPanelsBesideTheCanvas(*win.w, what);
    // The panels opened later start clear of it too.
    win.choose("tValue");
    win.choose("Mask");
    QCoreApplication::processEvents();
    expectPanelsBesideTheCanvas(*win.w, what + ", tint and mask panels shown");
  }
}

// The 3D model panel opens where it covers none of the panels open from the start (before, it
// opened over Actual Pixels), in a window of a common size and in a small one.
TEST(WindowPanels, TheModelPanelOpensWhereNoOtherPanelLies) {
  for (const QSize size : {QSize(1400, 900), QSize(1100, 760)}) {
    const std::string what = std::to_string(size.width()) + "x" + std::to_string(size.height()) + " window";
    Window win;
    win.w->resize(size);
    QCoreApplication::processEvents();
    const QString skin = win.dir.filePath(QStringLiteral("skin.pcx"));
    fixtures::writePcx(skin, 296, 182, [](int x, int y) { return (x / 8 + y / 8) % 256; });
    {
      ModalAnswerer boxes;
      boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
      win.w->openSkinAtStart(skin);
    }
    QCoreApplication::processEvents();
    win.w->menus().action(QStringLiteral("ModelView3D"))->trigger();
    QCoreApplication::processEvents();
    QWidget *model = win.w->modelPanel();
    ASSERT_TRUE(model->isVisible()) << what;
    expectPanelsBesideTheCanvas(*win.w, what);
    for (QWidget *panel : win.w->clientArea()->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
      if (panel == model || !panel->isVisible())
        continue;
      EXPECT_FALSE(model->geometry().intersects(panel->geometry()))
          << what << ": the 3D panel covers " << panel->objectName().toStdString();
    }
  }
}

// A window made smaller brings the panels that would lie outside it back in.
TEST(WindowPanels, AWindowMadeSmallerKeepsThePanelsInside) {
  Window win;
  win.w->resize(1100, 760);
  QCoreApplication::processEvents();
  win.w->resize(640, 420);
  QCoreApplication::processEvents();
  QWidget *desk = win.w->clientArea();
  for (const char *name : {"SSPanel1", "SSPanel13", "SSPanel15"}) {
    QWidget *panel = win.child(name);
    ASSERT_TRUE(panel->isVisible()) << name;
    EXPECT_TRUE(desk->rect().contains(panel->geometry())) << name;
  }
}

// The keys every editor has: save, open, new, and the zoom keys beside the zoom tool.
TEST(WindowKeys, SaveOpenNewAndTheZoomKeys) {
  Window win;
  const std::pair<const char *, QList<QKeySequence>> keys[] = {
      {"ex", {QKeySequence(QStringLiteral("Ctrl+S"))}},
      {"pcxIm", {QKeySequence(QStringLiteral("Ctrl+O"))}},
      {"NewSkin", {QKeySequence(QStringLiteral("Ctrl+N"))}},
      {"ZoomIn", {QKeySequence(QStringLiteral("+")), QKeySequence(QStringLiteral("="))}},
      {"ZoomOut", {QKeySequence(QStringLiteral("-"))}},
      {"ZoomFit", {QKeySequence(QStringLiteral("Ctrl+0"))}},
      {"mLine", {QKeySequence(QStringLiteral("Ctrl+L"))}},
      {"mFill", {QKeySequence(QStringLiteral("Ctrl+F"))}},
  };
  for (const auto &[item, want] : keys) {
    QAction *a = win.w->menus().action(QString::fromLatin1(item));
    ASSERT_NE(a, nullptr) << item;
    EXPECT_TRUE(a->isEnabled()) << item;
    EXPECT_EQ(a->shortcuts(), want) << item;
  }
}

// Typing into the R, G and B fields sets the current colour, matched to the palette.
TEST(WindowColourFields, TypedComponentsSetTheCurrentColour) {
  Window win;
  win.w->activateWindow();
  auto *r = win.child<QLineEdit>("Text1");
  auto *g = win.child<QLineEdit>("Text2");
  auto *b = win.child<QLineEdit>("Text3");
  ASSERT_TRUE(r && g && b);
  auto type = [&](QLineEdit *field, const char *digits) {
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(digits));
  };
  // Entry 10 of the test palette is (10, 245, 70). Nothing is matched until Enter.
  type(r, "10");
  type(g, "245");
  EXPECT_EQ(r->text(), QStringLiteral("10"));
  type(b, "71");  // one off: matched to the entry
  QTest::keyClick(b, Qt::Key_Return);
  EXPECT_EQ(win.w->state().CurrentColor, tessaly::MakeRgb(10, 245, 70));
  EXPECT_EQ(b->text(), QStringLiteral("70")) << "the fields show the matched colour";
  EXPECT_EQ(win.child<QLabel>("Picture15")->palette().color(QPalette::Window), QColor(10, 245, 70));
}
