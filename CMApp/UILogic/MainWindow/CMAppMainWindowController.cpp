/*
 * Drives the main window: a menu tag selects an action, and page moves end in
 * createJobCostListWithUpdateColumn, which rebuilds the list and then the page text, page flags
 * and selected-job line. windowDidLoad comes first, since it hands over the menu checks that the
 * bar commands read. Changes of selection or page go out as commandStatesChanged, the cue to ask
 * isCommandEnabled again. A timer looks for job-log errors, and pauses by other windows only
 * postpone its check.
 */
#include "CMAppMainWindowController.h"

#include "CLogManager.h"
#include "CMLocalizedString.h"
#include "CMNotifier.h"
#include "CString.h"
#include "CMUserDefaults.h"
#include "IMenuChecks.h"
#include "CheckedFormat.h"
#include "IClock.h"
#include "IMainFacade.h"
#include "zarvetCoreIF.h"

#include <cstring>
#include <string_view>

// A factory or clock passed in is not owned and must outlive the controller. m_ownWindows stays
// null when a factory is given; it must remain declared before m_windows, which is initialized
// from it.
CMAppMainWindowController::CMAppMainWindowController(IMainFacade& facade, CMWindowFactory* windows,
                                                     const IClock* clock, std::chrono::milliseconds quitWaitLimit,
                                                     QObject* parent)
    : QObject(parent),
      m_facade(facade),
      m_ownWindows(windows ? nullptr : std::make_unique<CMWindowFactory>()),
      m_windows(windows ? windows : m_ownWindows.get()),
      m_mainViewController(facade),
      m_statusBar(clock),
      m_clock(clock ? *clock : SystemClock::shared()),
      m_quitWaitLimit(quitWaitLimit),
      m_refresh(NewRefreshState(this)) {
  m_mainViewController.setMainWindowController(this);
  m_navigationToolBar.setMainWindowController(this);
  connect(&m_mainViewController, &CMMainViewController::isSelectedJobCostChanged, this,
          [this] { updateStatusBarSelectedJobs(m_facade.jobLogCount()); });
  connect(&m_mainViewController, &CMMainViewController::changed, this,
          &CMAppMainWindowController::commandStatesChanged);
  // The page commands depend on the page flags, so a change of position also announces new command
  // states.
  connect(this, &CMAppMainWindowController::pagePositionChanged, this,
          &CMAppMainWindowController::commandStatesChanged);
  // Return or Enter in a table opens the job properties.
  connect(CMNotifier::shared(), &CMNotifier::notified, this, [this](const QString& name) {
    // The notifier is shared and carries other names too, so only the table's Enter notification
    // may open the window.
    if (name == QLatin1String(kJobCostTableViewDidEnterNotification)) showJobProperty();
  });
}

// Stores pageNumber as given, so the caller must keep it in range, as moveCurrentPage does.
// Headers and visible state are collected before the cache, the column header and the list are
// built, and updatePages comes last to show the result.
void CMAppMainWindowController::createJobCostListWithUpdateColumn(bool updateColumn, int64_t pageNumber) {
  m_currentPageNumber = pageNumber;
  m_facade.collectJobCostListHeader();
  m_facade.collectJobCostListVisibleState();
  m_mainViewController.createJobCostCacheWithPageNumber(m_currentPageNumber);
  if (updateColumn) m_mainViewController.createJobCostListHeader(true);
  m_mainViewController.updateJobCostList(updateColumn);
  updatePages(m_currentPageNumber);
}

// Rounds up, so a partly filled page counts: 101 items at 50 per page give 150 / 50 = 3, and 100
// items give 149 / 50 = 2. The early return also keeps a zero perPage out of the division.
int64_t CMAppMainWindowController::calcTotalNumPagesWithTotalNumItems(int64_t items, int64_t perPage) {
  if (items < 1 || perPage < 1) return 0;
  return (items + perPage - 1) / perPage;
}

void CMAppMainWindowController::updatePages(int64_t page) {
  const int jobs = m_facade.jobLogCount();
  const int64_t pages = calcTotalNumPagesWithTotalNumItems(jobs, m_facade.getJobCostCount());
  // Without pages the toolbar shows 0/0, whatever page was asked for.
  if (pages != 0)
    updateToolbarCurrentPage(page, pages);
  else
    updateToolbarCurrentPage(0, 0);
  updateStatusBarSelectedJobs(jobs);
}

void CMAppMainWindowController::updateToolbarCurrentPage(int64_t current, int64_t last) {
  m_navigationToolBar.setPages(QStringLiteral("%1/%2").arg(current).arg(last));
  m_isSelectedFirstPage = current < 2;
  // True on every page but the last, the first included. At 1/3 both flags are true, so only
  // forward moves are enabled; at 3/3 both are false, so only backward ones; at 1/1 and 0/0
  // neither direction is.
  m_isSelectedIntermediatePage = current != last;
  emit pagePositionChanged();
}

// Does nothing when there are no jobs or no pages, so the clamping below can count on at least one
// page.
void CMAppMainWindowController::moveCurrentPage(int code) {
  const int jobs = m_facade.jobLogCount();
  if (jobs <= 0) return;
  const int64_t pages = calcTotalNumPagesWithTotalNumItems(jobs, m_facade.getJobCostCount());
  if (pages <= 0) return;
  int64_t target = 0;
  switch (code) {
    case 0: target = 1; break;
    case 1: target = m_currentPageNumber - 1; break;
    case 2: target = m_currentPageNumber + 1; break;
    case 3: target = pages; break;
    default: return;
  }
  // Moves past either end stay on the end page: next on page 3 of 3 aims at 4 and is set back to
  // 3. The list is rebuilt even then.
  if (target > pages) target = pages;
  if (target < 1) target = 1;
  // The filter is set before the rebuild, so that the new page is made under it.
  m_facade.setJobLogFilter();
  createJobCostListWithUpdateColumn(true, target);
}

void CMAppMainWindowController::updateStatusBarSelectedJobs(int64_t total) {
  // Going through 32 bits first keeps a negative count from being sign-extended: -1 becomes
  // 4294967295, not a 20-digit number.
  const auto selected = static_cast<uint64_t>(static_cast<uint32_t>(m_mainViewController.selectedJobCostCount()));
  const std::string format = CMLocalizedString("IDS_CM028").toStdString();
  // The localized text is itself the format, and takes the selected count first and the total
  // second.
  m_statusBar.setSelectedJobs(QString::fromStdString(FormatOrLog(format, {selected, total}, "IDS_CM028")));
}

// Maps the tags of items that share a hint to one key. The keys are string literals, so the
// returned pointer stays valid.
const char* CMAppMainWindowController::HintKeyForTag(int tag) {
  static const struct {
    int tags[3];
    const char* key;
  } kHints[] = {
      {{101}, "IDS_CM200"},
      {{102}, "IDS_CM197"},
      {{103}, "STRINGTABLE_ID_MENU_CLOSE"},
      {{203}, "STRINGTABLE_ID_MENU_JOBLOG_MAN"},
      {{402}, "IDS_CM188"},
      {{404, 10001}, "STRINGTABLE_ID_MENU_PROPERTY"},
      {{405, 20002}, "STRINGTABLE_ID_MENU_FILTER"},
      {{406}, "STRINGTABLE_ID_MENU_UPDATE"},
      {{501}, "IDS_CM195"},
      {{502}, "IDS_CM196"},
      {{601}, "IDS_CM198"},
      {{602}, "IDS_CM199"},
      {{2011, 20001}, "IDS_CM183"},
      {{2012, 20003}, "IDS_CM185"},
      {{2021}, "STRINGTABLE_ID_MENU_COST_TOTAL"},
      {{2022, 10002}, "STRINGTABLE_ID_MENU_COST_EXPORT"},
      {{2023, 10003, 20004}, "IDS_CM186"},
      {{2024, 20005}, "IDS_CM187"},
      {{4011}, "IDS_CM189"},
      {{4012}, "IDS_CM190"},
      {{4031}, "IDS_CM191"},
      {{4032}, "IDS_CM192"},
      {{4033}, "IDS_CM193"},
      {{4034}, "IDS_CM194"},
  };
  // Rows with fewer than three tags are padded with 0, so without this test tag 0 would match the
  // first row and show its hint.
  if (tag == 0) return nullptr;
  for (const auto& hint : kHints)
    for (int t : hint.tags)
      if (t == tag) return hint.key;
  return nullptr;
}

void CMAppMainWindowController::showDescriptionMenu(int tag) {
  const char* key = HintKeyForTag(tag);
  m_statusBar.setFeatureDescription(key ? CMLocalizedString(key) : QString());
}

void CMAppMainWindowController::setBarHeights(double standard, double navigation, double status) {
  m_standardToolBarHeight = standard;
  m_navigationToolBarHeight = navigation;
  m_statusBarHeight = status;
}

QString CMAppMainWindowController::windowTitle() const { return CMLocalizedString("IDS_APP_NAME"); }

// Meant to run once per controller, as a second call would connect the timer again and double its
// checks. The menu checks are stored first because showStatusBar writes the bars' marks into them.
void CMAppMainWindowController::windowDidLoad(IMenuChecks* menuChecks) {
  m_menuChecks = menuChecks;
  m_mainViewController.setIsInit(true);
  CMUserDefaults* defaults = CMUserDefaults::sharedUserDefaults();
  showStatusBar(defaults->isStatusBarEnabled(), defaults->isStandardToolBarEnabled(),
                defaults->isNavigationToolBarEnabled());
  m_statusBar.updateShowsError(false, std::nullopt);
  updateStatusBarSelectedJobs(m_facade.jobLogCount());
  // Loading goes in two calls: this one before the printers and periods are shown, and a second
  // one after them, whose result of 0 is the condition for setting the filter.
  m_facade.updateWithLoadPrinterList(true, false, false, false, false);
  m_statusBar.updateLatestUpdateTime(std::nullopt);
  m_mainViewController.updatePrinters(true);
  m_mainViewController.updateSpan(true);
  if (m_facade.updateWithLoadPrinterList(false, true, false, false, false) == 0) m_facade.setJobLogFilter();
  // The init flag covers the loading of printers and periods, and is taken back before the first
  // page is built.
  m_mainViewController.setIsInit(false);
  createJobCostListWithUpdateColumn(true, 1);
  const int interval = m_facade.joblogErrorCheckInterval();
  // The interval is in seconds. Zero or less starts no timer and leaves a log entry instead.
  if (interval > 0) {
    m_jobLogErrorTimer.setInterval(std::chrono::seconds(interval));
    connect(&m_jobLogErrorTimer, &QTimer::timeout, this, [this] {
      // A tick during a pause is only remembered, and several missed ticks leave the same single
      // mark for resumeErrorCheck.
      if (m_errorCheckPauses > 0)
        m_errorCheckMissed = true;
      else
        checkJobLogErrorTimer();
    });
    m_jobLogErrorTimer.start();
  } else {
    const QString message = QStringLiteral("job-log error check interval %1: no error check").arg(interval);
    CLogManager::getInstance()->WriteLog(__FILE__, __LINE__, 10, 'e', "", "", CString(message.toUtf8().constData()));
  }
  QMetaObject::invokeMethod(
      this,
      [this] {
        CMUserDefaults* store = CMUserDefaults::sharedUserDefaults();
        if (!store->isFirstLaunch()) return;
        showDisclaimer();
        // The flag stays set until showDisclaimer has returned.
        store->setFirstLaunch(false);
      },
      Qt::QueuedConnection);
}

void CMAppMainWindowController::showStatusBar(bool statusBar, bool standardToolBar, bool navigationToolBar) {
  m_statusBarEnabled = statusBar;
  m_standardToolBarEnabled = standardToolBar;
  m_navigationToolBarEnabled = navigationToolBar;
  m_statusBar.setVisible(statusBar);
  m_standardToolBar.setVisible(standardToolBar);
  m_navigationToolBar.setVisible(navigationToolBar);
  // The bars are switched even without menu checks; only the marks are then left out.
  if (m_menuChecks) {
    const struct {
      int tag;
      bool on;
    } marks[] = {{402, statusBar}, {4011, standardToolBar}, {4012, navigationToolBar}};
    for (const auto& mark : marks)
      if (m_menuChecks->checkState(mark.tag) != mark.on) m_menuChecks->setCheckState(mark.tag, mark.on);
  }
  emit barsChanged();
}

// With a height of 600 and bars of 40, 30 and 20, the main view starts at 70 and is 510 high, and
// the status bar sits at 580. Hiding the navigation bar moves the main view to 40 and makes it 540
// high. The height must cover the bars, or mainHeight turns negative.
CMMainWindowLayout CMAppMainWindowController::layoutForContentHeight(double height) const {
  CMMainWindowLayout layout{};
  layout.standardHeight = m_standardToolBarEnabled ? m_standardToolBarHeight : 0;
  layout.navigationHeight = m_navigationToolBarEnabled ? m_navigationToolBarHeight : 0;
  layout.statusHeight = m_statusBarHeight;
  layout.mainHeight = height - m_statusBarHeight - layout.standardHeight - layout.navigationHeight;
  layout.standardY = 0;
  layout.navigationY = layout.standardHeight;
  layout.mainY = layout.standardHeight + layout.navigationHeight;
  layout.statusY = height - m_statusBarHeight;
  layout.statusOpacity = m_statusBarEnabled ? 1.0 : 0.0;
  return layout;
}

// An empty frame, as when none was saved, is centred. Otherwise the whole frame must fit: on a
// 1920 wide screen, a frame at x 1800 that is 800 wide ends at 2600, so the default is kept.
CMFramePlacement CMAppMainWindowController::adjustWindowFrame(const QRectF& saved, const QRectF& visibleScreen) {
  if (saved.isEmpty()) return CMFramePlacement::Center;
  return visibleScreen.contains(saved) ? CMFramePlacement::Apply : CMFramePlacement::KeepDefault;
}

void CMAppMainWindowController::windowWillClose(const QRectF& frame) {
  // Guards the saving, so that a later close cannot overwrite the stored frame and bar states.
  if (!m_closed) {
    m_closed = true;
    m_jobLogErrorTimer.stop();
    m_facade.exportPath(QString());
    CMUserDefaults* defaults = CMUserDefaults::sharedUserDefaults();
    defaults->setMainWindowFrame(frame);
    defaults->setStatusBarEnabled(m_statusBarEnabled);
    defaults->setStandardToolBarEnabled(m_standardToolBarEnabled);
    defaults->setNavigationToolBarEnabled(m_navigationToolBarEnabled);
    // Comes after the setters, so that one write takes in all four values.
    defaults->writeAllProperties();
  }
  emit terminateRequested();
}

void CMAppMainWindowController::showAboutPanel() {
  m_facade.ALM_CountUp(QStringLiteral("OpenAbout"));
  m_windows->openWindow(QStringLiteral("About"));
}

// Tries the table of openers without arguments first, then the unit-cost tags, then the switch; an
// unknown tag only clears the hint. It does not ask isCommandEnabled, so disabling a control is
// what keeps its command from running.
void CMAppMainWindowController::performMenuCommand(int tag) {
  // A chosen command clears the hint of the item it came from.
  showDescriptionMenu(0);
  using Opener = void (CMAppMainWindowController::*)();
  // The first match wins, so a tag belongs here once, while one opener may serve several tags.
  static const struct {
    int tag;
    Opener open;
  } kOpeners[] = {
      {102, &CMAppMainWindowController::showPreferences},
      {2011, &CMAppMainWindowController::showPrinterManagement},
      {2012, &CMAppMainWindowController::showInkPaperConsumed},
      {2021, &CMAppMainWindowController::showCostTabulation},
      {2022, &CMAppMainWindowController::exportCostInformation},
      {2024, &CMAppMainWindowController::showSpecifiedUnitCost},
      {203, &CMAppMainWindowController::showJobLogManagement},
      {404, &CMAppMainWindowController::showJobProperty},
      {405, &CMAppMainWindowController::showFilteringJobLog},
      {501, &CMAppMainWindowController::showResidentService},
      {502, &CMAppMainWindowController::showJobLogAcquisitionStatus},
      {601, &CMAppMainWindowController::showHelp},
      {602, &CMAppMainWindowController::showDisclaimer},
      {10001, &CMAppMainWindowController::showJobProperty},
      {10002, &CMAppMainWindowController::exportCostInformation},
      {20001, &CMAppMainWindowController::showPrinterManagement},
      {20002, &CMAppMainWindowController::showFilteringJobLog},
      {20003, &CMAppMainWindowController::showInkPaperConsumed},
      {20005, &CMAppMainWindowController::showSpecifiedUnitCost},
  };
  for (const auto& entry : kOpeners) {
    if (entry.tag != tag) continue;
    (this->*entry.open)();
    return;
  }
  // These tags share one opener but are passed on, because the tag decides whose printers are
  // meant.
  if (tag == 2023 || tag == 10003 || tag == 20004) return showUnitCostSettingWithMenuTag(tag);
  switch (tag) {
    case 101: showAboutPanel(); return;
    case 103: emit terminateRequested(); return;
    case 406: updateJogLog(); return;
    case 4031: showFirstPage(); return;
    case 4032: showPreviousPage(); return;
    case 4033: showNextPage(); return;
    case 4034: showLastPage(); return;
    case 402:
    case 4011:
    case 4012:
      // The checkable item has already flipped its own mark; the bars follow the three marks.
      if (!m_menuChecks) return;
      // All three marks are read, not just the clicked one, because showStatusBar sets all the
      // bars together.
      showStatusBar(m_menuChecks->checkState(402), m_menuChecks->checkState(4011), m_menuChecks->checkState(4012));
      return;
    default: return;
  }
}

bool CMAppMainWindowController::isCommandEnabled(int tag) const {
  const CMMainViewController& view = m_mainViewController;
  switch (tag) {
    case 404:    // job properties
    case 10001:
    case 2022:   // export of the chosen jobs
    case 10002:
      return view.isSelectedJobCost();
    case 10003:  // unit costs of the chosen job's printer
      return view.canSetUnitCostOfJobCost();
    case 2023:   // unit costs of the chosen printers
    case 20004:
      return view.isSelectedOnlyRegistrationPrinter();
    case 2012:   // consumption, read from the printer itself
    case 20003:
      return view.isSelectedOnlyOneRegistrationPrinter();
    case 2024:   // the unit costs a printer's jobs were priced with
    case 20005:
      return view.isSelectedOnlyOnePrinter();
    // With no pages the first-page flag is true and the other false, so all four page commands are
    // off.
    case 4031:
    case 4032:
      return !m_isSelectedFirstPage;
    case 4033:
    case 4034:
      return m_isSelectedIntermediatePage;
    // Covers unknown tags as well, so a new command that needs a selection must get its own case.
    default:
      return true;
  }
}

// Counts pauses instead of setting a flag, so that windows open at the same time can overlap.
void CMAppMainWindowController::pauseErrorCheck() { ++m_errorCheckPauses; }

void CMAppMainWindowController::resumeErrorCheck() {
  // With two pauses held, the first resume goes from 2 to 1 and returns, and the second reaches 0
  // and goes on. A resume without a pause stops at the first test, before the count could drop
  // below zero.
  if (m_errorCheckPauses == 0 || --m_errorCheckPauses > 0) return;
  if (!m_errorCheckMissed) return;
  // Cleared before the check, so one missed mark leads to one check.
  m_errorCheckMissed = false;
  checkJobLogErrorTimer();
}

void CMAppMainWindowController::checkJobLogErrorTimer() {
  // With the notice off, the status bar keeps whatever it last showed.
  if (!m_facade.getJobLogErrorNotify()) return;
  if (hasLogError())
    m_statusBar.updateShowsError(
        true, CMLocalizedString("IDS_ERROR_NOTIFY_JOBLOGFETCH") + CMLocalizedString("IDS_ERROR_NOTIFY_GUIDANCE"));
  else
    m_statusBar.updateShowsError(false, QString());
}

// Compares the category of each log record with the ids of registered printers in the list, and
// stops at the first match.
bool CMAppMainWindowController::hasLogError() const {
  const auto get = reinterpret_cast<decltype(&::GetLoggerIF)>(m_facade.CoreFunction(CoreFn::GetLoggerIF));
  const auto release = reinterpret_cast<decltype(&::FreeLoggerIF)>(m_facade.CoreFunction(CoreFn::FreeLoggerIF));
  // Both functions are needed before any record is fetched, since fetched records must also be
  // released. If either is absent, the answer is false.
  if (!get || !release) return false;
  tagLOG_INFO_t* records = nullptr;
  const int count = get(&records);
  bool found = false;
  // The const_cast is there only to reach the view controller's non-const accessor from this const
  // method.
  const QVariantList printers = const_cast<CMMainViewController&>(m_mainViewController).printerListDataSource().printerInfos();
  for (int i = 0; i < count && records && !found; ++i) {
    // The category may fill its array without a closing zero, so its length is limited to the
    // array size. The view points into the record and must not be used after release.
    const std::string_view id(records[i].category, strnlen(records[i].category, sizeof records[i].category));
    for (const QVariant& printer : printers) {
      // An entry without a ListId yields -1 and is skipped below.
      const int listId = printer.toMap().value(QStringLiteral("ListId"), -1).toInt();
      QString printerId;
      bool registered = false;
      if (listId < 0 || !m_facade.printerRowOfListID(listId, &printerId, &registered)) continue;
      if (registered && printerId.toStdString() == id) {
        // Leaves the loops through the flag instead of returning, so that the release below is
        // reached on a match too.
        found = true;
        break;
      }
    }
  }
  release(&records);
  return found;
}
