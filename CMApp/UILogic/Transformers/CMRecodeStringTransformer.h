// The add-up choice of a unit cost: 1 as the localized yes, 2 as no, anything else as ""; the two
// texts back as 1 and 2, any other text as 0.
#pragma once

#include "CMValueTransformer.h"

class CMRecodeStringTransformer : public CMValueTransformer {
 public:
  bool allowsReverseTransformation() const override { return true; }
  QVariant transformedValue(const QVariant& value) const override;
  QVariant reverseTransformedValue(const QVariant& value) const override;
};
