// The other-cost add and edit sheet: item name, unit cost and the add-up choice. A window-modal
// dialog opened with open(); finished(int) carries 1 after an OK that passed the checks, 0 after
// Cancel, Esc or the close box (the row then unchanged). Its rules are in
// CMUnitCostSettingOtherAddWindowController.
#pragma once

#include <QDialog>

#include "CMUnitCostSettingOtherAddWindowController.h"

class QComboBox;
class QLineEdit;

class CMUnitCostSettingOtherAddWindow final : public QDialog {
  Q_OBJECT
 public:
  CMUnitCostSettingOtherAddWindow(IUnitCostFacade& facade, IAlerts& alerts, const IConfig& config,
                                  const CMUnitCostSettingOtherModel& row, int mode, QWidget* parent = nullptr);

  CMUnitCostSettingOtherAddWindowController& controller() { return m_controller; }

 private:
  void ok();
  CMUnitCostSettingOtherAddWindowController m_controller;
  QLineEdit* m_itemName;
  QLineEdit* m_unitCost;
  QComboBox* m_recodeType;
};
