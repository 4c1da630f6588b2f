// The other-cost add and edit sheet's logic: the typed name, cost and add-up choice, checked by
// the unit-cost input rules on OK (surplus decimals cut after a warning) and written into the
// sheet's copy of the row. The widget (CMUnitCostSettingOtherAddWindow) ends the sheet with
// returnCode.
#pragma once

#include <QString>

#include "CMUnitCostSettingOtherAddWindowModel.h"

class IAlerts;

class CMUnitCostSettingOtherAddWindowController {
 public:
  // Add opens on CMUnitCostSettingOtherViewModel::createOtherModel(), Edit on the tab's row.
  CMUnitCostSettingOtherAddWindowController(IUnitCostFacade& facade, IAlerts& alerts, const IConfig& config,
                                            const CMUnitCostSettingOtherModel& row, int mode);

  // The row's texts into the fields; the title.
  void windowDidLoad();
  // True when the check passed: the row is committed, returnCode 1, the sheet closes.
  bool ok();
  void cancel() { m_returnCode = 0; }
  bool checkParameter();
  // The text looked up as a resource id (shown unchanged when it is none), never a format.
  void showAlert(const QString& text);

  CMUnitCostSettingOtherAddWindowModel& model() { return m_model; }
  const QString& windowTitle() const { return m_windowTitle; }
  int returnCode() const { return m_returnCode; }

 private:
  IUnitCostFacade& m_facade;
  IAlerts& m_alerts;
  CMUnitCostSettingOtherAddWindowModel m_model;
  QString m_windowTitle;
  int m_returnCode = 0;
};
