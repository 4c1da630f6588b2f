// A number shown with a decimal pattern such as "##0.000" (at least the pattern's integer digits,
// exactly its decimals, no grouping), cut toward zero. The digits are those of the number's
// shortest round-trip decimal text, so 1.005 shows as 1.005 (the binary double lies just below
// it); they and the point are always the C locale's: the configured mark is applied by the
// "DecimalSeparator" transformer.
#pragma once

#include <cstdint>

#include "CMValueTransformer.h"

class CMDoubleStringTransformer : public CMValueTransformer {
 public:
  // `divisor` 0 is taken as 1.
  CMDoubleStringTransformer(const QString& pattern, int64_t divisor);

  bool allowsReverseTransformation() const override { return true; }
  // A text passes unchanged; a number (divided by the divisor) as its pattern text; null for
  // anything else and for a number that is not finite.
  QVariant transformedValue(const QVariant& value) const override;
  // The text read as a plain decimal ("-12.5"), as a double; 0 for text that does not read.
  QVariant reverseTransformedValue(const QVariant& value) const override;

  int64_t divisor() const { return m_divisor; }

 private:
  int64_t m_divisor;
  int m_minimumIntegerDigits = 1;
  int m_minimumFractionDigits = 0;
  int m_maximumFractionDigits = 0;
};
