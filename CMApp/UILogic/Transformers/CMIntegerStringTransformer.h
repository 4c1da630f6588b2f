// An integer as its own text, and the integer at the start of a text back ("12abc" gives 12,
// a text without one 0).
#pragma once

#include "CMValueTransformer.h"

class CMIntegerStringTransformer : public CMValueTransformer {
 public:
  bool allowsReverseTransformation() const override { return true; }
  // A text passes unchanged; a number as its shortest text.
  QVariant transformedValue(const QVariant& value) const override;
  // Leading blanks and a sign are read; a number past the 64-bit range stops at its limit.
  QVariant reverseTransformedValue(const QVariant& value) const override;
};
