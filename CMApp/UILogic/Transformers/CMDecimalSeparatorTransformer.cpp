/*
 * Passes values as text to the StringExtends conversions in both directions; null returns early,
 * before toString() could make it an empty text.
 */
#include "CMDecimalSeparatorTransformer.h"

#include "StringExtends.h"

QVariant CMDecimalSeparatorTransformer::transformedValue(const QVariant& value) const {
  if (value.isNull()) return {};
  return StringExtends::convertDecimalSeparator(value.toString());
}

QVariant CMDecimalSeparatorTransformer::reverseTransformedValue(const QVariant& value) const {
  if (value.isNull()) return {};
  return StringExtends::revertDecimalSeparator(value.toString());
}
