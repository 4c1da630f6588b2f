// A number text with "." shown with the configured decimal mark, and back.
#pragma once

#include "CMValueTransformer.h"

class CMDecimalSeparatorTransformer : public CMValueTransformer {
 public:
  bool allowsReverseTransformation() const override { return true; }
  QVariant transformedValue(const QVariant& value) const override;
  QVariant reverseTransformedValue(const QVariant& value) const override;
};
