/*
 * Keeps a copy of the other-cost rows that the facade holds. An edit, a removal or a sheet result
 * goes to the facade first, then loadOther replaces the whole copy, so a reference into content()
 * must not be kept across such a call. These edits leave isChange as it is; setting it is up to
 * the caller, while resetAndCollectData and commit clear it.
 */
#include "CMUnitCostSettingOtherViewModel.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "IUnitCostFacade.h"

CMUnitCostSettingOtherViewModel::CMUnitCostSettingOtherViewModel(IUnitCostFacade& facade, const IConfig& config)
    : CMUnitCostSettingViewModel(facade),
      m_itemNameColumnTitle(CMLocalizedString(CMUnitCostSettingOtherItemColumnKey)),
      m_unitCostColumnTitle(CMLocalizedStringWithCurrencyUnit(CMUnitPriceKey, config)),
      m_isRecodeColumnTitle(CMLocalizedString(CMSpecifiedUnitCostWindowAddUpKey)),
      m_addButtonTitle(CMLocalizedString(CMUnitCostSettingOtherViewAddKey)),
      m_editButtonTitle(CMLocalizedString(CMUnitCostSettingOtherViewEditKey)),
      m_removeButtonTitle(CMLocalizedString(CMUnitCostSettingOtherViewRemoveKey)),
      m_recordTypeYesTitle(CMLocalizedString(CMSpecifiedUnitCostWindowYesKey)),
      m_recordTypeNoTitle(CMLocalizedString(CMSpecifiedUnitCostWindowNoKey)) {
  m_label = CMLocalizedString(CMUnitCostSettingWindowOtherKey);
}

CMUnitCostSettingOtherModel CMUnitCostSettingOtherViewModel::createOtherModel() {
  CMUnitCostSettingOtherModel row;
  row.setRecordType(1);
  return row;
}

void CMUnitCostSettingOtherViewModel::resetAndCollectData(bool collect) {
  // The printer list must be set before a collect, since it names the printers the facade collects
  // from.
  if (collect) m_facade.collectOtherCostSettingDataListWithPrinters(printerList());
  loadOther();
  setIsChange(false);
}

bool CMUnitCostSettingOtherViewModel::loadOther() {
  m_contentList = m_facade.getOtherCostSettingDataList();
  return true;
}

// The row is found by its list id, not by its position. It may be an element of content(), because
// it is read before loadOther replaces the list.
void CMUnitCostSettingOtherViewModel::removeOtherCost(const CMUnitCostSettingOtherModel& row) {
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

// The facade's update step comes before its commit step, which gets the identifiers in printer
// list order.
void CMUnitCostSettingOtherViewModel::commit() {
  const QStringList ids = printerIds();
  m_facade.UpdateEtcSettingDataEveryPrinter();
  m_facade.CommitEtcCostSetting(ids);
  setIsChange(false);
}
