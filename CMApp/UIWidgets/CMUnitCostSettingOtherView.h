// The unit-cost settings window's other-cost tab: the items in a sortable table whose unit cost
// is typed in place and whose add-up choice is a pop-up, with Add, Edit and Delete. Add and Edit
// open CMUnitCostSettingOtherAddWindow as a sheet on the window. Its rules are in
// CMUnitCostSettingOtherViewController.
#pragma once

#include <QWidget>

#include "CMUnitCostSettingOtherTableModel.h"
#include "CMUnitCostSettingOtherViewController.h"

class IAlerts;
class QSortFilterProxyModel;
class QTableView;
class CMUnitCostSettingOtherAddWindow;

class CMUnitCostSettingOtherView final : public QWidget {
  Q_OBJECT
 public:
  // The view model's rows are shown as they are; the window collects them first.
  CMUnitCostSettingOtherView(IOtherCostFacade& facade, IAlerts& alerts, const IConfig& config,
                             CMUnitCostSettingOtherViewModel& model, QWidget* parent = nullptr);

  CMUnitCostSettingOtherViewController& controller() { return m_controller; }
  QTableView* unitCostTableView() const { return m_table; }
  // The open add or edit sheet, or null.
  CMUnitCostSettingOtherAddWindow* currentController() const { return m_sheet; }
  // The table's selected rows in the arranged order.
  QList<int> selectedRows() const;
  // Selects one arranged row (the window does so after a failed check).
  void selectRow(int row);
  // Ends an edit still open in the table (its value is taken).
  void endEditing();

 private:
  void OpenSheet(const CMUnitCostSettingOtherModel& row, int mode);

  IOtherCostFacade& m_facade;
  IAlerts& m_alerts;
  const IConfig& m_config;
  CMUnitCostSettingOtherViewController m_controller;
  CMUnitCostSettingOtherTableModel m_rows;
  QSortFilterProxyModel* m_arranged;
  QTableView* m_table;
  CMUnitCostSettingOtherAddWindow* m_sheet = nullptr;
};
