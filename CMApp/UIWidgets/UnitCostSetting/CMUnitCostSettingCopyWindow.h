// The unit-cost copy sheet: the source printer, the target printers as checkable rows, the three
// kinds and Execute/Close. A window-modal dialog opened with open(); finished(int) carries 1 after
// a copy, 0 after Close, Esc or the close box. Its rules are in
// CMUnitCostSettingCopyWindowController.
#pragma once

#include <QDialog>

#include <functional>

#include "CMUnitCostSettingCopyWindowController.h"

class QCheckBox;
class QPushButton;

class CMUnitCostSettingCopyWindow final : public QDialog {
  Q_OBJECT
 public:
  // `commitWindow` commits the opening window's tabs; `isChange`: that window has pending edits.
  CMUnitCostSettingCopyWindow(IUnitCostFacade& facade, IAlerts& alerts, std::function<void()> commitWindow,
                              bool isChange, QWidget* parent = nullptr);

  CMUnitCostSettingCopyWindowController& controller() { return m_controller; }

 private:
  void showControlState();
  CMUnitCostSettingCopyWindowController m_controller;
  QPushButton* m_ok = nullptr;
};
