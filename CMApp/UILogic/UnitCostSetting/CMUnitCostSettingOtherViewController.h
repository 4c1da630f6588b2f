// The other-cost tab: one row per other cost (item name, unit cost, added up or not). For now it
// lists the items and commits them; it holds no error and nothing to warn about.
#pragma once

#include "CMUnitCostSettingOtherViewModel.h"
#include "CMUnitCostSettingViewController.h"

class CMUnitCostSettingOtherViewController : public CMUnitCostSettingViewController {
  Q_OBJECT
 public:
  static constexpr const char* kItemColumn = "item";
  static constexpr const char* kUnitCostColumn = "unitCost";

  // `model` is the window's other-cost data (not owned).
  CMUnitCostSettingOtherViewController(CMUnitCostSettingOtherViewModel& model, IUnitCostFacade& facade,
                                       QObject* parent = nullptr);

  CMUnitCostSettingOtherViewModel& model() override { return *m_model; }
  const CMUnitCostSettingOtherViewModel& model() const override { return *m_model; }
  void setContent() override;

  void updateOther();
  void importOther();
  bool isErrorOther(int* row, QString* message);
  bool isWarningOther(QString* message);

 protected:
  int64_t rowId(int sourceRow) const override;

 private:
  CMUnitCostSettingOtherViewModel* m_model;
  QList<CMUnitCostSettingOtherModel> m_rows;
};
