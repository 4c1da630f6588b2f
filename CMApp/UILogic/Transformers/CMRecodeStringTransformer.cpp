/*
 * Translates between the codes 1 and 2 and two localized texts; both directions must use the same
 * keys or a shown text would not read back.
 */
#include "CMRecodeStringTransformer.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"

QVariant CMRecodeStringTransformer::transformedValue(const QVariant& value) const {
  if (value.isNull()) return {};
  bool ok = false;
  const qlonglong code = value.toLongLong(&ok);
  if (ok && code == 1) return CMLocalizedString(CMSpecifiedUnitCostWindowYesKey);
  if (ok && code == 2) return CMLocalizedString(CMSpecifiedUnitCostWindowNoKey);
  return QString("");
}

QVariant CMRecodeStringTransformer::reverseTransformedValue(const QVariant& value) const {
  if (value.isNull()) return {};
  const QString text = value.toString();
  // The comparison is exact, so different case or added blanks give 0.
  if (text == CMLocalizedString(CMSpecifiedUnitCostWindowYesKey)) return qlonglong{1};
  if (text == CMLocalizedString(CMSpecifiedUnitCostWindowNoKey)) return qlonglong{2};
  return qlonglong{0};
}
