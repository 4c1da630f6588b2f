/*
 * Chooses a localized paper name by number and gives null for everything it does not know.
 */
#include "CMPaperSizeTypeStringTransformer.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"

QVariant CMPaperSizeTypeStringTransformer::transformedValue(const QVariant& value) const {
  if (value.isNull()) return {};
  bool ok = false;
  const qlonglong kind = value.toLongLong(&ok);
  // toLongLong returns 0 on failure, which would otherwise show as kind 0.
  if (!ok) return {};
  switch (kind) {
    case 0: return CMLocalizedString(CMUnitCostSettingMediaAddWindowGeneralPaperKey);
    case 1: return CMLocalizedString(CMUnitCostSettingMediaAddWindowRollPaperKey);
    case 2: return CMLocalizedString(CMUnitCostSettingMediaAddWindowCutPaperKey);
    default: return {};
  }
}
