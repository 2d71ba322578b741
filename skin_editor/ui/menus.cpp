/*
 * Two static tables of nested items are walked recursively to create the Qt menus of the bar and
 * the pop-up. MenuBuilder does the walking and files each action, submenu headings included, in
 * MenuSet's hash under its name, which is how the later calls find it. Construction comes first;
 * after that bind, checked, setChecked and setEnabled work by name alone, and a name that is not
 * in the tables is ignored without an error.
 */
#include "ui/menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <initializer_list>
#include <vector>

namespace {

// Plain makes an ordinary command. The other two make the action checkable and give its starting
// state.
enum Mark { Plain, Unchecked, Checked };

// An entry with a non-empty sub becomes a submenu; its shortcut and mark are then not read,
// because fill moves on before it reaches them.
struct Item {
  const char *caption; // nullptr: a separator
  const char *name = "";
  const char *shortcut = ""; // "Ctrl+Y; Ctrl+Shift+Z": either of them
  Mark mark = Plain;
  std::vector<Item> sub = {};
};

const Item kSeparator{nullptr};

// The menus in order, with captions, control names, shortcuts and starting check marks.
const std::vector<Item> &menuBar() {
  // Built on the first call and kept, so the returned reference stays valid. The names must be
  // unique across this table and the pop-up's, since both end up in one hash.
  static const std::vector<Item> menus = {
      {"&File",
       "File",
       "",
       Plain,
       {{"&New Skin", "NewSkin", "Ctrl+N"},
        {"&Open Skin", "im", "", Plain, {{"&PCX File", "pcxIm", "Ctrl+O"}, {"From &Archive...", "FromArchive"}}},
        {"Import &Image...", "ImportImage"},
        {"Open &Model...", "OpenModel"},
        kSeparator,
        {"&Import Palette",
         "IP",
         "",
         Plain,
         {{"&ACT Color Table (Adobe)", "ACT"}, {"&PAL palette (Paint Shop Pro )", "PAL2"}}},
        kSeparator,
        {"&Save Skin", "ex", "Ctrl+S"},
        {"&Save Skin As", "SKas"},
        {"&Export PNG...", "ExportPng"},
        {"Export PNG (&true colour)...", "ExportPngTrue"},
        kSeparator,
        {"&Print", "p"},
        {"&Print Preview", "pP"},
        {"&Print Setup", "psss"},
        kSeparator,
        {"&Exit", "Exit"}}},
      {"&Edit",
       "Edfit",
       "",
       Plain,
       {{"&Undo", "Undo", "Ctrl+Z"}, {"&Redo", "Redo", "Ctrl+Y; Ctrl+Shift+Z"}, kSeparator, {"&Refresh Image", "ri", "Ctrl+I"}}},
      {"&View",
       "V",
       "",
       Plain,
       {{"Zoom &In", "ZoomIn", "+; ="},
        {"Zoom &Out", "ZoomOut", "-"},
        {"Zoom to &Fit", "ZoomFit", "Ctrl+0"},
        kSeparator,
        {"&Palette", "PALE", "", Checked},
        {"&Actual Pixels", "ActualPixels", "", Unchecked},
        {"&Mask", "Mask", "", Unchecked},
        {"&Tool Bar", "ToolBar", "", Checked},
        {"&Filter Bar", "fil", "", Checked},
        kSeparator,
        {"&Wire Frame", "wF", "Ctrl+W", Unchecked},
        {"&One Dab Per Event", "oneDab", "", Unchecked},
        {"Pixel &Grid", "pGrid", "", Unchecked},
        {"&Unload Current Wireframe", "UCW"},
        kSeparator,
        {"&3D Model", "ModelView3D", "Ctrl+3", Unchecked}}},
      {"&Tools",
       "tools",
       "",
       Plain,
       {{"&Zoom", "mZoom", "Ctrl+Q"},
        {"&Eye-Dropper", "Eye", "Ctrl+E"},
        {"&Pixel Edit", "pEdit", "Ctrl+A"},
        {"&Rectangle", "mRect"},
        {"Re&ctangle Fill", "mFrect", "Ctrl+R"},
        {"&Gradient Rectangle Fill", "Grf", "Ctrl+G"},
        {"&Line", "mLine", "Ctrl+L"},
        {"Ellip&se", "mEllipse"},
        {"Fille&d Ellipse", "mFellipse"},
        {"&Flood Fill", "mFill", "Ctrl+F"}}},
      {"&Filters",
       "Filter",
       "",
       Plain,
       {{"&Masked Image ", "Masked"},
        {"&Tint", "Tint"},
        {"&Lighten Image", "Lightt"},
        {"&Emboss", "Emboss"},
        {"&Blur", "Blur"},
        {"&Sharpen", "Sharpen"},
        {"&Diffuse", "Diffuse"}}},
      {"&Brushes",
       "Brush",
       "",
       Plain,
       {{"&Paint Brush", "Pbrush", "Ctrl+P"},
        {"&Air Brush", "AirBrush", "Ctrl+X"},
        {"&Blur Brush", "BlurBrush", "Ctrl+B"},
        {"&Tint Brush", "tnnt", "Ctrl+T"}}},
      {"&Options",
       "cOption",
       "",
       Plain,
       {{"&Brush Size", "bSize", "", Plain, {{"&1 Pixels", "p1", "", Unchecked}, {"&9 Pixels", "p9", "", Checked}}},
        {"&Tint Value", "tValue"},
        kSeparator,
        {"&Gradient Fill", "gf", "", Plain, {{"&Dark", "gd", "", Unchecked}, {"&Light", "gl", "", Checked}}},
        kSeparator,
        {"&Wire Frame Color", "wFc"},
        {"&Background Color", "bcolor"},
        kSeparator,
        {"&Image Attributes", "ia"},
        {"&Model Attributes", "ma"}}},
      {"&Help", "HelpMe", "", Plain, {{"&Help", "H"}, {"&About", "About"}}},
  };
  return menus;
}

// The pop-up's names differ from those of the matching bar items (Blur and blPop, for example), so
// each has its own action, and a mark or enabled state set on one does not reach the other.
const std::vector<Item> &popupMenu() {
  static const std::vector<Item> items = {
      {"Zoom", "zPop"},
      kSeparator,
      {"Eye-Dropper", "ePop"},
      {"Air-Brush", "aPop"},
      {"Blur-Brush", "bPop"},
      {"Tint-Brush", "tPop"},
      {"Paintbrush", "pnPop"},
      {"Pencil", "pPop"},
      // Both brush sizes of the pop-up start without the mark; the brush-size commands set them.
      {"Brush Size", "bsPop", "", Plain, {{"1 Pixels", "Pop1", "", Unchecked}, {"9 Pixels", "Pop9", "", Unchecked}}},
      kSeparator,
      {"Diffuse", "difPop"},
      {"Blur", "blPop"},
      {"Emboss", "emPop"},
      {"Tint", "tiPop"},
      {"Lighten", "liPop"},
      {"Sharpen", "shPop"},
      kSeparator,
      {"Wireframe", "wiPop", "", Unchecked},
  };
  return items;
}

} // namespace

// Stays outside the unnamed namespace because MenuSet names it as a friend; inside, it would be a
// different type without access to the private members.
struct MenuBuilder {
  MenuSet &set;

  void fill(QMenu *menu, const std::vector<Item> &items) {
    for (const Item &item : items) {
      // A separator gets no name and is not remembered, so it does not appear in names().
      if (!item.caption) {
        menu->addSeparator();
        continue;
      }
      const QString name = QString::fromLatin1(item.name);
      // The heading of a submenu is not disabled like the items below, so it can still be opened
      // to show them. It is remembered before the recursion, which puts it ahead of its children
      // in the order: im, pcxIm, FromArchive.
      if (!item.sub.empty()) {
        QMenu *sub = menu->addMenu(QString::fromLatin1(item.caption));
        sub->setObjectName(name);
        sub->menuAction()->setObjectName(name);
        remember(name, sub->menuAction());
        fill(sub, item.sub);
        continue;
      }
      QAction *action = menu->addAction(QString::fromLatin1(item.caption));
      action->setObjectName(name);
      if (*item.shortcut) // several shortcuts are separated by "; "
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.shortcut)));
      // Checkable has to be set first, since Qt ignores setChecked on an action that is not
      // checkable.
      if (item.mark != Plain) {
        action->setCheckable(true);
        action->setChecked(item.mark == Checked);
      }
      // While disabled, the action's shortcut does not fire either.
      action->setEnabled(false);
      remember(name, action);
    }
  }

  // A repeated name would replace the earlier action in the hash but be listed twice in the order,
  // so names() and action() would no longer agree.
  void remember(const QString &name, QAction *action) {
    set.actions_.insert(name, action);
    set.order_.append(name);
  }
};

// The bar is filled before the pop-up, and names() keeps that order. The top menus' own actions
// stay enabled.
MenuSet::MenuSet(QMenuBar *bar, QWidget *owner) {
  MenuBuilder builder{*this};
  for (const Item &top : menuBar()) {
    QMenu *menu = bar->addMenu(QString::fromLatin1(top.caption));
    const QString name = QString::fromLatin1(top.name);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    builder.remember(name, menu->menuAction());
    builder.fill(menu, top.sub);
  }
  popup_ = new QMenu(owner);
  popup_->setObjectName(QStringLiteral("Pop"));
  builder.fill(popup_, popupMenu());
}

// Bind an item once: each call adds another handler, and with two of them a checkable item's mark
// would be flipped twice. The action is also the connection's context, so the handler goes when
// the action does.
void MenuSet::bind(const QString &name, std::function<void()> command) {
  QAction *a = action(name);
  if (!a)
    return;
  a->setEnabled(true);
  QObject::connect(a, &QAction::triggered, a, [a, command = std::move(command)] {
    // Qt has already flipped the mark when triggered arrives. A checked item arrives unchecked, is
    // set back to checked here, and the command then reads true from checked(). Setting the mark
    // emits toggled, not triggered, so this does not call itself again.
    if (a->isCheckable())
      a->setChecked(!a->isChecked());
    command();
  });
}

// An unknown name and an item without a mark both give false.
bool MenuSet::checked(const QString &name) const {
  QAction *a = action(name);
  return a && a->isChecked();
}

// Also turns a plain item into a checkable one. The handler made in bind tests isCheckable at each
// trigger, so it follows such a change.
void MenuSet::setChecked(const QString &name, bool on) {
  if (QAction *a = action(name)) {
    a->setCheckable(true);
    a->setChecked(on);
  }
}

void MenuSet::setEnabled(const QString &name, bool on) {
  if (QAction *a = action(name))
    a->setEnabled(on);
}
