/*
 * Builds the sheet's titles once at construction, with the mode choosing the text of the OK
 * button, and on commit writes the edited fields into its own copy of the row. The edited fields
 * start out empty and are filled from outside, so they must be loaded before commit.
 */
#include "CMUnitCostSettingOtherAddWindowModel.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IUnitCostFacade.h"

CMUnitCostSettingOtherAddWindowModel::CMUnitCostSettingOtherAddWindowModel(
    const CMUnitCostSettingOtherModel& otherModel, int mode, const IConfig& config)
    : itemTitle(CMLocalizedString(CMUnitCostSettingOtherAddWindowItemKey)),
      unitCostTitle(CMLocalizedStringWithCurrencyUnit(CMUnitCostSettingOtherAddWindowUnitCostKey, config)),
      recodeTitle(CMLocalizedString(CMUnitCostSettingOtherAddWindowRecodeKey)),
      recordTypeYesTitle(CMLocalizedString(CMSpecifiedUnitCostWindowYesKey)),
      recordTypeNoTitle(CMLocalizedString(CMSpecifiedUnitCostWindowNoKey)),
      cancelButtonTitle(CMLocalizedString(CMUnitCostSettingOtherAddWindowCancelKey)),
      okButtonTitle(CMLocalizedString(mode == Add ? CMUnitCostSettingOtherAddWindowAddKey
                                                  : CMUnitCostSettingOtherAddWindowEditKey)),
      m_otherModel(otherModel),
      m_mode(mode) {}

void CMUnitCostSettingOtherAddWindowModel::commit(IUnitCostFacade& facade) {
  m_otherModel.setItem(addItem);
  // Going through the internal cost leaves the row with the facade's own form of the amount, not
  // the characters typed.
  m_otherModel.setUnitCost(facade.createCostFromInternalCost(facade.calcInternalCost(addUnitCost)));
  m_otherModel.setRecordType(addRecodeType);
}
