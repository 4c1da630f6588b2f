// A paper kind (0 any, 1 roll, 2 cut sheet) as its localized name; no reverse direction.
#pragma once

#include "CMValueTransformer.h"

class CMPaperSizeTypeStringTransformer : public CMValueTransformer {
 public:
  bool allowsReverseTransformation() const override { return false; }
  // Null for any other value.
  QVariant transformedValue(const QVariant& value) const override;
};
