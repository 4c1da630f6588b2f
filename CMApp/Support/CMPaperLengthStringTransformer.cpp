/*
 * Converts paper lengths both ways through the shared cost manager facade, the length type picking
 * the width or the height call. Null and invalid values return before the facade is asked for.
 */
#include "CMPaperLengthStringTransformer.h"

#include "CMCostCalculateManager.h"

QVariant CMPaperLengthStringTransformer::transformedValue(const QVariant& number) const {
  if (!number.isValid() || number.isNull()) return {};
  const CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  if (m_lengthType == 1) return facade->createPaperWidthFromInternalPaperWidth(number.toDouble());
  if (m_lengthType == 2) return facade->createPaperHeightFromInternalPaperHeight(number.toDouble());
  return QString("");
}

QVariant CMPaperLengthStringTransformer::reverseTransformedValue(const QVariant& text) const {
  if (!text.isValid() || text.isNull()) return {};
  const CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  if (m_lengthType == 1) return facade->calcInternalPaperWidth(text.toString());
  if (m_lengthType == 2) return facade->calcInternalPaperHeight(text.toString());
  // A double, so that the reverse direction still gives a number where the forward one gives a
  // text.
  return 0.0;
}
