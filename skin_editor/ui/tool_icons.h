#pragma once
// The program's own button pictures: SVG drawings in the resource (":/tessaly/tools/NAME.svg"),
// rendered for normal and double-density screens.

#include <QIcon>
#include <QString>

// The icon of one drawing, e.g. toolIcon("pencil"); an empty icon when the drawing is missing.
QIcon toolIcon(const QString &name);
