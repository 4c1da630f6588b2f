// The printer management window's behaviour: its rows (one dictionary per printer, tied to the
// facade's management rows by "printerID"), their states, the buttons, the results of the child
// sheets, the OK flow (validation, apply, save, status run and job-log request), Cancel, import
// with its IPv6 re-search, and export. The widget (CMPrinterManagementWindow) shows the rows
// through a sort proxy and hands this class source rows; "display order" comes from the widget.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

#include "IClock.h"

class CMProgressWindowController;
class IAlerts;
class IFileDialogs;
class IPrinterFacade;
class CMPrinterReSearchReceiver;

class CMPrinterManagementWindowController : public QObject {
  Q_OBJECT
 public:
  // `reSearchBound`: the longest the IPv6 re-search of an import waits for the search's end.
  CMPrinterManagementWindowController(IPrinterFacade& facade, IAlerts& alerts, IFileDialogs& files,
                                      const IClock& clock = SystemClock::shared(),
                                      std::chrono::milliseconds reSearchBound = std::chrono::seconds(60),
                                      QObject* parent = nullptr);
  ~CMPrinterManagementWindowController() override;

  // ---- window texts -----------------------------------------------------------------------------
  QString windowTitle() const;
  QString printerManagementDescription() const;
  QString printerListTitle() const;
  QString printerNameColumnTitle() const;
  QString connectionColumnTitle() const;
  QString scheduledAcquisitionColumnTitle() const;
  QString memoColumnTitle() const;
  QString addPrinterButtonTitle() const;
  QString unregisterButtonTitle() const;
  QString advancedSettingsButtonTitle() const;
  QString importButtonTitle() const;
  QString exportButtonTitle() const;
  QString okButtonTitle() const;
  QString cancelButtonTitle() const;

  // ---- state ------------------------------------------------------------------------------------
  int result() const { return m_result; }
  bool processing() const { return m_processing; }
  bool dataChanged() const { return m_dataChanged; }
  bool fixed() const { return m_fixed; }
  int initializeResult() const { return m_initializeResult; }
  QStringList deletePrinters() const { return m_deletePrinters; }
  QString importFilePath() const { return m_importFilePath; }
  // Source order; the widget's model shows them.
  const QList<QVariantMap>& rows() const { return m_rows; }
  // Source indices in the order the table shows them; identity when unset.
  void setDisplayOrder(std::function<QList<int>()> order) { m_displayOrder = std::move(order); }
  QList<int> displayOrder() const;
  // The selected source rows.
  void setSelectedRows(const QList<int>& rows);
  QList<int> selectedRows() const { return m_selected; }
  bool removeButtonEnabled() const { return m_removeEnabled; }
  bool settingButtonEnabled() const { return m_settingEnabled; }
  // Shows a progress window whose session this class runs (the widget makes a CMProgressWindow).
  void setShowProgress(std::function<void(CMProgressWindowController&)> show) { m_showProgress = std::move(show); }

  // ---- opening and the sheets -------------------------------------------------------------------
  void windowDidLoad();
  void setupPrinterList();
  void updateButtonState();
  // Add sheet ended with the records of its ticked printers.
  void addSheetEnded(const QList<QVariantMap>& selectedPrinterInfos);
  // True when the unregister sheet must be shown for the selected row (a row added since the
  // window opened is removed at once).
  bool unregister();
  void unregisterSheetEnded(bool needRemove, bool isKeepPrinterList);
  // The selected row for the advanced-settings sheet (empty without one).
  QVariantMap selectedRow() const;
  void advancedSettingsSheetEnded(bool needUpdate, const QVariantMap& printerInfo);
  // Import: true when the selection sheet must be shown.
  bool importPrinter();
  bool readImportFile();
  void importSelectionEnded(const QList<QVariantMap>& importedPrinterInfos);
  void exportPrinter();
  void ok();
  void cancel();

  // ---- applying ---------------------------------------------------------------------------------
  bool validatePrinterLists(bool* passwordEmpty, bool* notSupport, bool* overlap, bool* connectionError);
  bool alertIfNotSupport(bool notSupport, bool connectionError, bool overlap);
  bool isDuplicatedPrinterID(const QString& printerID) const;
  bool isDuplicatedPrinterID(const QString& printerID, const QString& ipAddress) const;
  void updatePrinterListData(unsigned long* updateCount, unsigned long* delCount, unsigned long* noChangeCount);
  QStringList printerIdListRegisterdNewly() const;
  // The status run; `newPrinters` null or empty: no job-log request.
  void GetPPSStatusInfoAndJobLog(const QStringList* newPrinters, int* jobLogResult);
  int receiveJobLog(const QStringList& printerIds);
  QList<QVariantMap> validateIpv6PrinterInfos(const QList<QVariantMap>& printers);

  // The shown name of a row.
  static QString TempPrinterName(const QVariantMap& row);

 signals:
  void rowsChanged();
  void buttonsChanged();
  // OK's status run is about to start: the window hides, and ends only with closeRequested.
  void hideRequested();
  void closeRequested(int result);

 private:
  QVariantMap* SelectedRow();
  int SelectedSourceRow() const;
  void CloseWindowWithCode(int code);
  void DeletePendingResumeFiles();
  void ClearImportList(const QString* printerID);
  QString Language() const;

  IPrinterFacade& m_facade;
  IAlerts& m_alerts;
  IFileDialogs& m_files;
  const IClock& m_clock;
  std::chrono::milliseconds m_reSearchBound;
  std::function<QList<int>()> m_displayOrder;
  std::function<void(CMProgressWindowController&)> m_showProgress;

  QList<QVariantMap> m_rows, m_beforePrinterList;
  QList<int> m_selected;
  bool m_removeEnabled = false, m_settingEnabled = false;
  int m_result = 1;
  bool m_processing = false, m_dataChanged = false, m_fixed = false;
  int m_initializeResult = 0;
  QStringList m_deletePrinters;
  QString m_importFilePath;
  // Applied but not yet saved: the updates and the resume files of deleted printers.
  unsigned long m_pendingUpdates = 0;
  QStringList m_pendingResumeDeletes;
  std::shared_ptr<CMPrinterReSearchReceiver> m_reSearch;
};
