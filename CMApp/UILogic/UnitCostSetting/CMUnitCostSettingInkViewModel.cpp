/*
 * Keeps a snapshot of the facade's merged ink rows for the ink tab and passes edits and commits
 * on. The facade holds the real values, so each edit, printer refresh or reset ends in loadInk(),
 * which replaces the whole snapshot.
 */
#include "CMUnitCostSettingInkViewModel.h"

#include "CMLocalizeDefine.h"
#include "CMLocalizedString.h"
#include "CheckedFormat.h"
#include "IUnitCostFacade.h"

CMUnitCostSettingInkViewModel::CMUnitCostSettingInkViewModel(IUnitCostFacade& facade, const IConfig& config)
    : CMUnitCostSettingViewModel(facade),
      m_applyAllInkButtonTitle(CMLocalizedString(CMUnitCostSettingInkViewApplyAllKey)),
      m_nameTableColumnTitle(CMLocalizedString(CMUnitCostSettingWindowInkColorKey)),
      m_capacityTableColumnTitle(QString::fromStdString(
          FormatOrLog(CMLocalizedString(CMUnitCostSettingWindowInkAmountKey).toStdString(),
                      {CMLocalizedString(CMMilliliterKey).toStdString()}, CMUnitCostSettingWindowInkAmountKey))),
      m_unitCostTableColumnTitle(CMLocalizedStringWithCurrencyUnit(CMUnitPriceKey, config)) {
  m_label = CMLocalizedString(CMUnitCostSettingWindowInkKey);
}

// With false the printers are not collected again; the header and rows are still renewed, and the
// change mark is dropped in both cases.
void CMUnitCostSettingInkViewModel::resetAndCollectData(bool collect) {
  if (collect) m_facade.collectInkCostSettingDataListWithPrinters(printerList());
  m_facade.collectInkCostSettingDataHeader();
  loadInk();
  setIsChange(false);
}

bool CMUnitCostSettingInkViewModel::loadInk() {
  m_contentList = m_facade.fetchInkCostSettingDataList();
  return true;
}

void CMUnitCostSettingInkViewModel::printerInfoFetched() {
  m_facade.UpdateIncTabList(printerIds());
  loadInk();
}

void CMUnitCostSettingInkViewModel::updateInkDispDataByEdit(int64_t listID, int type, const QString& text) {
  // Null and empty differ here: an empty text is passed on as a typed value.
  if (text.isNull()) return;
  m_facade.updateInkDispDataByEdit(static_cast<int>(listID), type, text);
  loadInk();
}

void CMUnitCostSettingInkViewModel::commit() {
  const QStringList ids = printerIds();
  // The merged rows are spread to the printers before the commit, so that the commit for these ids
  // works on the edited values.
  m_facade.UpdateInkSettingDataEveryPrinter();
  m_facade.CommitInkCostSetting(ids);
  setIsChange(false);
}
