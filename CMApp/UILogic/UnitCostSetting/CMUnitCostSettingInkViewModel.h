// The ink tab's data: one row per ink colour of the printers being edited, from the merged ink
// rows of the working copy; typed values go straight to those rows.
#pragma once

#include <QList>
#include <QString>

#include "CMUnitCostSettingInkModel.h"
#include "CMUnitCostSettingViewModel.h"

class IConfig;

class CMUnitCostSettingInkViewModel : public CMUnitCostSettingViewModel {
 public:
  // Edit types handed to the merged rows with a typed text.
  static constexpr int kCapacityEdit = 2, kUnitCostEdit = 3;

  CMUnitCostSettingInkViewModel(IUnitCostFacade& facade, const IConfig& config);

  const QList<CMUnitCostSettingInkModel>& content() const { return m_contentList; }
  const QString& applyAllInkButtonTitle() const { return m_applyAllInkButtonTitle; }
  const QString& nameTableColumnTitle() const { return m_nameTableColumnTitle; }
  const QString& capacityTableColumnTitle() const { return m_capacityTableColumnTitle; }
  const QString& unitCostTableColumnTitle() const { return m_unitCostTableColumnTitle; }

  void resetAndCollectData(bool collect) override;
  bool loadInk();
  void printerInfoFetched();
  // A null text changes nothing.
  void updateInkDispDataByEdit(int64_t listID, int type, const QString& text);
  void commit() override;

 private:
  QList<CMUnitCostSettingInkModel> m_contentList;
  QString m_applyAllInkButtonTitle, m_nameTableColumnTitle, m_capacityTableColumnTitle, m_unitCostTableColumnTitle;
};
