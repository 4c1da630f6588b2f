// The other-cost tab's data: one row per other cost of the printers being edited, from the
// merged other-cost rows of the working copy, and the tab's texts. Every change goes to the
// merged rows at once and the rows are read again; nothing reaches a printer before commit.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>

#include "CMUnitCostSettingOtherModel.h"
#include "CMUnitCostSettingViewModel.h"

class IConfig;

class CMUnitCostSettingOtherViewModel : public CMUnitCostSettingViewModel {
 public:
  CMUnitCostSettingOtherViewModel(IUnitCostFacade& facade, const IConfig& config);

  // A new row for the add sheet: no name, no cost, added up.
  static CMUnitCostSettingOtherModel createOtherModel();

  const QList<CMUnitCostSettingOtherModel>& content() const { return m_contentList; }

  void resetAndCollectData(bool collect) override;
  // The rows again from the merged rows.
  bool loadOther();
  void removeOtherCost(const CMUnitCostSettingOtherModel& row);
  void updateEtcDispDataByChildDlg(const CMUnitCostSettingOtherModel& row);
  void updateEtcEditResult(const CMUnitCostSettingOtherModel& row);
  // Nothing without a text (a null one); an empty text clears the cell.
  void updateEtcDispDataByEdit(uint64_t listId, int type, const QString& editRslt);
  void commit() override;

  const QString& itemNameColumnTitle() const { return m_itemNameColumnTitle; }
  const QString& unitCostColumnTitle() const { return m_unitCostColumnTitle; }
  const QString& isRecodeColumnTitle() const { return m_isRecodeColumnTitle; }
  const QString& addButtonTitle() const { return m_addButtonTitle; }
  const QString& editButtonTitle() const { return m_editButtonTitle; }
  const QString& removeButtonTitle() const { return m_removeButtonTitle; }
  const QString& recordTypeYesTitle() const { return m_recordTypeYesTitle; }
  const QString& recordTypeNoTitle() const { return m_recordTypeNoTitle; }

 protected:
  QList<CMUnitCostSettingOtherModel> m_contentList;

 private:
  QString m_itemNameColumnTitle, m_unitCostColumnTitle, m_isRecodeColumnTitle, m_addButtonTitle, m_editButtonTitle,
      m_removeButtonTitle, m_recordTypeYesTitle, m_recordTypeNoTitle;
};
