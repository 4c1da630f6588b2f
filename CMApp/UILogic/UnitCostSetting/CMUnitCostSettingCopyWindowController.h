// The unit-cost copy sheet's logic: the source printer, the targets and the three kinds to copy;
// Execute confirms, commits the unit-cost settings window's pending edits and copies through the
// facade in one call. The widget (CMUnitCostSettingCopyWindow) shows it and ends the sheet with
// returnCode.
#pragma once

#include <QAbstractTableModel>

#include <functional>

#include "CMUnitCostSettingCopyWindowModel.h"

class IAlerts;
class IUnitCostFacade;

// The target table: one checkable row per printer of the model (checked: `onoff`).
class CMUnitCostSettingCopyPrinterTableModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  CMUnitCostSettingCopyPrinterTableModel(CMUnitCostSettingCopyWindowModel& model, std::function<void()> changed);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  CMUnitCostSettingCopyWindowModel& m_model;
  std::function<void()> m_changed;
};

class CMUnitCostSettingCopyWindowController {
 public:
  // `commitWindow` commits the unit-cost settings window's ink, media and other tabs.
  CMUnitCostSettingCopyWindowController(IUnitCostFacade& facade, IAlerts& alerts, std::function<void()> commitWindow);

  // Every kind on, the first printer the source, Execute off until a target is chosen.
  void windowDidLoad();
  // The printer column's width: 273, or the widest name (as `textWidth` measures it) + 30.
  int adjustTableColumnWidth(const std::function<int(const QString&)>& textWidth) const;
  // Execute is enabled with a target and a kind chosen.
  void updateControl();
  // Execute: true when the copy ran (returnCode 1, the sheet closes); false leaves it open.
  bool ok();
  void cancel() { m_returnCode = 0; }

  void selectPrinter(int index);
  void setTarget(int row, bool on);
  void setInkUnitCostCopyStatus(bool on);
  void setPaperUnitCostCopyStatus(bool on);
  void setOtherUnitCostCopyStatus(bool on);
  void setIsChange(bool isChange) { m_isChange = isChange; }

  int selectedSrcPrinterIndex() const { return m_selectedSrcPrinterIndex; }
  bool inkUnitCostCopyStatus() const { return m_ink; }
  bool paperUnitCostCopyStatus() const { return m_paper; }
  bool otherUnitCostCopyStatus() const { return m_other; }
  bool enableExecuteButton() const { return m_enableExecuteButton; }
  bool isChange() const { return m_isChange; }
  int returnCode() const { return m_returnCode; }
  CMUnitCostSettingCopyWindowModel& model() { return m_model; }
  CMUnitCostSettingCopyPrinterTableModel& printerTable() { return m_table; }

 private:
  IUnitCostFacade& m_facade;
  IAlerts& m_alerts;
  std::function<void()> m_commitWindow;
  CMUnitCostSettingCopyWindowModel m_model;
  CMUnitCostSettingCopyPrinterTableModel m_table;
  int m_selectedSrcPrinterIndex = 0;
  bool m_ink = true, m_paper = true, m_other = true, m_enableExecuteButton = false, m_isChange = false;
  int m_returnCode = 0;
};
