#include "ui/tool_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The drawings live in the window's static library, whose resource registration the linker would
// otherwise drop: it is made once, by hand, before the first drawing is read.
static void registerDrawings() { Q_INIT_RESOURCE(icons); }

QIcon toolIcon(const QString &name) {
  static const bool registered = (registerDrawings(), true);
  (void)registered;
  QSvgRenderer svg(QStringLiteral(":/tessaly/tools/%1.svg").arg(name));
  QIcon icon;
  if (!svg.isValid())
    return icon;
  // Each size drawn from the vector picture, so the icon stays sharp at 1x and 2x.
  for (const int side : {16, 24, 32, 48}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter);
    icon.addPixmap(pixmap);
  }
  return icon;
}
