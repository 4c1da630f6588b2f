// The add-printer sheet: search method, address field, Search, Stop, search options, the found
// printers with a check box each (behind a sort proxy), Add and Cancel. Esc and the close box run
// Cancel, which does nothing while a search runs. Ends through finished(1) after Add, finished(0)
// after Cancel; the caller then reads the controller's selectedPrinterInfos.
#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

#include "CSearchOptionCtrl.h"

class CMAddPrinterWindowController;
class CMPrinterTable;
class IPrinterFacade;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CMAddPrinterWindow : public QDialog {
  Q_OBJECT
 public:
  CMAddPrinterWindow(IPrinterFacade& facade, QWidget* parent = nullptr);
  ~CMAddPrinterWindow() override;
  CMAddPrinterWindowController* controller() const { return m_controller; }
  CMPrinterTable* printerListTableView() const { return m_table; }
  // The search options dialog while it is shown.
  CSearchOptionCtrl* searchOption() const { return m_searchOption; }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void UpdateState();
  void OpenSearchOption();

  IPrinterFacade& m_facade;
  CMAddPrinterWindowController* m_controller;
  CMPrinterTable* m_table;
  QComboBox* m_portType;
  QLineEdit* m_address;
  QLabel* m_searching;
  QPushButton *m_search, *m_stop, *m_option, *m_add, *m_cancel;
  QPointer<CSearchOptionCtrl> m_searchOption;
  QString m_communityName;  // the search options' model during one run of the dialog
  std::unique_ptr<CSearchOptionPresenter> m_searchOptionPresenter;
};
