// The preferences window over the fake core: its close codes against what the core was told, the
// private copy that undoes an import, and its controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CMPreferencesWindow.h"
#include "CMPreferencesWindowController.h"
#include "FacadeAdapter.h"
#include "FacadeTree.h"
#include "KitFakes.h"
#include "WidgetGrab.h"
#include "zarvetCoreIF.h"

namespace zarvet::test {
namespace {

// Each test seeds a fake core with columns, a language and a saved filter choice, drives the
// preferences controller or its widget through user actions, then compares the alerts shown, the
// close code and the calls the core recorded. The fixture holds the adapter, scripted alerts and
// scripted file dialogs that a controller works through, so a test sets their answers before the
// action that uses them. A controller takes its private copy while loading, which makes the core's
// state before loading the state a cancelled import returns to. The two constants are the scripted
// answers to alerts.
constexpr long kOK = 1000, kCancel = 1001;

class PreferencesWindow : public FacadeTree {
 protected:
  void SetUp() override {
    FacadeTree::SetUp();
    for (const char* name : {"Date", "Printer", "Cost"}) fake_.AddColumn(name);
    SetLanguage("en");
    SetOtherFilter(OTHER_FILTER_TYPE_SECTION);
  }
  // Starts a fresh controller in place of any earlier one, whose private copy goes with it. The
  // close signal is connected before loading so that no code can be missed. code_ is not cleared
  // here, so a test that opens repeatedly and reads it has to reset it first.
  void Open() {
    controller_.emplace(adapter_, alerts_, files_);
    QObject::connect(&*controller_, &CMPreferencesWindowController::closed, [this](int code) { code_ = code; });
    controller_->windowDidLoad();
  }
  // The core's own settings, read where the core keeps them.
  template <typename Fn>
  Fn Core(const char* name) {
    // RTLD_NOLOAD gives a handle only to a library that is already loaded, so the symbol comes
    // from the instance the controller is using and not from a second one with its own state.
    // dlclose drops just the reference taken here, and the returned function stays valid while the
    // library's other user keeps it loaded.
    void* handle = dlopen(FakeCorePath("all").c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr);
    auto fn = reinterpret_cast<Fn>(dlsym(handle, name));
    dlclose(handle);
    return fn;
  }
  std::string Language() {
    char text[64] = {};
    Core<void (*)(char*, int)>("CC_GetLanguageIF")(text, sizeof text);
    return text;
  }
  void SetLanguage(const char* language) { fake_.Text("CC_GetLanguageIF", language); }
  int OtherFilter() { return Core<int (*)(int)>("CC_GetSelectedOtherFilterTypeIF")(FILTERING_TYPE_COST); }
  void SetOtherFilter(OTHER_FILTER_TYPE other) {
    Core<void (*)(int, int)>("CC_SetSelectedOtherFilterTypeIF")(FILTERING_TYPE_COST, other);
  }
  // A preference file another user made: another language and another saved filter choice.
  std::string ForeignFile() {
    const std::string path = std::string(getenv("HOME")) + "/foreign.cfg";
    // The T line is what makes Language() answer "de" after a successful import, where the seeded
    // value is "en". The O line differs from the seeded section filter, so a cancelled import has
    // two separate settings to bring back.
    WriteFile(path, "fake-settings\nT\tCC_GetLanguageIF\tde\nO\t1\t2\n");
    return path;
  }
  // Collects the calls that store window fields. The saved filter choice is left out because it is
  // not one of those fields and the fixture sets it through the same function. Callers compare the
  // size before and after their steps rather than expecting an empty list.
  std::vector<std::string> Setters() {
    std::vector<std::string> setters;
    for (const auto& call : fake_.Calls())
      if (call.rfind("CC_Set", 0) == 0 && call.rfind("CC_SetSelectedOtherFilterTypeIF", 0) != 0) setters.push_back(call);
    return setters;
  }
  // The path of the last private copy the window asked the core to write.
  std::string LastCopy() {
    std::string path;
    // Private copies and the user's own exports go through the same core function, so the
    // "/preferences-" part of the path tells them apart. The prefix "CC_ExportFileIF(" has 16
    // characters and the closing bracket is one more: for "CC_ExportFileIF(/tmp/preferences-1)",
    // 35 characters long, substr(16, 18) gives "/tmp/preferences-1". The result is empty if no
    // copy was requested.
    for (const auto& call : fake_.CallsOf("CC_ExportFileIF("))
      if (call.find("/preferences-") != std::string::npos) path = call.substr(16, call.size() - 17);
    return path;
  }
  int Counted(const std::string& name) {
    return static_cast<int>(fake_.CallsOf("AdmUtil_CountUpIF(" + name + ")").size());
  }

  FacadeAdapter adapter_{facade_};
  RecordingAlerts alerts_;
  FakeFileDialogs files_;
  // Declared after the adapter, alerts and file dialogs it refers to, so it is destroyed before
  // them.
  std::optional<CMPreferencesWindowController> controller_;
  std::optional<int> code_;
};

// Runs each scenario from a freshly seeded core. Code 0 means that the window closed with nothing
// committed, 1 that it closed by OK or after something had reached the core, and no code that it
// is still open. Export commits by itself: a Cancel after it still closes with 1, even if the file
// panel was cancelled or the file could not be written.
TEST_F(PreferencesWindow, CloseCodesFollowWhatWasCommittedAndAnImportIsUndoneWholeOnCancel) {
  const std::string foreign = ForeignFile();
  const std::string exported = std::string(getenv("HOME")) + "/exported.cfg";
  const struct {
    const char* what;
    std::vector<std::string> steps;
    // Used up in the order the alerts appear, plain notices included: an import followed by Cancel
    // needs one answer for the notice and one for the question.
    std::deque<long> answers;
    QStringList alerts;
    std::optional<int> code;
    bool stored;        // the window's fields were written to the core
    const char* language;  // after the window closed
  } cases[] = {
      {"open, OK", {"ok"}, {}, {}, 1, false, "en"},
      {"open, Cancel", {"cancel"}, {}, {}, 0, false, "en"},
      {"edit, Cancel answered Cancel keeps the window", {"edit", "cancel"}, {kCancel},
       {"CMInformationalAlertOkCancel: IDS_MSG_CM031"}, std::nullopt, false, "en"},
      {"edit, Cancel answered OK", {"edit", "cancel"}, {kOK}, {"CMInformationalAlertOkCancel: IDS_MSG_CM031"}, 0, false,
       "en"},
      {"edit, OK", {"edit", "ok"}, {}, {}, 1, true, "en"},
      {"import, Cancel, OK: the opening settings come back", {"import", "cancel"}, {kOK, kOK},
       {"CMInformationalAlert: IDS_MSG_CM027", "CMInformationalAlertOkCancel: IDS_MSG_CM031"}, 0, false, "en"},
      {"import, OK commits", {"import", "ok"}, {}, {"CMInformationalAlert: IDS_MSG_CM027"}, 1, true, "de"},
      {"failed import", {"importFails", "cancel"}, {}, {"CMAlert: IDS_MSG_CM026"}, 0, false, "en"},
      {"no copy kept: import, Cancel, OK rereads", {"noCopy", "import", "cancel"}, {kOK, kOK},
       {"CMInformationalAlert: IDS_MSG_CM027", "CMInformationalAlertOkCancel: IDS_MSG_CM031"}, 1, true, "de"},
      {"export with edits answered Cancel", {"edit", "export", "cancel"}, {kCancel, kOK},
       {"CMInformationalAlertOkCancel: IDS_MSG_CM052", "CMInformationalAlertOkCancel: IDS_MSG_CM031"}, 0, false, "en"},
      {"export with the panel cancelled commits", {"edit", "exportNoPanel", "cancel"}, {kOK},
       {"CMInformationalAlertOkCancel: IDS_MSG_CM052"}, 1, true, "en"},
      {"export, then import, Cancel: back to the export", {"export", "import", "cancel"}, {kOK, kOK, kOK},
       {"CMInformationalAlert: IDS_MSG_CM029", "CMInformationalAlert: IDS_MSG_CM027",
        "CMInformationalAlertOkCancel: IDS_MSG_CM031"},
       1, true, "en"},
      {"failed export", {"exportFails", "cancel"}, {}, {"CMAlert: IDS_MSG_CM030"}, 1, true, "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset also drops what SetUp seeded, so the columns, language and filter choice are put
    // back before the window loads.
    fake_.Reset();
    for (const char* name : {"Date", "Printer", "Cost"}) fake_.AddColumn(name);
    SetLanguage("en");
    SetOtherFilter(OTHER_FILTER_TYPE_SECTION);
    alerts_ = RecordingAlerts();
    alerts_.answers = c.answers;
    code_.reset();
    // Has to come before Open, because the private copy is written during loading. The answer goes
    // back to 0 straight after, so later exports in the same scenario can succeed.
    if (c.steps.front() == "noCopy") fake_.Answer("CC_ExportFileIF", -1);
    Open();
    // Remembered now because an export takes a new copy, after which LastCopy would name that one.
    const std::string opening = LastCopy();
    fake_.Answer("CC_ExportFileIF", 0);
    const size_t settersBefore = Setters().size();
    for (const std::string& step : c.steps) {
      // Switches to whichever index is not current, 0 to 1 and anything else to 0, so the step is
      // a real change whatever the core supplied.
      if (step == "edit") controller_->windowModel().setDateFormatIndex(controller_->windowModel().config().dateFormatIndex() == 0 ? 1 : 0);
      if (step == "import" || step == "importFails") {
        files_.path = QString::fromStdString(foreign);
        if (step == "importFails") fake_.Answer("CC_ImportFileIF", -1);
        controller_->importPreferences();
        // Cancel undoes an import by importing the private copy through this same function, so the
        // failure must not outlast the step.
        fake_.Answer("CC_ImportFileIF", 0);
      }
      if (step == "export" || step == "exportNoPanel" || step == "exportFails") {
        files_.path = step == "exportNoPanel" ? QString() : QString::fromStdString(exported);
        // A missing folder makes just the user's file fail. A scripted failure of CC_ExportFileIF
        // would hit the private copy too, since both use that function.
        if (step == "exportFails") files_.path = "/nonexistent/folder/exported.cfg";
        controller_->exportPreferences();
      }
      if (step == "ok") controller_->ok();
      if (step == "cancel") controller_->cancel();
    }
    EXPECT_EQ(alerts_.shown, c.alerts);
    EXPECT_EQ(code_, c.code);
    EXPECT_EQ(Setters().size() > settersBefore, c.stored);
    if (c.code) {
      EXPECT_EQ(Language(), c.language);
    }
    // The label selects the scenario: only the one beginning with "import, Cancel" matches.
    // Rewording it would silently skip these checks. The last import must be of the copy taken at
    // opening, which shows that the whole settings file was restored and not just the visible
    // fields.
    if (std::string(c.what).rfind("import, Cancel", 0) == 0) {
      EXPECT_EQ(OtherFilter(), OTHER_FILTER_TYPE_SECTION) << "the saved filter choice came back too";
      EXPECT_EQ(fake_.CallsOf("CC_ImportFileIF(").back(), "CC_ImportFileIF(" + opening + ")");
    }
    // Read again after the steps, since an export may have replaced the opening copy with a newer
    // one.
    const std::string snapshot = LastCopy();
    if (std::string(c.what) != "no copy kept: import, Cancel, OK rereads") {
      struct stat st {};
      ASSERT_EQ(stat(snapshot.c_str(), &st), 0) << "the copy is kept while the window is open";
      // Owner read and write only, so other users of the machine cannot read the copied settings.
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    controller_.reset();
    if (!snapshot.empty()) {
      EXPECT_FALSE(std::filesystem::exists(snapshot)) << "the copy goes with the window";
    }
  }
}

TEST_F(PreferencesWindow, TwoWindowsAtOnceKeepCopiesOfTheirOwn) {
  // Held by pointer so that this window can end while the second is still alive. Each path is read
  // right after its own window loads, because LastCopy reports only the latest.
  auto first = std::make_unique<CMPreferencesWindowController>(adapter_, alerts_, files_);
  first->windowDidLoad();
  const std::string firstCopy = LastCopy();
  CMPreferencesWindowController second(adapter_, alerts_, files_);
  second.windowDidLoad();
  const std::string secondCopy = LastCopy();
  ASSERT_FALSE(firstCopy.empty());
  EXPECT_NE(firstCopy, secondCopy);
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(firstCopy));
  EXPECT_TRUE(std::filesystem::exists(secondCopy)) << "one window's end leaves the other's copy";
}

TEST_F(PreferencesWindow, ImportAndExportAreCountedAtEveryPressAlsoWhenCancelled) {
  facade_->ALM_Initialize();
  Open();
  // An empty path stands for a cancelled file panel. The expected counts of 2 and 1 therefore come
  // from the presses alone, with no file read.
  files_.path.clear();
  controller_->importPreferences();
  controller_->importPreferences();
  controller_->exportPreferences();
  EXPECT_EQ(Counted("ImportPreferences"), 2);
  EXPECT_EQ(Counted("ExportPreferences"), 1);
  EXPECT_EQ(fake_.CallsOf("CC_ImportFileIF(").size(), 0u) << "a cancelled panel imports nothing";
}

TEST_F(PreferencesWindow, AMovedColumnIsInTheExportedFileAndTheStoredSettings) {
  Open();
  controller_->setSelectedCategory(0);
  // Moves row 0 below row 1, so Date, Printer becomes Printer, Date. That pending edit is why the
  // export first asks its question before reporting success.
  controller_->downOne();
  files_.path = QString::fromStdString(std::string(getenv("HOME")) + "/moved.cfg");
  const size_t exportsBefore = fake_.CallsOf("CC_ExportFileIF(").size();
  controller_->exportPreferences();
  EXPECT_EQ(alerts_.shown, QStringList({"CMInformationalAlertOkCancel: IDS_MSG_CM052", "CMInformationalAlert: IDS_MSG_CM029"}));
  EXPECT_EQ(fake_.ColumnAt(0).name, "Printer");
  EXPECT_EQ(fake_.ColumnAt(1).name, "Date");
  // The columns were stored before the file was written from the stored settings.
  const auto calls = fake_.Calls();
  size_t lastColumnWrite = 0, fileExport = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].rfind("CC_SetJobCostIF(", 0) == 0) lastColumnWrite = i;
    // The full path is compared so that exports of the private copy are not mistaken for the
    // user's file.
    if (calls[i] == "CC_ExportFileIF(" + files_.path.toStdString() + ")") fileExport = i;
  }
  EXPECT_GT(fileExport, lastColumnWrite);
  // One additional export is the user's file, so more than one proves a new private copy. Without
  // it, a later Cancel after an import would go back to the column order from before this export.
  EXPECT_GT(fake_.CallsOf("CC_ExportFileIF(").size(), exportsBefore + 1) << "the copy was taken again";
}

TEST_F(PreferencesWindow, ControlsMoveOnlyWhereTheyCanAndDependentMenusFollowTheirChoice) {
  Open();
  CMPreferencesWindowModel& model = controller_->windowModel();
  // Up on the first, down on the last, either with no selection: nothing moves, nothing changes.
  const struct {
    int selection;
    bool up;
  } still[] = {{0, true}, {static_cast<int>(controller_->categories().size()) - 1, false}, {-1, true}, {-1, false}};
  for (const auto& s : still) {
    controller_->setSelectedCategory(s.selection);
    s.up ? controller_->upOne() : controller_->downOne();
    EXPECT_FALSE(controller_->isChange()) << s.selection << s.up;
    EXPECT_EQ(controller_->categories().front().categoryName(), "Date");
  }
  // Daily: no start rows and the menu off; another period starts at its first row.
  model.setTabulationStartDateIndex(3);
  model.setTabulationPeriodIndex(0);
  controller_->changeSpanButton();
  EXPECT_FALSE(controller_->tabulationStartDateStatus());
  EXPECT_TRUE(controller_->startDateRows().isEmpty());
  model.setTabulationPeriodIndex(3);
  // Position 5 is set on purpose: only a real reset by changeSpanButton can bring it to 0.
  model.setTabulationStartDateIndex(5);
  controller_->changeSpanButton();
  EXPECT_TRUE(controller_->tabulationStartDateStatus());
  EXPECT_FALSE(controller_->startDateRows().isEmpty());
  EXPECT_EQ(model.config().tabulationStartDateIndex(), 0);
  // Metric and yard-pound empty the unit menus; "each" brings them back with their positions.
  model.setPaperWidthIndex(3);
  for (int system : {1, 2}) {
    model.setLengthFormatIndex(system);
    controller_->changeLengthFormatButton();
    EXPECT_FALSE(controller_->isIndividual());
    EXPECT_TRUE(controller_->widthRows().isEmpty() && controller_->heightRows().isEmpty() &&
                controller_->areaRows().isEmpty());
  }
  model.setLengthFormatIndex(0);
  controller_->changeLengthFormatButton();
  EXPECT_TRUE(controller_->isIndividual());
  EXPECT_EQ(controller_->widthRows().size(), 5);
  EXPECT_EQ(model.config().paperWidthIndex(), 3);
  // 10000 rows is written at OK.
  model.setShownPerPageCountIndex(4);
  controller_->ok();
  EXPECT_EQ(fake_.CallsOf("CC_SetJobCostCountIF(").back(), "CC_SetJobCostCountIF(10000)");
}

// A start its period's list does not hold would be read past the list's end when written back.
TEST_F(PreferencesWindow, AStoredStartOutsideItsPeriodsListReadsAsTheFirstPosition) {
  // Weekly starts count from 0, so 6 is position 6 and 7 is already outside. Monthly and longer
  // periods count from 1, so day 31 is position 30 and month 12 is position 11. Anything below or
  // above the list falls back to position 0.
  const struct {
    const char* period;
    long start;
    qint64 position;
  } cases[] = {{"1w", 7, 0}, {"1w", 6, 6}, {"1w", -1, 0}, {"1m", 32, 0}, {"1m", 31, 30},
               {"1y", 13, 0}, {"1y", 12, 11}, {"3m", 13, 0}};
  for (const auto& c : cases) {
    fake_.Text("CC_GetAggregationPeriodIF", c.period);
    fake_.Answer("CC_GetAggregationStartIF", c.start);
    Open();
    EXPECT_EQ(controller_->windowModel().config().tabulationStartDateIndex(), c.position)
        << c.period << " from " << c.start;
  }
}

TEST_F(PreferencesWindow, TheFirstColumnIsFixedOnlyWhenItsWidestHeaderNeedsMoreThanItsMinimum) {
  const struct {
    double minimum;
    double fixed;
  } cases[] = {{10, 100}, {1e6, 0}};
  for (const auto& c : cases) {
    // The measuring function reports 65 for every text, and the controller adds 35. The resulting
    // 100 exceeds a minimum of 10 and becomes the fixed width; against a minimum of 1e6 the result
    // is 0, meaning the column is not fixed. The minimum has to be set before loading, where the
    // width is decided.
    auto model = std::make_unique<CMPreferencesWindowModel>(nullptr, nullptr, [](const QString&) { return 65.0; });
    CMPreferencesWindowController controller(adapter_, alerts_, files_, std::move(model));
    controller.setFirstColumnMinimumWidth(c.minimum);
    controller.windowDidLoad();
    EXPECT_EQ(controller.fixedFirstColumnWidth(), c.fixed) << c.minimum;
  }
}

// ---- the widget ------------------------------------------------------------------------------

TEST_F(PreferencesWindow, TheWidgetShowsItsTabsAndEscAndTheCloseBoxActAsCancel) {
  const struct {
    const char* what;
    bool escape;
  } cases[] = {{"Esc", true}, {"close box", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    alerts_ = RecordingAlerts();
    // The first attempt to close is refused and the second accepted, so one window shows both
    // outcomes.
    alerts_.answers = {kCancel, kOK};
    CMPreferencesWindowController controller(adapter_, alerts_, files_);
    // The window keeps a pointer to the controller, so it is declared second and destroyed first.
    CMPreferencesWindow window(&controller);
    std::optional<int> finished;
    QObject::connect(&window, &QDialog::finished, [&](int code) { finished = code; });
    window.show();
    auto* tabs = window.findChild<QTabWidget*>("tabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), "IDS_CM128");
    EXPECT_EQ(tabs->tabText(1), "IDS_CM129");
    EXPECT_EQ(tabs->tabText(2), "IDS_CM130");
    auto* date = window.findChild<QComboBox*>("dateFormat");
    // Qt sends no change signal when the current index is set again, so the other entry has to be
    // picked.
    date->setCurrentIndex(date->currentIndex() == 0 ? 1 : 0);
    EXPECT_TRUE(controller.isChange()) << "a menu edits the record";
    // Both branches of the conditional must have the same type: keyClick returns nothing, so the
    // bool from close() is cast away.
    auto close = [&] { c.escape ? QTest::keyClick(&window, Qt::Key_Escape) : (void)window.close(); };
    close();
    EXPECT_TRUE(window.isVisible()) << "the question was answered Cancel";
    close();
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(alerts_.shown.size(), 2);
    if (c.escape) GrabWidget(&window, "CMPreferencesWindow");
  }
}

TEST_F(PreferencesWindow, TheWidgetsStartMenuIsEmptyAndOffForADailyPeriodAndOnWithItsRowsForTheOthers) {
  CMPreferencesWindowController controller(adapter_, alerts_, files_);
  CMPreferencesWindow window(&controller);
  window.show();
  auto* period = window.findChild<QComboBox*>("tabulationPeriod");
  auto* start = window.findChild<QComboBox*>("tabulationStartDate");
  ASSERT_TRUE(period && start);
  // The order matters because one window runs through all the rows. Returning to daily in between
  // checks that the menu empties and fills again, while going from 5 to 3 changes between two
  // periods of 12 rows without passing through the empty state.
  const struct {
    int period;
    int rows;
  } cases[] = {{2, 31}, {0, 0}, {1, 7}, {0, 0}, {5, 12}, {3, 12}};
  for (const auto& c : cases) {
    period->setCurrentIndex(c.period);
    EXPECT_EQ(start->count(), c.rows) << "period " << c.period;
    EXPECT_EQ(start->isEnabled(), c.rows > 0) << "period " << c.period;
    if (c.rows > 0) {
      EXPECT_EQ(start->currentIndex(), 0) << "period " << c.period;
    }
  }
}

// The typed text reaches the settings though the field never lost its focus.
TEST_F(PreferencesWindow, ACurrencyTypedThenOkWithoutAFocusChangeReachesTheSettings) {
  const struct {
    const char* what;
    std::function<void(CMPreferencesWindow&)> confirm;
  } cases[] = {
      {"OK clicked", [](CMPreferencesWindow& w) { w.findChild<QPushButton*>("ok")->click(); }},
      {"Return in the field",
       [](CMPreferencesWindow& w) { QTest::keyClick(w.findChild<QLineEdit*>("currencyUnit"), Qt::Key_Return); }},
  };
  for (const auto& c : cases) {
    // Put back for each way of confirming, so the CHF stored by the first cannot make the second
    // pass.
    fake_.Text("CC_GetCurrencyIF", "EUR");
    CMPreferencesWindowController controller(adapter_, alerts_, files_);
    CMPreferencesWindow window(&controller);
    window.show();
    QApplication::setActiveWindow(&window);
    auto* currency = window.findChild<QLineEdit*>("currencyUnit");
    ASSERT_NE(currency, nullptr);
    currency->setFocus();
    // Activation and focus arrive through the event loop, so the test waits up to five seconds
    // instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return currency->hasFocus(); }, 5000)) << c.what;
    // Typing replaces the selection; without it CHF would be added to the EUR already in the
    // field.
    currency->selectAll();
    QTest::keyClicks(currency, "CHF");
    // click() does not move the focus to the button, so the field still has it when the settings
    // are stored. If the focus had already left, the text could have been taken over by that
    // change and the test would prove nothing.
    ASSERT_TRUE(currency->hasFocus()) << c.what;
    c.confirm(window);
    char text[64] = {};
    Core<void (*)(char*, int)>("CC_GetCurrencyIF")(text, sizeof text);
    EXPECT_STREQ(text, "CHF") << c.what;
  }
}

TEST_F(PreferencesWindow, LoadingTheWidgetMarksNothingChanged) {
  CMPreferencesWindowController controller(adapter_, alerts_, files_);
  CMPreferencesWindow window(&controller);
  window.show();
  // Filling the menus and check boxes changes their values in code, and those changes must not
  // count as edits, or Cancel would ask about an untouched window.
  EXPECT_FALSE(controller.isChange());
  auto* table = window.findChild<QTreeWidget*>("categoryTable");
  ASSERT_GE(table->topLevelItemCount(), 3);
  // The widest header plus 35 is above the table's own minimum: the first column is fixed at it,
  // or wider when its title needs more.
  ASSERT_GT(controller.windowModel().columnWidth(), QHeaderView(Qt::Horizontal).minimumSectionSize());
  EXPECT_EQ(table->header()->sectionResizeMode(0), QHeaderView::Fixed);
  // The larger of the two widths wins: a column width of 120 with a title needing 90 gives 120,
  // and a title needing 130 gives 130.
  EXPECT_EQ(table->header()->sectionSize(0), std::max(static_cast<int>(controller.windowModel().columnWidth()),
                                                      table->header()->sectionSizeHint(0)));
  // Only the beginning is compared, so the row's text may continue after the column name. The
  // check ties row 2 to Cost before it is unticked.
  ASSERT_EQ(table->topLevelItem(2)->text(0).toStdString().find("Cost"), 0u);
  table->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
  EXPECT_TRUE(controller.isChange());
  window.findChild<QPushButton*>("ok")->click();
  // Row 2 is stored once, with 0 for the cleared check box.
  EXPECT_EQ(fake_.CallsOf("CC_SetJobCostIF(2,0,Cost").size(), 1u);
}

}  // namespace
}  // namespace zarvet::test
