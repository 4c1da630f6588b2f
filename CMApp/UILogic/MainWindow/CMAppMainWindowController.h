// The main window's logic: the job-cost pages and the job count line, the bars' states, the
// status-bar hints and the commands that open other windows (through a window factory). The
// widget CMAppMainWindow shows it.
#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "CMMainViewController.h"
#include "CMNavigationToolBarViewController.h"
#include "CMStandardToolBarViewController.h"
#include "CMStatusBarViewController.h"
#include "CMWindowFactory.h"

class IAlerts;
class IClock;
class IFileDialogs;
class IMainFacade;
class CMJobLogFilteringWindowControllerBase;

// Posted by a table when Return or Enter is pressed in it.
inline constexpr char kJobCostTableViewDidEnterNotification[] = "kCMJobCostTableViewDidEnterNotification";
class IMenuChecks;

// Where the window's pieces go in a content area of height H, top-left origin: the standard
// toolbar at the top, the navigation toolbar below it, the main view, and the status bar's strip
// at the bottom (kept while the bar is hidden).
struct CMMainWindowLayout {
  double standardY, standardHeight, navigationY, navigationHeight, mainY, mainHeight, statusY, statusHeight;
  double statusOpacity;
};

// What to do with a saved window frame.
enum class CMFramePlacement { Center, Apply, KeepDefault };

class CMAppMainWindowController : public QObject {
  Q_OBJECT
 public:
  // Null factory: one that opens nothing and counts; null clock: the system's. A quit waits for a
  // running refresh at most `quitWaitLimit`.
  CMAppMainWindowController(IMainFacade& facade, CMWindowFactory* windows = nullptr, const IClock* clock = nullptr,
                            std::chrono::milliseconds quitWaitLimit = std::chrono::hours(2), QObject* parent = nullptr);
  ~CMAppMainWindowController() override;

  CMMainViewController& mainViewController() { return m_mainViewController; }
  CMNavigationToolBarViewController& navigationToolBarViewController() { return m_navigationToolBar; }
  CMStandardToolBarViewController& standardToolBarViewController() { return m_standardToolBar; }
  CMStatusBarViewController& statusBarViewController() { return m_statusBar; }
  CMWindowFactory& windowFactory() { return *m_windows; }

  // ---- set-up, bars and closing -----------------------------------------------------------------
  // The bars' heights as laid out; a missing bar counts as 0.
  void setBarHeights(double standard, double navigation, double status);
  // Bars from the user's defaults, the title, the status line, the printer list, the periods and
  // the first page; the disclaimer follows one turn of the event loop later at the first start.
  void windowDidLoad(IMenuChecks* menuChecks);
  void showStatusBar(bool statusBar, bool standardToolBar, bool navigationToolBar);
  bool isStatusBarEnabled() const { return m_statusBarEnabled; }
  bool isStandardToolBarEnabled() const { return m_standardToolBarEnabled; }
  bool isNavigationToolBarEnabled() const { return m_navigationToolBarEnabled; }
  CMMainWindowLayout layoutForContentHeight(double height) const;
  static CMFramePlacement adjustWindowFrame(const QRectF& saved, const QRectF& visibleScreen);
  // The first close saves the settings, the window frame and the bars; every close asks the
  // application to quit.
  void windowWillClose(const QRectF& frame);
  QString windowTitle() const;

  // ---- menus ------------------------------------------------------------------------------------
  // The command of a menu item (or toolbar button) by its tag; choosing one clears the hint.
  void performMenuCommand(int tag);
  // Whether the command of a tag can act on the chosen jobs, printers and page: the controls of
  // that tag are enabled by it. A command that needs nothing chosen is always enabled.
  bool isCommandEnabled(int tag) const;
  void showAboutPanel();

  // ---- pages ------------------------------------------------------------------------------------
  int64_t currentPageNumber() const { return m_currentPageNumber; }
  void setCurrentPageNumber(int64_t page) { m_currentPageNumber = page; }
  bool isSelectedFirstPage() const { return m_isSelectedFirstPage; }
  bool isSelectedIntermediatePage() const { return m_isSelectedIntermediatePage; }
  void createJobCostListWithUpdateColumn(bool updateColumn, int64_t pageNumber);
  void updatePages(int64_t page);
  static int64_t calcTotalNumPagesWithTotalNumItems(int64_t items, int64_t perPage);
  void updateToolbarCurrentPage(int64_t current, int64_t last);
  // 0 first, 1 previous, 2 next, 3 last page; other codes do nothing.
  void moveCurrentPage(int code);
  void showFirstPage() { moveCurrentPage(0); }
  void showPreviousPage() { moveCurrentPage(1); }
  void showNextPage() { moveCurrentPage(2); }
  void showLastPage() { moveCurrentPage(3); }
  void updateStatusBarSelectedJobs(int64_t total);

  // ---- job-log refresh and the quit wait --------------------------------------------------------
  bool isUpdateJobLog() const;
  void setUpdateJobLog(bool on);
  // Asks the background task for the newest job logs; its answer is awaited on a worker and the
  // window rebuilt afterwards. Nothing while a refresh runs.
  void updateJogLog();
  void updateJogLogWindow(bool received);
  // Waits for a running refresh behind a progress window (at most the wait limit), then emits
  // terminateReady. A refresh whose worker has already decided to rebuild is not waited for.
  void terminateWindow();
  // True while a refresh worker runs (for tests and the quit).
  bool isRefreshWorkerRunning() const;
  // For tests: runs on the refresh worker after it tested for a waiting quit and before it acts on
  // what it found, the two kept together as one step.
  void setRefreshDecisionHook(std::function<void()> hook);

  // ---- job-log error notice --------------------------------------------------------------------
  // The timer's action: the status bar's error mark follows hasLogError (unless the notice is off).
  void checkJobLogErrorTimer();
  // True when an error record names a registered printer of the printer list.
  bool hasLogError() const;
  bool isErrorCheckTimerActive() const { return m_jobLogErrorTimer.isActive(); }
  // Other windows hold these around their life; a check due meanwhile runs once as the last ends.
  void pauseErrorCheck();
  void resumeErrorCheck();

  // ---- hints and other windows ------------------------------------------------------------------
  // The status bar's hint for a menu item, toolbar button or context-menu item; an unknown tag
  // (0 among them) clears it.
  void showDescriptionMenu(int tag);
  void clearStatusBarDescription() { m_statusBar.setFeatureDescription({}); }
  // The string-table key of a tag's hint; null for a tag without one.
  static const char* HintKeyForTag(int tag);

  // ---- openers of the other windows -------------------------------------------------------------
  // Each counts its use, opens its window through the factory (the error check paused while it is
  // up) and brings the window up to date by the code it ends with.
  void setDialogs(IAlerts* alerts, IFileDialogs* fileDialogs);
  void showPreferences();
  void showFilteringJobLog();
  void showCostTabulation();
  // Tag 10003 (the job list's menu): the selected job's printer; others: the selected printers.
  void showUnitCostSettingWithMenuTag(int tag);
  void showSpecifiedUnitCost();
  void showJobLogManagement();
  void showPrinterManagement();
  void showInkPaperConsumed();
  void showJobProperty();
  void showResidentService();
  void showJobLogAcquisitionStatus();
  void exportCostInformation();
  void showHelp();
  void showDisclaimer();
  // Fills a filter dialog with the lists of `filteringType` (0 the job list's, 1 the tabulation's).
  void setFilterBaseDialog(CMJobLogFilteringWindowControllerBase* dialog, int filteringType);
  // The entries of the selected printer rows in row order; heading rows left out.
  QVariantList selectedPrinters();

 signals:
  // The page position changed (the navigation buttons follow it).
  void pagePositionChanged();
  // isCommandEnabled may answer otherwise now (the selection or the page changed).
  void commandStatesChanged();
  // The bars were shown or hidden: the window lays itself out again.
  void barsChanged();
  void terminateRequested();
  // The quit may go on: the application ends.
  void terminateReady();

 private:
  // Opens `name` with the error check paused until it ends; false when nothing opened.
  bool RunWindow(const char* name, const QVariant& argument, CMWindowFactory::AfterEffect afterEffect);
  // The job list rebuilt after a window changed printers, periods or job logs.
  void RebuildAfterFilterChange(int64_t pageNumber);

  IMainFacade& m_facade;
  IAlerts* m_alerts = nullptr;
  IFileDialogs* m_fileDialogs = nullptr;
  std::unique_ptr<CMWindowFactory> m_ownWindows;
  CMWindowFactory* m_windows;
  CMMainViewController m_mainViewController;
  CMNavigationToolBarViewController m_navigationToolBar;
  CMStandardToolBarViewController m_standardToolBar;
  CMStatusBarViewController m_statusBar;
  int64_t m_currentPageNumber = 1;
  bool m_isSelectedFirstPage = true;
  bool m_isSelectedIntermediatePage = false;
  struct RefreshState;
  static std::shared_ptr<RefreshState> NewRefreshState(CMAppMainWindowController* owner);
  const IClock& m_clock;
  std::chrono::milliseconds m_quitWaitLimit;
  std::shared_ptr<RefreshState> m_refresh;
  IMenuChecks* m_menuChecks = nullptr;
  double m_standardToolBarHeight = 0, m_navigationToolBarHeight = 0, m_statusBarHeight = 0;
  bool m_statusBarEnabled = true, m_standardToolBarEnabled = true, m_navigationToolBarEnabled = true;
  bool m_closed = false;
  QTimer m_jobLogErrorTimer;
  int m_errorCheckPauses = 0;
  bool m_errorCheckMissed = false;
};
