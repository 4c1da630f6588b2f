// The unit-cost window: a dialog with the ink, media and other-cost tabs and the command buttons,
// showing a CMUnitCostSettingWindowController. It is opened with open() and ends through
// finished(int) with the controller's close code (1 when stored prices changed). Esc and the
// close box ask the controller first (the discard question).
#pragma once

#include <QDialog>
#include <QVariantList>

#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class CMUnitCostSettingTabView;
class CMUnitCostSettingWindowController;
class IAlerts;
class IConfig;
class IFileDialogs;
class IUnitCostFacade;

class CMUnitCostSettingWindow : public QDialog {
  Q_OBJECT
 public:
  // `printers`: maps with "PrinterId" and "PrinterName", in the order to show them. The
  // dependencies are not owned and outlive the window.
  CMUnitCostSettingWindow(IUnitCostFacade& facade, IAlerts& alerts, IFileDialogs& files, const IConfig& config,
                          const QVariantList& printers, QWidget* parent = nullptr);
  ~CMUnitCostSettingWindow() override;

  CMUnitCostSettingWindowController& controller() { return *m_controller; }
  QTabWidget* tabView() const { return m_tabs; }
  CMUnitCostSettingTabView* tabViewAt(int tab) const;
  // Ends the cell edit in progress of every tab.
  void endEditing();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPushButton* Button(const QString& objectName, const QString& title);

  std::unique_ptr<CMUnitCostSettingWindowController> m_controller;
  QTabWidget* m_tabs;
  CMUnitCostSettingTabView* m_views[3] = {};
  QPushButton* m_applyAll = nullptr;
  QPushButton* m_export = nullptr;
};
