/*
 * Turns the table kToolbar into toolbar actions: an entry with an empty key becomes a separator,
 * and the others become disabled actions stored by position. Callers fetch an action by position
 * or key and enable it once it has a command.
 */
#include "ui/toolbar_widget.h"

#include <QAction>

#include "app/toolbar.h"
#include "ui/tool_icons.h"

ToolbarWidget::ToolbarWidget(QWidget *parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("tbToolBar"));
  setWindowTitle(QStringLiteral("Toolbar"));
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(24, 24));
  for (const tessaly::ToolbarButton &b : tessaly::kToolbar) {
    if (b.Key.empty()) {
      addSeparator();
      continue;
    }
    const QString key = QString::fromLatin1(b.Key.data(), static_cast<qsizetype>(b.Key.size()));
    const QString tip = QString::fromLatin1(b.Tooltip.data(), static_cast<qsizetype>(b.Tooltip.size()));
    QAction *a = addAction(toolIcon(key.toLower()), tip);
    a->setObjectName(key);
    a->setToolTip(tip);
    a->setCheckable(b.Toggle);
    a->setEnabled(false); // until the window gives it a command
    buttons_[b.Position] = a;
    // The tool button Qt makes for the action carries its accessible name.
    if (QWidget *w = widgetForAction(a)) {
      w->setAccessibleName(tip);
    }
  }
}

QAction *ToolbarWidget::button(int position) const {
  // The range check keeps the index inside the 16-slot array, so 0 and 16 give null. A separator's
  // slot was not filled and gives null as well.
  return position >= 1 && position <= 15 ? buttons_[position] : nullptr;
}

QAction *ToolbarWidget::key(const QString &key) const {
  // Empty slots are skipped before the name is read; the comparison is case-sensitive.
  for (QAction *a : buttons_)
    if (a && a->objectName() == key)
      return a;
  return nullptr;
}
