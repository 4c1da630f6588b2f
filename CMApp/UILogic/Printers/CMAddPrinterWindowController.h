// The add-printer sheet's behaviour: the search method and address field, the printer search
// (results from the core's search thread arrive by queued calls on this object), the ticked
// rows, and Add, which reads each ticked printer's device information one at a time under a
// progress window. The widget (CMAddPrinterWindow) shows the rows through a sort proxy.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "IClock.h"

class CMAddPrinterSearchReceiver;
class CMProgressWindowController;
class IPrinterFacade;

class CMAddPrinterWindowController : public QObject {
  Q_OBJECT
 public:
  static constexpr int kAddressLimit = 40;

  explicit CMAddPrinterWindowController(IPrinterFacade& facade, const IClock& clock = SystemClock::shared(),
                                        QObject* parent = nullptr);
  ~CMAddPrinterWindowController() override;

  // ---- texts ------------------------------------------------------------------------------------
  QString windowTitle() const;
  QString searchPrinterDescription() const;
  QString searchMethodTitle() const;
  QString searchButtonTitle() const;
  QString ipAddressTitle() const;
  QString printerListTitle() const;
  QString printerColumnTitle() const;
  QString serialNumberColumnTitle() const;
  QString connectionColumnTitle() const;
  QString stopSearchingButtonTitle() const;
  QString addButtonTitle() const;
  QString cancelButtonTitle() const;
  QString searchOptionButtonTitle() const;
  QString searchingMessage() const { return m_searchingMessage; }
  QStringList searchMethodList() const;

  // ---- state ------------------------------------------------------------------------------------
  int printerSearchType() const { return m_printerSearchType; }
  QString ipAddressText() const { return m_ipAddressText; }
  bool isSearching() const { return m_isSearching; }
  bool isCanceling() const { return m_isCanceling; }
  bool isAddEnable() const { return m_isAddEnable; }
  bool addressFieldEnabled() const { return m_addressFieldEnabled; }
  bool stopButtonEnabled() const { return m_stopButtonEnabled; }
  // Found printers in the order they arrived; "selected" is the row's check box.
  const QList<QVariantMap>& rows() const { return m_rows; }
  QList<QVariantMap> selectedPrinterInfos() const { return m_selectedPrinterInfos; }
  void setDisplayOrder(std::function<QList<int>()> order) { m_displayOrder = std::move(order); }
  void setShowProgress(std::function<void(CMProgressWindowController&)> show) { m_showProgress = std::move(show); }

  // ---- actions ----------------------------------------------------------------------------------
  void windowDidLoad();
  void changeSearchType(int index);
  // The address field's text after typing, cut to fit the search method.
  QString controlTextDidChange(const QString& text);
  static QString FilterAddress(const QString& text, int searchType);
  void searchPrinter();
  void stopSearching();
  void selectPrinter(int row, bool on);
  void addPrinter();
  // False while a search runs (the window stays); otherwise the window closes.
  bool cancel();

  // The stored community name of the search ("" when none).
  static QString getCommunityName();
  static void setCommunityName(const QString& name);

  // Applied on the main thread.
  void receivePrinter(const QVariantMap& printer);
  void searchFinished();

 signals:
  void rowsChanged();
  void stateChanged();
  void closeRequested(int code);

 private:
  void updateStatus();
  bool isAddPrinter() const;
  QList<int> DisplayOrder() const;

  IPrinterFacade& m_facade;
  const IClock& m_clock;
  std::shared_ptr<CMAddPrinterSearchReceiver> m_receiver;
  std::function<QList<int>()> m_displayOrder;
  std::function<void(CMProgressWindowController&)> m_showProgress;
  int m_printerSearchType = 0;
  QString m_ipAddressText;
  bool m_isSearching = false, m_isCanceling = false, m_isAddEnable = false;
  bool m_addressFieldEnabled = false, m_stopButtonEnabled = false;
  QString m_searchingMessage;
  QList<QVariantMap> m_rows, m_selectedPrinterInfos;
};
