// The other-cost tab's data: one row per other cost of the printers being edited, from the merged
// other-cost rows of the working copy.
#pragma once

#include <QList>

#include "CMUnitCostSettingOtherModel.h"
#include "CMUnitCostSettingViewModel.h"

class IConfig;

class CMUnitCostSettingOtherViewModel : public CMUnitCostSettingViewModel {
 public:
  CMUnitCostSettingOtherViewModel(IUnitCostFacade& facade, const IConfig& config);

  const QList<CMUnitCostSettingOtherModel>& content() const { return m_contentList; }

  void resetAndCollectData(bool collect) override;
  bool loadOther();
  void commit() override;

 protected:
  QList<CMUnitCostSettingOtherModel> m_contentList;
};
