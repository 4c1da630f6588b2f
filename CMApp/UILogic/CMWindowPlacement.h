// Where a window opens over another: centred on it, moved back inside the screen's free area.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner of a window of `size` centred over `parent`, kept inside `screen` (its
// top-left corner inside first when it is larger than the screen). An empty screen keeps none.
QPoint CMCenteredOver(const QRect& parent, const QSize& size, const QRect& screen);
