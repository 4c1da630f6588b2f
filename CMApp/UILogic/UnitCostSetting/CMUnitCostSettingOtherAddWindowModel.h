// The other-cost sheet's view model: the row being added or edited (a copy: the tab applies it
// when the sheet ends with OK), the typed texts and the sheet's titles.
#pragma once

#include <QString>

#include "CMUnitCostSettingOtherModel.h"

class IConfig;
class IUnitCostFacade;

class CMUnitCostSettingOtherAddWindowModel {
 public:
  enum Mode { Add = 0, Edit = 1 };
  CMUnitCostSettingOtherAddWindowModel(const CMUnitCostSettingOtherModel& otherModel, int mode, const IConfig& config);

  // The typed texts into the row: the name, the cost brought to its stored form and back, the
  // add-up choice.
  void commit(IUnitCostFacade& facade);

  const CMUnitCostSettingOtherModel& otherModel() const { return m_otherModel; }
  int mode() const { return m_mode; }

  QString addItem, addUnitCost;
  int addRecodeType = 0;  // 1 yes, 2 no, 0 none
  QString itemTitle, unitCostTitle, recodeTitle, recordTypeYesTitle, recordTypeNoTitle, cancelButtonTitle,
      okButtonTitle;

 private:
  CMUnitCostSettingOtherModel m_otherModel;
  int m_mode;
};
