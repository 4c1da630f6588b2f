// The main window offscreen over a recording facade: the bars' layout and check marks, the saved
// frame, closing, the first-start disclaimer, the menus, hints and the About command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CMAppMainWindow.h"
#include "CMAppMainWindowController.h"
#include "CMAppMenus.h"
#include "CMApplicationWindows.h"
#include "CMLocalizedString.h"
#include "CMMainView.h"
#include "CMNavigationToolBarView.h"
#include "CMStandardToolBarView.h"
#include "CMStatusBarView.h"
#include "CMTableView.h"
#include "CMToolbarButton.h"
#include "CMUserDefaults.h"
#include "EnabledState.h"
#include "FakeMainFacade.h"
#include "IClock.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

// A first start: no stored window state.
void ForgetStoredState() {
  // The file goes first and the reload second: the shared defaults live as long as the process, so
  // without the reload they would keep the values of an earlier test.
  QFile::remove(CMUserDefaults::StorePath());
  CMUserDefaults::sharedUserDefaults()->loadProperties();
}

// A window with its controller over a recording facade. Constructing it fills the facade only;
// open() creates and shows the window, and label() may be used only after that.
struct MainWindow {
  MainWindow() {
    facade.jobs = 250;
    facade.headers = {{0, "Cost", ""}, {3, "JobName", ""}};
    facade.printers = {QVariantMap{{"PrinterId", "P1"}, {"PrinterName", "P1"}, {"Check", true}, {"EntryRegist", true}}};
  }
  // Waits for exposure and then drains the event queue, so that the layout has settled before a
  // test reads heights. The check is an EXPECT because a fatal ASSERT needs a function returning
  // void.
  CMAppMainWindow& open() {
    window = std::make_unique<CMAppMainWindow>(controller);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    return *window;
  }
  // Looks the label up by object name at every call, so it reads the text as currently shown. The
  // name must exist, since the result is used without a null check.
  QString label(const char* name) { return window->findChild<QLabel*>(name)->text(); }
  // The order of these members matters. The controller is built on the facade and the window on
  // the controller, and destruction runs backwards, so the window goes while both are still alive.
  FakeMainFacade facade;
  CMAppMainWindowController controller{facade};
  std::unique_ptr<CMAppMainWindow> window;
};

// Stands in for the menu's check marks. A tag that was never set reads as false, and a write is
// counted even if it repeats the old value, which makes needless writes visible.
class RecordingChecks : public IMenuChecks {
 public:
  bool checkState(int tag) const override { return states.value(tag); }
  void setCheckState(int tag, bool on) override {
    states[tag] = on;
    ++writes;
  }
  QMap<int, bool> states;
  int writes = 0;
};

// The bars behave differently: the main view keeps its height when the status bar goes, but grows
// by the height of a toolbar that is hidden and moves up to fill its place.
TEST(MainWindowBars, AHiddenStatusBarKeepsTheMainViewAndAHiddenToolbarGivesItItsHeight) {
  ForgetStoredState();
  MainWindow w;
  CMAppMainWindow& window = w.open();
  // The three heights are taken while every bar is visible, as the reference for the sums below.
  const int mainHeight = window.mainView()->height();
  const int standardHeight = window.standardToolBarView()->height();
  const int navigationHeight = window.navigationToolBarView()->height();
  // With a toolbar of zero height the sums below would hold whether or not the main view had
  // moved.
  ASSERT_GT(standardHeight, 0);
  ASSERT_GT(navigationHeight, 0);
  GrabWidget(&window, "MainWindow");

  // The arguments are status bar, standard toolbar and navigation toolbar, in this order. Menu
  // items 402, 4011 and 4012 carry the matching check marks.
  w.controller.showStatusBar(false, true, true);
  EXPECT_EQ(window.mainView()->height(), mainHeight) << "hiding the status bar moved the main view";
  EXPECT_FALSE(window.statusBarView()->isVisible());
  EXPECT_FALSE(window.menuItem(402)->isChecked());

  // With the standard toolbar gone, only the navigation toolbar lies above the main view, so the
  // view's top equals that toolbar's height.
  w.controller.showStatusBar(true, false, true);
  EXPECT_EQ(window.mainView()->height(), mainHeight + standardHeight);
  EXPECT_EQ(window.mainView()->y(), navigationHeight);
  EXPECT_FALSE(window.menuItem(4011)->isChecked());

  w.controller.showStatusBar(false, false, false);
  EXPECT_EQ(window.mainView()->y(), 0);
  EXPECT_EQ(window.mainView()->height(), mainHeight + standardHeight + navigationHeight);

  // Takes the opposite way, from the menu item to the controller. Just the standard toolbar comes
  // back, so the main view still holds the navigation toolbar's height.
  window.menuItem(4011)->trigger();
  EXPECT_TRUE(w.controller.isStandardToolBarEnabled()) << "the View menu's toggle did not show the toolbar";
  EXPECT_EQ(window.mainView()->height(), mainHeight + navigationHeight);
}

// Checks the round trip from menu choice through the saved file to a second window. Check marks
// and real visibility are compared separately, since one could be restored without the other.
TEST(MainWindowBars, TheViewMenusBarChoicesReadBackAfterAClose) {
  const struct {
    const char* what;
    bool standard, navigation, status;
  } cases[] = {
      {"every bar shown", true, true, true},
      {"the standard toolbar hidden", false, true, true},
      {"the navigation toolbar and the status bar hidden", true, false, false},
      {"every bar hidden", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a case would start from the bars the case before it had saved.
    ForgetStoredState();
    {
      // The inner scope destroys the first window and its controller before the second pair is
      // made, so the choices can reach it only through the stored defaults.
      MainWindow w;
      CMAppMainWindow& window = w.open();
      // Triggering an item flips it, so it is triggered only where the mark differs from the
      // wanted state. This works from whichever state the window opened in.
      for (const auto& [tag, wanted] : {std::pair{4011, c.standard}, {4012, c.navigation}, {402, c.status}})
        if (window.menuItem(tag)->isChecked() != wanted) window.menuItem(tag)->trigger();
      ASSERT_EQ(window.standardToolBarView()->isVisible(), c.standard);
      ASSERT_EQ(window.statusBarView()->isVisible(), c.status);
      window.close();
    }
    // Reads the file back, so the second window depends on what the close wrote and not on values
    // still held in memory.
    CMUserDefaults::sharedUserDefaults()->loadProperties();
    MainWindow again;
    CMAppMainWindow& window = again.open();
    EXPECT_EQ(window.menuItem(4011)->isChecked(), c.standard);
    EXPECT_EQ(window.menuItem(4012)->isChecked(), c.navigation);
    EXPECT_EQ(window.menuItem(402)->isChecked(), c.status);
    EXPECT_EQ(window.standardToolBarView()->isVisible(), c.standard);
    EXPECT_EQ(window.navigationToolBarView()->isVisible(), c.navigation);
    EXPECT_EQ(window.statusBarView()->isVisible(), c.status);
  }
  // The last case saved a window with its bars hidden; later tests must not start from that.
  ForgetStoredState();
}

// The controller compares before it writes. From marks on, off, on for 402, 4011 and 4012, the
// call (false, false, true) changes just 402 and costs one write, while (false, true, false) costs
// three.
TEST(MainWindowBars, CheckMarksAreWrittenOnlyWhereTheyDiffer) {
  const struct {
    const char* what;
    bool status, standard, navigation;
    int writes;
  } cases[] = {
      {"equal", true, false, true, 0},
      {"status bar differs", false, false, true, 1},
      {"all differ", false, true, false, 3},
  };
  for (const auto& c : cases) {
    FakeMainFacade facade;
    CMAppMainWindowController controller(facade);
    RecordingChecks checks;
    controller.windowDidLoad(&checks);
    // Set after windowDidLoad, which receives the recorder and could write marks of its own.
    // Starting marks and a zero counter at this point leave only the writes of showStatusBar.
    checks.states = {{402, true}, {4011, false}, {4012, true}};
    checks.writes = 0;
    controller.showStatusBar(c.status, c.standard, c.navigation);
    EXPECT_EQ(checks.writes, c.writes) << c.what;
    EXPECT_EQ(checks.states.value(402), c.status) << c.what;
  }
}

// An empty rectangle stands for no saved frame and asks for centring. A frame that does not fit is
// neither moved nor shrunk: the one at x 1500 with width 800 would end at 2300, beyond 1920, so
// the default placement stays.
TEST(MainWindowFrame, ASavedFrameIsUsedOnlyWhenItLiesWhollyOnTheScreen) {
  const QRectF screen(0, 0, 1920, 1080);
  const struct {
    const char* what;
    QRectF saved;
    CMFramePlacement placement;
  } cases[] = {
      {"never saved", {}, CMFramePlacement::Center},
      {"on the screen", {100, 100, 800, 600}, CMFramePlacement::Apply},
      {"partly off the screen", {1500, 100, 800, 600}, CMFramePlacement::KeepDefault},
      {"wider than the screen", {0, 0, 2000, 600}, CMFramePlacement::KeepDefault},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CMAppMainWindowController::adjustWindowFrame(c.saved, screen), c.placement) << c.what;
}

// Each close asks to quit, but the settings are exported and stored at the first one only.
TEST(MainWindowClosing, TwoClosesSaveOnceAndBothAskToQuit) {
  ForgetStoredState();
  MainWindow w;
  w.open();
  QSignalSpy quits(&w.controller, &CMAppMainWindowController::terminateRequested);
  w.controller.showStatusBar(false, true, false);
  w.window->close();
  ASSERT_TRUE(QFile::exists(CMUserDefaults::StorePath()));
  // Removing the file makes a second save visible, because it would bring the file back. Showing
  // the window again lets the second close run as a real one.
  QFile::remove(CMUserDefaults::StorePath());
  w.window->show();
  w.window->close();
  EXPECT_EQ(quits.count(), 2);
  EXPECT_EQ(w.facade.exportedPaths, QStringList{QString()}) << "the settings were written more than once";
  EXPECT_FALSE(QFile::exists(CMUserDefaults::StorePath())) << "the second close saved again";
  // The file is gone by now, so this reload drops the values the shared defaults still hold from
  // the first close.
  CMUserDefaults::sharedUserDefaults()->loadProperties();
}

// The first window starts without stored state and opens the disclaimer. Closing it stores the
// state that keeps the second window from opening it again.
TEST(MainWindowClosing, TheDisclaimerIsShownOnlyAtTheFirstStart) {
  ForgetStoredState();
  {
    MainWindow w;
    w.open();
    EXPECT_EQ(w.controller.windowFactory().openedCount("Disclaimer"), 1);
    w.window->close();
  }
  // Loads what the first close wrote, as a new start of the program would.
  CMUserDefaults::sharedUserDefaults()->loadProperties();
  MainWindow again;
  again.open();
  EXPECT_EQ(again.controller.windowFactory().openedCount("Disclaimer"), 0);
  EXPECT_EQ(again.window->windowTitle(), CMLocalizedString("IDS_APP_NAME"));
}

// A result of 0 lets the filter through to the facade; with -1 it is held back, yet the cache is
// still created and the indicator still reads 1/3, so a failed update does not leave the window
// without a page.
TEST(MainWindowSetUp, AFailedFilterUpdateSkipsTheFilterButBuildsTheFirstPage) {
  for (int result : {0, -1}) {
    MainWindow w;
    w.facade.filterUpdateResult = result;
    // Null is passed for the menu checks: loading has to work without a menu, and no window is
    // opened here.
    w.controller.windowDidLoad(nullptr);
    EXPECT_EQ(w.facade.count("setJobLogFilter"), result == 0 ? 1 : 0) << result;
    EXPECT_EQ(w.facade.count("createCache"), 1) << result;
    EXPECT_EQ(w.controller.navigationToolBarViewController().pages(), "1/3") << result;
    // Each search gives the first position of its call, so the load must be recorded before the
    // first call that takes the list from the view.
    EXPECT_LT(std::find(w.facade.calls.begin(), w.facade.calls.end(), "updateWithLoadPrinterList(load)"),
              std::find(w.facade.calls.begin(), w.facade.calls.end(), "updateWithLoadPrinterList(fromView)"));
  }
}

// Goes through the same item table that describes the menus, so an item added there is checked
// here without a change to the test. The lookup by tag must find an action for each entry.
TEST(MainWindowMenus, EveryItemHasItsTitleShortcutAndMenu) {
  ForgetStoredState();
  MainWindow w;
  CMAppMainWindow& window = w.open();
  for (const CMMenuItemSpec& item : CMAppMenuItems()) {
    QAction* action = window.menuItem(item.tag);
    ASSERT_NE(action, nullptr) << item.tag;
    EXPECT_EQ(action->text(), CMLocalizedString(item.titleKey)) << item.tag;
    // A text equal to its key would mean that the string table has no entry for it; the comparison
    // above would not notice, as both sides would be the key.
    EXPECT_NE(action->text(), QString::fromLatin1(item.titleKey)) << item.tag << ": no shipped text";
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut))) << item.tag;
    EXPECT_EQ(action->isCheckable(), item.checkable) << item.tag;
  }
  // Spot checks of where items sit. The menu does not follow from the tag's digits: 101 is in menu
  // 600, 102 in 300 and 103 in 200.
  const struct {
    int tag, menu;
  } places[] = {{101, 600}, {102, 300}, {103, 200}, {4011, 401}, {4034, 403}};
  for (const auto& p : places) {
    auto* menu = window.findChild<QMenu*>(QStringLiteral("menu%1").arg(p.menu));
    ASSERT_NE(menu, nullptr) << p.menu;
    EXPECT_TRUE(menu->actions().contains(window.menuItem(p.tag))) << p.tag << " not in menu " << p.menu;
  }
}

// Several tags share one hint, such as 2023, 10003 and 20004, so a command reads the same from the
// menu bar and from a context menu. Tags without a hint, 0 and 999 here, give an empty text and do
// not keep the previous one.
TEST(MainWindowMenus, HintsFollowTheTagsAndAChosenCommandClearsThem) {
  const struct {
    int tag;
    const char* key;  // null: no hint
  } cases[] = {
      {406, "STRINGTABLE_ID_MENU_UPDATE"}, {2023, "IDS_CM186"}, {10003, "IDS_CM186"},
      {20004, "IDS_CM186"},                {404, "STRINGTABLE_ID_MENU_PROPERTY"},
      {10001, "STRINGTABLE_ID_MENU_PROPERTY"}, {4034, "IDS_CM194"}, {101, "IDS_CM200"},
      {0, nullptr},                        {999, nullptr},
  };
  FakeMainFacade facade;
  CMAppMainWindowController controller(facade);
  // A reference to the controller's own bar, so each later read sees its current text.
  const CMStatusBarViewController& bar = controller.statusBarViewController();
  for (const auto& c : cases) {
    // Puts some other hint up first; otherwise the cases without a hint would pass on a bar that
    // was empty from the start.
    controller.showDescriptionMenu(2011);
    controller.showDescriptionMenu(c.tag);
    EXPECT_EQ(bar.featureDescription(), c.key ? CMLocalizedString(c.key) : QString()) << c.tag;
    if (c.key) {
      EXPECT_NE(bar.featureDescription(), QString::fromLatin1(c.key)) << c.tag << ": no shipped text";
    }
  }
  // The hint of 406 is showing when command 2011 is run, so the empty text afterwards is the work
  // of the command, whose window must also have opened.
  controller.showDescriptionMenu(406);
  controller.performMenuCommand(2011);
  EXPECT_EQ(bar.featureDescription(), QString()) << "a chosen command left the hint";
  EXPECT_EQ(controller.windowFactory().openedCount("PrinterManagement"), 1);
}

// Follows the whole path from a menu's hovered signal to the label in the window, where the
// previous test asks the controller directly. It therefore also depends on each menu being
// connected.
TEST(MainWindowMenus, EveryHintedItemShowsItsOwnHintFromTheMenuItSitsIn) {
  const struct {
    int tag;
    const char* key;  // null: the item clears the hint
  } items[] = {
      {101, "IDS_CM200"}, {102, "IDS_CM197"}, {103, "STRINGTABLE_ID_MENU_CLOSE"},
      {203, "STRINGTABLE_ID_MENU_JOBLOG_MAN"}, {402, "IDS_CM188"}, {404, "STRINGTABLE_ID_MENU_PROPERTY"},
      {10001, "STRINGTABLE_ID_MENU_PROPERTY"}, {405, "STRINGTABLE_ID_MENU_FILTER"},
      {20002, "STRINGTABLE_ID_MENU_FILTER"}, {406, "STRINGTABLE_ID_MENU_UPDATE"}, {501, "IDS_CM195"},
      {502, "IDS_CM196"}, {601, "IDS_CM198"}, {602, "IDS_CM199"}, {2011, "IDS_CM183"}, {20001, "IDS_CM183"},
      {2012, "IDS_CM185"}, {20003, "IDS_CM185"}, {2021, "STRINGTABLE_ID_MENU_COST_TOTAL"},
      {2022, "STRINGTABLE_ID_MENU_COST_EXPORT"}, {10002, "STRINGTABLE_ID_MENU_COST_EXPORT"},
      {2023, "IDS_CM186"}, {10003, "IDS_CM186"}, {20004, "IDS_CM186"}, {2024, "IDS_CM187"},
      {20005, "IDS_CM187"}, {4011, "IDS_CM189"}, {4012, "IDS_CM190"}, {4031, "IDS_CM191"},
      {4032, "IDS_CM192"}, {4033, "IDS_CM193"}, {4034, "IDS_CM194"},
      {401, nullptr}, {403, nullptr}, {3001, nullptr}, {3004, nullptr},
  };
  ForgetStoredState();
  MainWindow w;
  CMAppMainWindow& window = w.open();
  for (const auto& item : items) {
    SCOPED_TRACE(item.tag);
    // Actions and menus are found by object name, built from the tag. Those names are part of what
    // the window has to keep for this test.
    auto* action = window.findChild<QAction*>(QStringLiteral("menuItem%1").arg(item.tag));
    ASSERT_NE(action, nullptr);
    auto* menu = qobject_cast<QMenu*>(action->parent());
    if (!menu) {  // a submenu's own item sits in the menu above it
      for (QMenu* holder : window.findChildren<QMenu*>())
        if (holder->actions().contains(action)) menu = holder;
    }
    ASSERT_NE(menu, nullptr);
    w.controller.showDescriptionMenu(item.tag == 602 ? 2021 : 602);  // some other item's hint first
    // Emitting the signal by hand stands in for the pointer resting on the item, so no menu has to
    // be opened.
    emit menu->hovered(action);
    if (!item.key) {
      EXPECT_EQ(w.label("featureDescription"), QString()) << "an item without a hint left the last one";
      continue;
    }
    EXPECT_NE(CMLocalizedString(item.key), QString::fromLatin1(item.key)) << "no shipped text";
    EXPECT_EQ(w.label("featureDescription"), CMLocalizedString(item.key));
  }
}

// Toolbar buttons use the same hints as the matching menu items: refresh shows the text of item
// 406, help that of item 601.
TEST(MainWindowMenus, EnteringAToolbarButtonShowsItsHintAndLeavingClearsIt) {
  ForgetStoredState();
  MainWindow w;
  CMAppMainWindow& window = w.open();
  auto* refresh = window.standardToolBarView()->findChild<CMToolbarButton*>("updateInformationButton");
  auto* help = window.standardToolBarView()->findChild<CMToolbarButton*>("showHelpPageButton");
  ASSERT_TRUE(refresh && help);
  // The position does not matter to the checks, so one event object serves both buttons. sendEvent
  // delivers at once, which is why the label can be read on the next line.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(refresh, &enter);
  EXPECT_EQ(w.label("featureDescription"), CMLocalizedString("STRINGTABLE_ID_MENU_UPDATE"));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(refresh, &leave);
  EXPECT_EQ(w.label("featureDescription"), QString());
  QApplication::sendEvent(help, &enter);
  EXPECT_EQ(w.label("featureDescription"), CMLocalizedString("IDS_CM198"));
}

TEST(MainWindowMenus, TheEditMenusCopyReachesTheFocusedTable) {
  ForgetStoredState();
  MainWindow w;
  CMAppMainWindow& window = w.open();
  CMTableView* table = window.mainView()->jobCostTableView();
  // The table gets the keyboard focus only once its window is active, so the test activates the
  // window and waits up to two seconds before it uses the menu.
  table->setFocus();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == table; }, 2000));
  QSignalSpy copies(table, &CMTableView::copyRequested);
  // The Edit menu's command has no table as its target; it must find the one that has the focus.
  window.menuItem(3002)->trigger();
  EXPECT_EQ(copies.count(), 1);
  // The total must be 2 and not 3: one key press asks for one copy, even though both the menu and
  // the table deal with copying.
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies.count(), 2) << "Ctrl+C in the table did not ask for a copy";
}

TEST(MainWindowMenus, AboutCountsItsUse) {
  ForgetStoredState();
  MainWindow w;
  CMAppMainWindow& window = w.open();
  // One trigger has to do two things: report the use to the facade and open the window. They are
  // checked separately below.
  window.menuItem(101)->trigger();
  // (the first start's disclaimer counts its own use beside it)
  EXPECT_EQ(w.facade.counted.count("OpenAbout"), 1);
  EXPECT_EQ(w.controller.windowFactory().openedCount("About"), 1);
}

// Returns a wall time chosen by the test, so the text made from it can be compared exactly. The
// steady time is a constant and serves only to complete the interface.
class FixedClock : public IClock {
 public:
  explicit FixedClock(time_t when) : m_when(when) {}
  std::chrono::steady_clock::time_point steadyNow() const override { return {}; }
  time_t wallNow() const override { return m_when; }

 private:
  time_t m_when;
};

// German writes dates in another order and with dots, so a format that followed the locale would
// show up. Both Qt's default locale and LC_ALL are changed, and both are process-wide, hence the
// restoring at the end.
TEST(MainWindowStatusBar, TheUpdateTimeIsWrittenInOneFormWhateverTheLocale) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const char* lang = std::getenv("LC_ALL");
  // Copied into a string, because the pointer from getenv may no longer be valid after the setenv
  // below.
  const std::string saved = lang ? lang : "";
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 2 mean March 2025. The single-digit
  // day, hour, minute and second show that each is padded to two digits.
  local.tm_year = 125, local.tm_mon = 2, local.tm_mday = 7, local.tm_hour = 9, local.tm_min = 5, local.tm_sec = 3;
  // A negative value lets mktime work out whether daylight saving time applies. The time is built
  // as local time, so the expected text is the same in any time zone.
  local.tm_isdst = -1;
  const FixedClock clock(std::mktime(&local));
  CMStatusBarViewController bar(&clock);
  // The tool tip has two empty states: a fresh bar holds an empty string, while clearing an error
  // below leaves no value at all.
  EXPECT_EQ(bar.errorImageToolTip(), QString()) << "a fresh bar has an empty tool tip";
  // Without a text the bar takes the clock's time and puts it into the localized pattern; a given
  // text, as in the next call, replaces the whole line unchanged.
  bar.updateLatestUpdateTime(std::nullopt);
  EXPECT_EQ(bar.latestUpdateTime(), CMLocalizedString("IDS_CM029").replace("%@", "2025/03/07 09:05:03"));
  bar.updateLatestUpdateTime(QString("Fetching"));
  EXPECT_EQ(bar.latestUpdateTime(), "Fetching");
  bar.updateShowsError(true, QString("P1 failed"));
  EXPECT_EQ(bar.errorImageToolTip(), QString("P1 failed"));
  // Turning the error off drops the text passed along with it, so "ignored" must not appear as the
  // tool tip.
  bar.updateShowsError(false, QString("ignored"));
  EXPECT_FALSE(bar.errorImageToolTip().has_value());
  EXPECT_FALSE(bar.showsError());
  // An empty saved value means there was nothing to put back, so the variable is removed. The
  // checks above are EXPECTs, which do not leave the test early, so this line is reached even when
  // one fails.
  if (saved.empty()) unsetenv("LC_ALL"); else setenv("LC_ALL", saved.c_str(), 1);
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace zarvet::test

namespace zarvet::test {
namespace {

// Two kinds of items are covered. Those that need a selection are still offered with their hint
// but disabled, and closing the menu clears the hint; the filter item is enabled, opens its window
// and clears the hint when chosen.
TEST(MainWindowMenus, ContextMenuItemsShowTheirHintsAndOpenTheirWindows) {
  ForgetStoredState();
  MainWindow w;
  CMAppMainWindow& window = w.open();
  const struct {
    const char* menu;
    int tag;
    const char* hintKey;
    const char* opens;  // null: needs a selection, which this window has not: offered disabled
  } cases[] = {
      {"jobCostContextualMenu", 10001, "STRINGTABLE_ID_MENU_PROPERTY", nullptr},
      {"jobCostContextualMenu", 10003, "IDS_CM186", nullptr},
      {"printerContextualMenu", 20002, "STRINGTABLE_ID_MENU_FILTER", "FilteringJobLog"},
      {"printerContextualMenu", 20004, "IDS_CM186", nullptr},
  };
  for (const auto& c : cases) {
    auto* menu = window.mainView()->findChild<QMenu*>(c.menu);
    ASSERT_NE(menu, nullptr) << c.menu;
    // Searched inside its own context menu, so an item of the same name elsewhere in the window
    // cannot be taken for it.
    auto* item = menu->findChild<QAction*>(QStringLiteral("menuItem%1").arg(c.tag));
    ASSERT_NE(item, nullptr) << c.tag;
    EXPECT_FALSE(item->text().isEmpty()) << c.tag;
    // A placeholder left in the text would mean that the name it stands for was not filled in.
    EXPECT_FALSE(item->text().contains("%@")) << c.tag;
    // Counted as a difference, so windows opened before this case do not matter.
    const int before = c.opens ? w.controller.windowFactory().openedCount(c.opens) : 0;
    emit menu->hovered(item);
    EXPECT_EQ(w.label("featureDescription"), CMLocalizedString(c.hintKey)) << c.tag;
    EXPECT_EQ(item->isEnabled(), c.opens != nullptr) << c.tag;
    if (!c.opens) {
      // Sent by hand, since the menu was never really opened; it is the signal on which the hint
      // has to go.
      emit menu->aboutToHide();
      EXPECT_EQ(w.label("featureDescription"), QString()) << c.tag << ": the closed menu left the hint";
      continue;
    }
    item->trigger();
    EXPECT_EQ(w.controller.windowFactory().openedCount(c.opens), before + 1) << c.tag;
    EXPECT_EQ(w.label("featureDescription"), QString()) << c.tag << ": the chosen command left the hint";
  }
}

}  // namespace
}  // namespace zarvet::test

namespace zarvet::test {
namespace {

// Buttons, menu items and context menu items for the same command must change together, so the
// states are read from the open window after each step. The filter button is tried first, because
// it needs no selection.
TEST(MainWindowCommands, TheControlsFollowTheChosenJobsPrintersAndPageAndTheFilterButtonOpensTheFilter) {
  ForgetStoredState();
  MainWindow w;
  w.facade.costs = {{0, ""}};  // the first job has no cost shown and P1 is registered
  CMAppMainWindow& window = w.open();
  CMTableView* jobs = window.mainView()->jobCostTableView();
  CMTableView* printers = window.mainView()->printerListTableView();
  // Finds a button by object name through the common base class, so it does not matter which kind
  // of button it is. The name must exist.
  const auto click = [&](const char* name) { window.findChild<QAbstractButton*>(name)->click(); };

  const int filters = w.controller.windowFactory().openedCount("FilteringJobLog");
  click("filteringJobLogsButton");
  EXPECT_EQ(w.controller.windowFactory().openedCount("FilteringJobLog"), filters + 1)
      << "the filter button opened no filter window";

  // The steps build on each other: none resets the selection or the page, so their order is part
  // of the test. The setUnitCostButton stays off with just a job chosen and turns on with the
  // printer, whereas 10003 follows the job. On the last page the job's selection is lost, so 404
  // goes off, but the printer's stays, so 2023 remains on.
  const struct {
    const char* step;
    // The actions use the table pointers and the click helper from above by reference, so they
    // must run while this test's locals exist, as they do in the loop below.
    std::function<void()> act;
    std::vector<std::pair<const char*, const char*>> states;  // name, "on" or "off"
  } steps[] = {
      {"page 1 of 3, nothing chosen",
       [] {},
       {{"menuItem404", "off"}, {"menuItem10001", "off"}, {"menuItem10003", "off"}, {"menuItem2022", "off"},
        {"menuItem10002", "off"}, {"exportCostInformationButton", "off"}, {"menuItem2023", "off"},
        {"setUnitCostButton", "off"}, {"menuItem2012", "off"}, {"menuItem2024", "off"}, {"menuItem20004", "off"},
        {"moveTopPageButton", "off"}, {"movePreviousPageButton", "off"}, {"menuItem4031", "off"},
        {"menuItem4032", "off"}, {"moveNextPageButton", "on"}, {"moveLastPageButton", "on"},
        {"menuItem4033", "on"}, {"menuItem4034", "on"}, {"managePrinterButton", "on"}, {"menuItem405", "on"},
        {"menuItem20002", "on"}, {"filteringJobLogsButton", "on"}}},
      {"an unpriced job of a registered printer chosen",
       [&] { jobs->selectRow(0); },
       {{"menuItem404", "on"}, {"menuItem10001", "on"}, {"menuItem10003", "on"}, {"menuItem2022", "on"},
        {"exportCostInformationButton", "on"}, {"setUnitCostButton", "off"}}},
      {"a priced job chosen",
       [&] { jobs->selectRow(1); },
       {{"menuItem404", "on"}, {"menuItem10003", "off"}}},
      {"the registered printer chosen",
       [&] { printers->selectRow(1); },
       {{"menuItem2023", "on"}, {"setUnitCostButton", "on"}, {"menuItem2012", "on"}, {"menuItem20003", "on"},
        {"menuItem2024", "on"}, {"menuItem20005", "on"}}},
      {"the last page: a new page drops the chosen job",
       [&] { click("moveLastPageButton"); },
       {{"moveTopPageButton", "on"}, {"movePreviousPageButton", "on"}, {"menuItem4031", "on"},
        {"menuItem4032", "on"}, {"moveNextPageButton", "off"}, {"moveLastPageButton", "off"},
        {"menuItem4033", "off"}, {"menuItem4034", "off"}, {"menuItem404", "off"}, {"menuItem2023", "on"}}},
  };
  for (const auto& step : steps) {
    step.act();
    // Lets pending updates run before the states are read, in case a control is refreshed through
    // the event queue.
    QApplication::processEvents();
    for (const auto& [name, state] : step.states)
      EXPECT_EQ(EnabledState(window, name), state) << step.step << ": " << name;
    if (std::string(step.step).starts_with("the registered")) GrabWidget(&window, "MainWindowChosenPrinter");
  }
  // 250 jobs make three pages, the last of which holds 50; the indicator must agree with the
  // buttons that are now off.
  EXPECT_EQ(w.label("pages"), "3/3");
}

// A window the program's factory leaves unattached is counted by its menu command and never shows.
TEST(ProgramWindows, EveryWindowTheMenusOpenIsAttached) {
  FakeMainFacade facade;
  CMAppMainWindowController controller(facade);
  // Built and attached here without a main window: attaching needs just the controller and the
  // facade.
  CMApplicationWindows windows;
  windows.attachWindows(controller, facade);
  // These are the names under which the controller's factory is asked for a window, so a
  // differently spelled one would count as missing. EXPECT lets one run report every missing name.
  for (const char* name : {"About", "Disclaimer", "Preferences", "FilteringJobLog", "CostTabulation", "UnitCostSetting",
                           "SpecifiedUnitCost", "PrinterManagement", "JobLogManagement", "JobLogAcquisitionStatus",
                           "InkPaperConsumed", "JobProperty", "ResidentService"})
    EXPECT_TRUE(windows.isAttached(QString::fromLatin1(name))) << name;
}

}  // namespace
}  // namespace zarvet::test
