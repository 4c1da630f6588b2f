// The other-cost tab's view model: the printers being edited, the tab's rows as the facade's
// merged other-cost rows give them, whether the tab has changed, and the tab's texts. Every
// change goes to the merged rows at once and the rows are read again; nothing reaches a printer
// before commit.
#pragma once

#include <QList>
#include <QString>

#include "CMPrinter.h"
#include "CMUnitCostSettingOtherModel.h"

class IConfig;
class IOtherCostFacade;

class CMUnitCostSettingOtherViewModel {
 public:
  CMUnitCostSettingOtherViewModel(IOtherCostFacade& facade, const IConfig& config, const QList<CMPrinter>& printers);

  // A new row for the add sheet: no name, no cost, added up.
  static CMUnitCostSettingOtherModel createOtherModel();

  // The rows again from the merged rows.
  void loadOther();
  // collect: the merged rows rebuilt from the printers' stored costs first. Clears isChange.
  void resetAndCollectData(bool collect);
  void removeOtherCost(const CMUnitCostSettingOtherModel& row);
  void updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel& row);
  void updateEtcEditResult(const CMUnitCostSettingOtherModel& row);
  // Nothing without a text (a null one); an empty text clears the cell.
  void updateEtcDispDataByEdit(uint64_t listId, int type, const QString& editRslt);
  // The printers' changed items to the core. Clears isChange.
  void commit();

  const QList<CMUnitCostSettingOtherModel>& content() const { return m_contentList; }
  const QList<CMPrinter>& printerList() const { return m_printerList; }
  void setPrinterList(const QList<CMPrinter>& printers) { m_printerList = printers; }
  bool isChange() const { return m_isChange; }
  void setIsChange(bool isChange) { m_isChange = isChange; }

  QString label, itemNameColumnTitle, unitCostColumnTitle, isRecodeColumnTitle, addButtonTitle, editButtonTitle,
      removeButtonTitle, recordTypeYesTitle, recordTypeNoTitle;

 private:
  IOtherCostFacade& m_facade;
  QList<CMPrinter> m_printerList;
  QList<CMUnitCostSettingOtherModel> m_contentList;
  bool m_isChange = false;
};
