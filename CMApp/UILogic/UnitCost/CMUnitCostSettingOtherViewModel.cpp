/*
 * Turns the tab's edits into facade calls and keeps a local copy of the merged rows for display.
 * The row edits share one path: hand the change to the facade, then call loadOther, so
 * m_contentList shows what the facade made of the edit and not what the caller sent. They leave
 * m_isChange alone; the caller raises it through setIsChange, and resetAndCollectData and commit
 * lower it.
 */
#include "CMUnitCostSettingOtherViewModel.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IOtherCostFacade.h"

CMUnitCostSettingOtherViewModel::CMUnitCostSettingOtherViewModel(IOtherCostFacade& facade, const IConfig& config,
                                                                 const QList<CMPrinter>& printers)
    : label(CMLocalizedString(CMUnitCostSettingOtherViewLabelKey)),
      itemNameColumnTitle(CMLocalizedString(CMItemKey)),
      unitCostColumnTitle(CMLocalizedStringWithCurrencyUnit(CMUnitPriceKey, config)),
      isRecodeColumnTitle(CMLocalizedString(CMSpecifiedUnitCostWindowAddUpKey)),
      addButtonTitle(CMLocalizedString(CMUnitCostSettingOtherViewAddKey)),
      editButtonTitle(CMLocalizedString(CMUnitCostSettingOtherViewEditKey)),
      removeButtonTitle(CMLocalizedString(CMUnitCostSettingOtherViewRemoveKey)),
      recordTypeYesTitle(CMLocalizedString(CMSpecifiedUnitCostWindowYesKey)),
      recordTypeNoTitle(CMLocalizedString(CMSpecifiedUnitCostWindowNoKey)),
      m_facade(facade),
      m_printerList(printers) {}

CMUnitCostSettingOtherModel CMUnitCostSettingOtherViewModel::createOtherModel() {
  CMUnitCostSettingOtherModel row;
  row.setRecordType(1);
  return row;
}

void CMUnitCostSettingOtherViewModel::loadOther() { m_contentList = m_facade.getOtherCostSettingDataList(); }

void CMUnitCostSettingOtherViewModel::resetAndCollectData(bool collect) {
  // The rebuild has to come before loadOther, which would otherwise read the old merged rows.
  // Without collect, edits already merged stay in them.
  if (collect) m_facade.collectOtherCostSettingDataListWithPrinters(m_printerList);
  loadOther();
  m_isChange = false;
}

void CMUnitCostSettingOtherViewModel::removeOtherCost(const CMUnitCostSettingOtherModel& row) {
  // The facade takes int ids while the row's are wider, so a list id has to fit an int.
  m_facade.deleteEtcDispData(static_cast<int>(row.listId()));
  loadOther();
}

void CMUnitCostSettingOtherViewModel::updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel& row) {
  m_facade.updateEtcDispDataByChildDlg(&row);
  loadOther();
}

void CMUnitCostSettingOtherViewModel::updateEtcEditResult(const CMUnitCostSettingOtherModel& row) {
  m_facade.updateEtcEditResult(&row);
  loadOther();
}

void CMUnitCostSettingOtherViewModel::updateEtcDispDataByEdit(uint64_t listId, int type, const QString& editRslt) {
  if (editRslt.isNull()) return;  // a cleared cell is an empty text, and is passed on
  m_facade.updateEtcDispDataByEdit(static_cast<int>(listId), type, editRslt);
  loadOther();
}

void CMUnitCostSettingOtherViewModel::commit() {
  // The update comes first, since the commit is given only the printers and no rows: the edits
  // have to be in their settings by then.
  m_facade.UpdateEtcSettingDataEveryPrinter();
  m_facade.CommitEtcCostSetting(m_printerList);
  m_isChange = false;
}
