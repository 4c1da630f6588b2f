/*
 * Centres the window, then clamps each axis.
 */
#include "CMWindowPlacement.h"

#include <algorithm>

QPoint CMCenteredOver(const QRect& parent, const QSize& size, const QRect& screen) {
  QPoint at = parent.center() - QPoint(size.width() / 2, size.height() / 2);
  if (screen.isEmpty()) return at;
  // QRect::right() is left + width - 1, hence the + 1; max comes last so that the left edge wins.
  at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
  at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
  return at;
}
