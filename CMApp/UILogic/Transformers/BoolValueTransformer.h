// A row's scheduled acquisition as the on or off text, and back.
#pragma once

#include "CMValueTransformer.h"

class BoolValueTransformer final : public CMValueTransformer {
 public:
  bool allowsReverseTransformation() const override { return true; }
  QVariant transformedValue(const QVariant& value) const override;
  QVariant reverseTransformedValue(const QVariant& value) const override;
};
