#include "ui/panel_placement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace {

// Clamps one side of a panel into [low, high]: the size first (never below its minimum unless the
// area itself is smaller), then the position.
void fitAxis(int &pos, int &size, int minimum, int low, int high) {
  const int room = high - low;
  size = std::min(size, std::max(minimum, room));
  size = std::min(size, room);
  pos = std::clamp(pos, low, std::max(low, high - size));
}

} // namespace

QRect PlacePanel(QRect panel, QSize minimum, QRect area, QRect keepClear) {
  int x = panel.x(), y = panel.y(), w = panel.width(), h = panel.height();
  const int areaRight = area.x() + area.width(), areaBottom = area.y() + area.height();
  fitAxis(x, w, minimum.width(), area.x(), areaRight);
  fitAxis(y, h, minimum.height(), area.y(), areaBottom);
  QRect placed(x, y, w, h);
  if (keepClear.isEmpty() || !placed.intersects(keepClear))
    return placed;

  // The nearest place beside the middle: left of it, right of it, above it or below it.
  const int clearRight = keepClear.x() + keepClear.width(), clearBottom = keepClear.y() + keepClear.height();
  const std::array<QPoint, 4> candidates = {QPoint(keepClear.x() - w, y), QPoint(clearRight, y),
                                            QPoint(x, keepClear.y() - h), QPoint(x, clearBottom)};
  std::optional<QRect> best;
  int bestDistance = 0;
  for (const QPoint &c : candidates) {
    const QRect r(c, QSize(w, h));
    if (r.x() < area.x() || r.y() < area.y() || r.x() + w > areaRight || r.y() + h > areaBottom)
      continue;
    const int distance = std::abs(r.x() - x) + std::abs(r.y() - y);
    if (!best || distance < bestDistance) {
      best = r;
      bestDistance = distance;
    }
  }
  if (best)
    return *best;

  // No room beside it at this size: shrink towards the side the panel lies on, along the axis
  // that loses the least, as far as its minimum allows.
  const QPoint centre = keepClear.center(), middle = placed.center();
  const int widthLeft = middle.x() <= centre.x() ? keepClear.x() - x : areaRight - clearRight;
  const int heightLeft = middle.y() <= centre.y() ? keepClear.y() - y : areaBottom - clearBottom;
  const bool widthFits = widthLeft >= minimum.width() && widthLeft > 0;
  const bool heightFits = heightLeft >= minimum.height() && heightLeft > 0;
  const bool byWidth = widthFits && (!heightFits || (w - widthLeft) * h <= (h - heightLeft) * w);
  if (byWidth) {
    w = widthLeft;
    if (middle.x() > centre.x())
      x = clearRight;
  } else if (heightFits) {
    h = heightLeft;
    if (middle.y() > centre.y())
      y = clearBottom;
  }
  return QRect(x, y, w, h);
}

QRect CanvasCentreZone(QSize canvas, QRect area) {
  if (area.isEmpty())
    return QRect();
  const QSize visible = canvas.expandedTo(QSize(0, 0)).boundedTo(area.size());
  const int halfW = std::max(16, visible.width() / 8), halfH = std::max(16, visible.height() / 8);
  const QPoint centre = area.center();
  return QRect(centre.x() - halfW, centre.y() - halfH, 2 * halfW, 2 * halfH);
}
