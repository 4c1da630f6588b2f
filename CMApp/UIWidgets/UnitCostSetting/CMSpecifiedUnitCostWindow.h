// The specified unit-cost window: the printer's set prices in a sortable table, a Copy command
// (Ctrl+C and the table's context menu) and a close button. Its rules are in
// CMSpecifiedUnitCostWindowController.
#pragma once

#include <QDialog>
#include <QVariantMap>

#include "CMSpecifiedUnitCostWindowController.h"

class QAction;
class QSortFilterProxyModel;
class QTableView;

class CMSpecifiedUnitCostWindow final : public QDialog {
  Q_OBJECT
 public:
  CMSpecifiedUnitCostWindow(IUnitCostFacade& facade, const IConfig& config, const QVariantMap& printerInfo,
                            QWidget* parent = nullptr);

  CMSpecifiedUnitCostWindowController& controller() { return m_controller; }
  // Puts the selected rows, in the table's order, on the clipboard.
  void copy();

 private:
  CMSpecifiedUnitCostWindowController m_controller;
  QSortFilterProxyModel* m_arranged;
  QTableView* m_table;
};
