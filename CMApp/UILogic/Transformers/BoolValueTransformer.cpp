/*
 * Shows a truth value as localized text and reads it back by comparing with the on text, so any
 * other text is false.
 */
#include "BoolValueTransformer.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"

QVariant BoolValueTransformer::transformedValue(const QVariant& value) const {
  // An invalid value shows as off, not as null.
  const bool on = value.isValid() && value.toBool();
  return CMLocalizedString(on ? CMPrinterManagementWindowOnKey : CMPrinterManagementWindowOffKey);
}

QVariant BoolValueTransformer::reverseTransformedValue(const QVariant& value) const {
  return value.toString() == CMLocalizedString(CMPrinterManagementWindowOnKey);
}
