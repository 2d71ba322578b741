#pragma once
// The main window's menu bar and the canvas's pop-up menu, built from one table.
// Every item carries its control name as object name. An item starts disabled; it is enabled
// when the window gives it a command (MenuSet::bind), so items whose command is not built yet
// stay visible but greyed out.

#include <QHash>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class MenuSet {
public:
  // Fills bar with the menus and creates the pop-up menu "Pop" as a child of owner.
  MenuSet(QMenuBar *bar, QWidget *owner);

  QMenu *popup() const { return popup_; }
  QAction *action(const QString &name) const { return actions_.value(name, nullptr); }

  // Gives the item its command and enables it. For a checkable item Qt's own toggle is undone
  // before the command runs, so the command sees (and alone changes) the mark as it was.
  void bind(const QString &name, std::function<void()> command);

  bool checked(const QString &name) const;
  void setChecked(const QString &name, bool on);
  void setEnabled(const QString &name, bool on);
  // Names of every item of the bar and the pop-up, in menu order.
  const QStringList &names() const { return order_; }

private:
  QMenu *popup_ = nullptr;
  QHash<QString, QAction *> actions_;
  QStringList order_;
  friend struct MenuBuilder;
};
