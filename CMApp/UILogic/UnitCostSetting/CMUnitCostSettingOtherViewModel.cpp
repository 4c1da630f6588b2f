#include "CMUnitCostSettingOtherViewModel.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IUnitCostFacade.h"

CMUnitCostSettingOtherViewModel::CMUnitCostSettingOtherViewModel(IUnitCostFacade& facade, const IConfig&)
    : CMUnitCostSettingViewModel(facade) {
  m_label = CMLocalizedString(CMUnitCostSettingWindowOtherKey);
}

void CMUnitCostSettingOtherViewModel::resetAndCollectData(bool collect) {
  if (collect) m_facade.collectOtherCostSettingDataListWithPrinters(printerList());
  loadOther();
  setIsChange(false);
}

bool CMUnitCostSettingOtherViewModel::loadOther() {
  m_contentList = m_facade.getOtherCostSettingDataList();
  return true;
}

void CMUnitCostSettingOtherViewModel::commit() {
  const QStringList ids = printerIds();
  m_facade.UpdateEtcSettingDataEveryPrinter();
  m_facade.CommitEtcCostSetting(ids);
  setIsChange(false);
}
