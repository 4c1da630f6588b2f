/*
 * Holds the state shared by the unit-cost tabs. The description is filled here, while m_label is
 * left to the derived class.
 */
#include "CMUnitCostSettingViewModel.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"

CMUnitCostSettingViewModel::CMUnitCostSettingViewModel(IUnitCostFacade& facade)
    : m_facade(facade), m_description(CMLocalizedString(CMUnitCostSettingWindowListKey)) {}

QStringList CMUnitCostSettingViewModel::printerIds() const {
  QStringList ids;
  for (const CMPrinter& printer : m_printerList) ids << printer.identifier();
  return ids;
}
