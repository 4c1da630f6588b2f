// A sort comparison that calls every pair equal, so a stable sort keeps the rows' order.
#pragma once

#include <QVariant>

namespace NumberExtends {

// Always 0, the ordered-same result.
inline int compareAlwaysSame(const QVariant&, const QVariant&) { return 0; }

}  // namespace NumberExtends
