#pragma once
// The toolbar (tbToolBar): the 15 positions of app/toolbar.h, keyed buttons with the program's
// own pictures and separators. Each button's action is named by its key; Bold, Italic and Underline
// show pressed or raised.

#include <QToolBar>

class QAction;

class ToolbarWidget : public QToolBar {
  Q_OBJECT
public:
  explicit ToolbarWidget(QWidget *parent);
  // The button at a position (1..15), nullptr for a separator.
  QAction *button(int position) const;
  // The button with a key ("New", "Bold" ...).
  QAction *key(const QString &key) const;

private:
  QAction *buttons_[16] = {};
};
