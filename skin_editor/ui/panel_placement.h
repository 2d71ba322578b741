#pragma once
// Where the window puts a floating panel: wholly inside the client area (shrunk to it where it is
// larger; a panel that may shrink scrolls its contents), and, when the program places it, beside
// the canvas's centre rather than over it, so that a click on the middle of the canvas reaches the
// canvas.

#include <QRect>
#include <QSize>

// panel: where the panel would go; minimum: the smallest size it can take; area: the client area;
// keepClear: the middle of the canvas (an empty rectangle when nothing needs to stay clear).
// The panel keeps its place where it can; otherwise it takes the nearest place that keeps it clear
// and on screen, and where there is none it shrinks (never below minimum) to the side it lies on.
QRect PlacePanel(QRect panel, QSize minimum, QRect area, QRect keepClear);

// The middle of the canvas that panels keep clear of. The editor centres the canvas in the client
// area (on opening a skin and when the window changes size), so this is the middle of the area: an
// eighth of the canvas's visible size (its size, at most the area's) on each side, at least 16
// pixels.
QRect CanvasCentreZone(QSize canvas, QRect area);
