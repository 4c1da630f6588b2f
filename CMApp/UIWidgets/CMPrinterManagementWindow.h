// The printer management window: the printer list (name, connection, scheduled acquisition,
// memo) behind a sort proxy, the buttons, and the child sheets (window-modal dialogs deleted at
// their end). It ends through finished(result): 0 when the list was applied and saved, 1 when
// nothing was. Esc and the close box run Cancel; while the status run is under way they do
// nothing.
#pragma once

#include <QDialog>
#include <QPointer>

class CMPrinterManagementWindowController;
class CMPrinterRowsModel;
class CMPrinterTable;
class IAlerts;
class IFileDialogs;
class IPrinterFacade;
class QPushButton;

class CMPrinterManagementWindow : public QDialog {
  Q_OBJECT
 public:
  // The seams are not owned and must outlive the window.
  CMPrinterManagementWindow(IPrinterFacade& facade, IAlerts& alerts, IFileDialogs& files, QWidget* parent = nullptr);
  ~CMPrinterManagementWindow() override;

  CMPrinterManagementWindowController* controller() const { return m_controller; }
  CMPrinterTable* printerListTableView() const { return m_table; }
  // The sheet shown now (null without one).
  QDialog* currentSheet() const { return m_sheet; }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OpenAddSheet();
  void Unregister();
  void OpenSettingsSheet();
  void Import();
  void ShowSheet(QDialog* sheet);
  void UpdateButtons();

  IPrinterFacade& m_facade;
  IAlerts& m_alerts;
  CMPrinterManagementWindowController* m_controller;
  CMPrinterRowsModel* m_model;
  CMPrinterTable* m_table;
  QPushButton *m_add, *m_remove, *m_setting, *m_import, *m_export, *m_ok, *m_cancel;
  QPointer<QDialog> m_sheet;
};
