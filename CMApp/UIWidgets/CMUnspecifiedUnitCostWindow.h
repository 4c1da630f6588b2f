// The missing unit prices: a tool window with the printer, kind and detail of each, Copy of the
// selected rows (the standard shortcut) and a close button. It works while another window is
// modal; closing it deletes it.
#pragma once

#include <QWidget>

class QTableWidget;
class CMUnspecifiedUnitCostWindowController;

class CMUnspecifiedUnitCostWindow : public QWidget {
  Q_OBJECT
 public:
  // The controller is not owned and must outlive the window.
  explicit CMUnspecifiedUnitCostWindow(CMUnspecifiedUnitCostWindowController* controller, QWidget* parent = nullptr);

 private:
  void ShowRows();

  CMUnspecifiedUnitCostWindowController* m_controller;
  QTableWidget* m_table;
};
