// The import selection sheet: the printers of the file with a check box each, Add (enabled once
// one is ticked) and Cancel. Esc and the close box are Cancel.
#pragma once

#include <QDialog>

class CMPrinterTable;
class CMSelectPrinterWindowController;
class IPrinterFacade;

class CMSelectPrinterWindow : public QDialog {
  Q_OBJECT
 public:
  CMSelectPrinterWindow(IPrinterFacade& facade, QWidget* parent = nullptr);
  ~CMSelectPrinterWindow() override;
  CMSelectPrinterWindowController* controller() const { return m_controller; }
  CMPrinterTable* printerListTable() const { return m_table; }

 public slots:
  void reject() override;

 private:
  CMSelectPrinterWindowController* m_controller;
  CMPrinterTable* m_table;
};
