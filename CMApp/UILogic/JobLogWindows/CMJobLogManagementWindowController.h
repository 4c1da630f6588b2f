// The job-log management window: import an export file, export or delete the job logs of one or
// all printers over whole local days, each run on a worker behind the progress window. It ends
// with 1 when it ran an import or a deletion (its jobLogChange), else 0.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class CMProgressWindowController;
class IAlerts;
class IClock;
class IFileDialogs;
class IJobLogManagementFacade;

class CMJobLogManagementWindowController : public QObject {
  Q_OBJECT
 public:
  // Shows the window of a progress session the controller runs.
  using ShowProgress = std::function<void(CMProgressWindowController&)>;
  enum Tab { kImportTab = 0, kExportTab = 1, kDeleteTab = 2, kFourthTab = 3 };

  CMJobLogManagementWindowController(IJobLogManagementFacade& facade, IAlerts& alerts, IFileDialogs& fileDialogs,
                                     ShowProgress showProgress, const IClock& clock, QObject* parent = nullptr);
  ~CMJobLogManagementWindowController() override;

  // Texts, the tabs' defaults (dates and printer lists), the import tab selected.
  void windowDidLoad();
  void browseImportFile();
  void browseExportFile();
  void executeSelectTab();
  // The code the window ends with.
  int windowWillClose() const { return jobLogChange ? 1 : 0; }
  void updateControl();

  void setSelectedTabIndex(int index);
  int selectedTabIndex() const { return m_selectedTabIndex; }
  void setImportFilePath(const QString& path);
  void setExportFilePath(const QString& path);
  const QString& importFilePath() const { return m_importFilePath; }
  const QString& exportFilePath() const { return m_exportFilePath; }
  // The popups' selected items.
  int exportPopupIndex = 0, deletePopupIndex = 0;

  // The progress callbacks' arithmetic: the whole percentage of value in maximum, 0 for a
  // maximum of 0, clamped to 0..100, without overflow.
  static int Percentage(int64_t value, int64_t maximum);
  // The callbacks the facade hands to the manager for one run.
  static void SetPrgressMaxGlobal(int maximum);
  static void PrgressForwardGlobal(int value);
  static void SetCancelButtonEnabled(int enabled);

  // The tab's chosen printer: "ALL" for item 0, the id of a freshly fetched printer otherwise;
  // nothing for an item past that list, and "" on the import and fourth tabs.
  std::optional<QString> printerID() const;
  QStringList printers() const;
  // The count of the chosen printer's job logs from the start date to the end date's 23:59:59.
  int jobLogCountWithCurrentSettingWithFromDate(const QDateTime& from, const QDateTime& to) const;

  // State the widget shows.
  QDateTime exportStartDate, exportEndDate, deleteStartDate, deleteEndDate;
  QStringList exportTargetPrinterList, deleteTargetPrinterList;
  bool isEnableExecuteButton = false;
  std::atomic<int> maxProgressValue{0};
  std::atomic<bool> jobLogChange{false};
  int result = 0;
  QString startMessage, endMessage, errorMessage, progressMessage, noDataMessage;
  QString importTabLabel, importDescription, importFileTitle, importBrowseButtonTitle, exportTabLabel,
      exportDescription, exportFileTitle, exportBrowseButtonTitle, exportTargetPrinterTitle, exportTargetPeriodTitle,
      exportPeriodSeparatorTitle, deleteTabLabel, deleteDescription, deleteTargetPrinterTitle, deleteTargetPeriodTitle,
      deletePeriodSeparatorTitle, windowTitle, executeButtonTitle, closeButtonTitle;

 signals:
  // Something the widget shows changed (button state, printer lists, paths).
  void changed();

 private:
  void setupExportTab();
  void setupDeleteTab();
  void SetupTab(QDateTime& start, QDateTime& end, QStringList& printers);
  QDateTime getEndDateOfJobLog() const;
  void setupMessages();
  bool preCheck();
  // The operation of `tab` (on the worker); export writes to `exportTarget`.
  void RunOperation(int tab, const QString& printer, const QString& exportTarget);
  void ShowAlert(long (IAlerts::*alert)(const QString&), const QString& message);

  IJobLogManagementFacade& m_facade;
  IAlerts& m_alerts;
  IFileDialogs& m_fileDialogs;
  ShowProgress m_showProgress;
  const IClock& m_clock;
  int m_selectedTabIndex = 0;
  QString m_importFilePath, m_exportFilePath;
  std::atomic<int> m_lastPercent{-1};
};
