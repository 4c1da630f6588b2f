// The cost tabulation window over the fake core: the filter checks, a run's result text, alerts
// and export permission, the cancel, the progress percentages, the export and the window of
// missing prices.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMCostTabulationWindow.h"
#include "CMCostTabulationWindowController.h"
#include "CMUnspecifiedUnitCostWindow.h"
#include "CMUnspecifiedUnitCostWindowController.h"
#include "FacadeTree.h"
#include "FilterFakes.h"
#include "KitFakes.h"
#include "MainFacadeAdapter.h"
#include "WidgetGrab.h"

namespace zarvet::test {
namespace {

using Controller = CMCostTabulationWindowController;

// Each reading is a second later: a progress window's minimum time passes at once.
class JumpingClock final : public IClock {
 public:
  // The override is const, so the counter is mutable. The first reading is one second, the second
  // is two, and no two readings are equal.
  std::chrono::steady_clock::time_point steadyNow() const override { return now += std::chrono::seconds(1); }
  time_t wallNow() const override { return 0; }

 private:
  mutable std::chrono::steady_clock::time_point now{};
};

// Save dialogs recorded with what they offer.
class SaveDialogs final : public IFileDialogs {
 public:
  // What every dialog here returns; left empty, it plays a dialog that the user cancelled.
  QString path;
  QStringList offered;  // "<suggested>|<filter>"
  QString openFileName(const QString&, const QString&, const QString&) override { return path; }
  QString saveFileName(const QString&, const QString& suggested, const QString& filter) override {
    // Recorded before the answer is given, so a cancelled dialog is counted as offered too.
    offered << suggested + "|" + filter;
    return path;
  }
  QString existingDirectory(const QString&, const QString&) override { return path; }
};

// Names count up from 1 behind the prefix: {true, false} with "P" gives P1 ticked and P2 unticked.
BasicFilterList Basic(std::initializer_list<bool> flags, const char* prefix = "P") {
  BasicFilterList out;
  int i = 1;
  for (bool f : flags) out.push_back({prefix + std::to_string(i++), f});
  return out;
}

// Every entry covers the same month; only the ticks differ between cases.
SpanFilterList Spans(std::initializer_list<bool> flags) {
  SpanFilterList out;
  for (bool f : flags) out.push_back({{"2026/01/01", "2026/01/31"}, f});
  return out;
}

// The defaults select something in each list and filter by section. A case lists the leading
// members it changes, and those it leaves out keep these values.
struct Filters {
  BasicFilterList printers = Basic({true, true});
  SpanFilterList spans = Spans({true});
  BasicFilterList sections = Basic({true}, "S");
  BasicFilterList owners = Basic({true}, "O");
  int other = OTHER_FILTER_TYPE_SECTION;
};

class TabulationWindow : public FacadeTree {
 protected:
  void SetUp() override {
    FacadeTree::SetUp();
    std::string table = kEnglishTable;
    // The 6 is the length of "sq m" with its two quotes. If the entry were absent from the table,
    // replace would throw on the position that find returns.
    table.replace(table.find("\"sq m\""), 6, "\"m2\"");
    table += "\"IDS_MSG_CM044\" = \"Not fetched:%@\";\n";
    // Fatal, since without the table the expected labels could not appear.
    ASSERT_TRUE(WriteFile(contents_ + "/Resources/en.lproj/Localizable.strings", table));
    Units();
    facade_->ALM_Initialize();
  }
  // Kept apart from SetUp so that a test can script the units again after fake_.Reset().
  void Units() {
    fake_.Text("CC_GetDecimalpointMarkIF", ".");
    fake_.Text("CC_GetSeparatorIF", ",");
    fake_.Text("CC_GetCurrencyIF", "EUR");
    fake_.Text("CC_GetAreaIF", "m2");
  }
  void TearDown() override {
    // The controller goes first, so that its destructor runs while the base's tree still stands.
    controller_.reset();
    FacadeTree::TearDown();
  }
  // Goes through the whole opening: construction, the filters, then windowDidLoad. In a loop the
  // new controller is built before the assignment destroys the previous one, so the two overlap
  // briefly.
  Controller& Open(const Filters& f = {}) {
    controller_ = std::make_unique<Controller>(settings_, main_, alerts_, files_, clock_);
    const std::vector<std::string> names = {"P1", "P2"};
    controller_->setPrinterFilters(&f.printers, &names);
    controller_->setSpanFilters(&f.spans);
    controller_->setSectionFilters(&f.sections);
    controller_->setOwnerFilters(&f.owners);
    controller_->setOtherFilterType(f.other);
    controller_->windowDidLoad();
    // Connected after windowDidLoad, so text sent while loading is not recorded and shown_ holds
    // only what later tabulations report.
    QObject::connect(controller_.get(), &Controller::tabulateDidEndMessage,
                     [this](const QString& text) { shown_ = text; });
    return *controller_;
  }
  // The totals of the result-text fixture.
  void ScriptTotals(uint64_t jobs = 12) {
    // The amounts add up: 1000 for ink and 1233567 for paper make 1234567, shown as 1,234.567. Ink
    // used is in thousandths too, so 2500 reads 2.500, while the area has four places: 150000
    // reads 15.000.
    const std::pair<const char*, long> totals[] = {{"count", static_cast<long>(jobs)}, {"total", 1234567},
                                                   {"ink", 1000},  {"paper", 1233567},
                                                   {"other", 0},   {"inkUsed", 2500},
                                                   {"usedArea", 150000}};
    for (const auto& [name, value] : totals) fake_.Answer((std::string("TotalCostGetTotalCostIF.") + name).c_str(), value);
  }
  int Counted(const std::string& name) { return static_cast<int>(fake_.CallsOf("AdmUtil_CountUpIF(" + name + ")").size()); }
  // The opening parenthesis keeps the log entry "TotalCostCalculateIF cancelled" from counting as
  // a run.
  size_t Runs() { return fake_.CallsOf("TotalCostCalculateIF(").size(); }

  static constexpr const char* kResultText =
      "Total(EUR) 1,234.567\tJobs 12\r\n\r\nInk(EUR) 1.000\tInkUsed(ml) 2.500\r\n"
      "Paper(EUR) 1,233.567\tArea(m2) 15.000\r\nOther(EUR) 0.000\r\n";

  // The controller is built over these objects. They are declared before it, so they are destroyed
  // after it even if TearDown did not reset it.
  MainFacadeAdapter main_;
  RecordingFilterSettings settings_;
  RecordingAlerts alerts_;
  SaveDialogs files_;
  JumpingClock clock_;
  std::unique_ptr<Controller> controller_;
  // Empty until a message arrives, which tells no message from a message with empty text.
  std::optional<QString> shown_;
};

TEST_F(TabulationWindow, FiltersThatSelectNothingRunNothingSayNoJobAndStillSaveUnderTheTabulationsKind) {
  // An unticked list stops the run only if the chosen filter type uses it: the owner filter
  // ignores the sections, and the section filter ignores the owners.
  const struct {
    const char* what;
    Filters filters;
    bool runs;
  } cases[] = {
      {"no period ticked", {Basic({true}), Spans({false, false})}, false},
      {"no printer ticked", {Basic({false, false})}, false},
      {"no section ticked", {Basic({true}), Spans({true}), Basic({false}, "S")}, false},
      {"owner filter: an unticked section list does not matter",
       {Basic({true}), Spans({true}), Basic({false}, "S"), Basic({true}, "O"), OTHER_FILTER_TYPE_OWNER},
       true},
      {"owner filter with no owner ticked",
       {Basic({true}), Spans({true}), Basic({true}, "S"), Basic({false}, "O"), OTHER_FILTER_TYPE_OWNER},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Forgets the earlier cases' calls, so the run count below belongs to this case alone.
    fake_.Reset();
    ScriptTotals();
    alerts_ = RecordingAlerts();
    settings_.calls.clear();
    Open(c.filters);
    controller_->tabulate();
    EXPECT_EQ(Runs(), c.runs ? 1u : 0u);
    // Checked for every case, because the filters are saved even when they select nothing and no
    // run follows.
    EXPECT_TRUE(settings_.calls.contains("SetPrinterFilter(1)")) << settings_.calls.join(",").toStdString();
    EXPECT_TRUE(settings_.calls.contains("SetSpanFilter(1)"));
    if (!c.runs) {
      // The sole alert expected. The result stays empty here, whereas a run that finds no job
      // writes the message into the result as well.
      EXPECT_EQ(alerts_.shown, QStringList{"CMInformationalAlert: IDS_MSG_CM003"});
      EXPECT_EQ(controller_->model().result(), "");
      EXPECT_FALSE(controller_->model().canExport());
    }
  }
}

TEST_F(TabulationWindow, ARunShowsTheResultTextAndItsAlertsInOrder) {
  // In the last case three conditions meet and all three alerts must appear: no job, then the
  // failed printers, then the missing prices.
  const struct {
    const char* what;
    uint64_t jobs;
    bool failedPrinters, unpriced;
    QStringList alerts;
    QString result;
    bool canExport;
  } cases[] = {
      {"totals", 12, false, false, {}, kResultText, true},
      {"failed printers", 12, true, false, {"CMAlert: Not fetched:\nP1\nP2"}, kResultText, true},
      {"no job, failed printers, a mask",
       0,
       true,
       true,
       {"CMInformationalAlert: IDS_MSG_CM003", "CMAlert: Not fetched:\nP1\nP2", "CMAlert: IDS_MSG_CM043"},
       "IDS_MSG_CM003",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    Units();
    ScriptTotals(c.jobs);
    if (c.failedPrinters) {
      // Added in reverse, and marked as failed in reverse, while the alert is expected to list P1
      // before P2.
      fake_.AddPrinter("P2", "P2");
      fake_.AddPrinter("P1", "P1");
      fake_.AddFailedPrinter("P2");
      fake_.AddFailedPrinter("P1");
    }
    if (c.unpriced) fake_.AddUnpriced(0, "PRN-1", "P1", "MBK");
    alerts_ = RecordingAlerts();
    // Drops the text of the case before, so a run that sent no message cannot pass on the old one.
    shown_.reset();
    Open();
    controller_->tabulate();
    // Joined into one string, so the order of the alerts is compared along with their text.
    EXPECT_EQ(alerts_.shown.join("|").toStdString(), c.alerts.join("|").toStdString());
    EXPECT_EQ(controller_->model().result().toStdString(), c.result.toStdString());
    // The signal and the model must carry the same text; a listener updates from the signal alone.
    EXPECT_EQ(shown_, c.result) << "the field was told";
    EXPECT_EQ(controller_->model().canExport(), c.canExport);
    ASSERT_EQ(Runs(), 1u);
    EXPECT_NE(fake_.CallsOf("TotalCostCalculateIF(").front().find(",header,"), std::string::npos)
        << "the priced jobs are kept for the export";
  }
}

TEST_F(TabulationWindow, ACancelInTheProgressWindowReachesTheCoreAndLeavesNoResult) {
  ScriptTotals();
  // Keeps the scripted calculation going until a cancel arrives; without one, this test would not
  // get past tabulate().
  fake_.Answer("TotalCostCalculateIF.untilCancelled", 1);
  Open();
  controller_->setProgressPresenter([](CMProgressWindowController& progress) {
    // The timer fires while tabulate() is still running, so events have to be handled during the
    // run. Having the progress controller as context drops the timer if that controller is
    // destroyed first.
    QTimer::singleShot(20, &progress, [&progress] { progress.pushCancel(); });
  });
  controller_->tabulate();
  EXPECT_EQ(fake_.CallsOf("TotalCostCalculateIF cancelled").size(), 1u);
  // A cancel is the user's own choice, so neither a failure nor a "no job" alert may follow.
  EXPECT_EQ(alerts_.shown, QStringList{});
  EXPECT_EQ(controller_->model().result(), "");
  EXPECT_FALSE(controller_->model().canExport());
}

TEST_F(TabulationWindow, ProgressIsAWholePercentInSixtyFourBitsAndNothingWithoutAWindow) {
  // The edges: a maximum of 0 gives 0 without dividing, 1 of 3 is cut to 33, a count past the
  // maximum stays at 100, and a negative count gives 0.
  const struct {
    int32_t done, maximum;
    int percent;
  } cases[] = {{5, 0, 0}, {1, 3, 33}, {30000000, 40000000, 75}, {40000000, 40000000, 100},
               {50, 40, 100}, {-1, 3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CMTabulationProgressPercent(c.done, c.maximum), c.percent) << c.done << "/" << c.maximum;
  // The window's maximum is the one the core reports; after the window is gone nothing is reached.
  Open();
  // The global function takes no window argument, so it has to find the open controller by itself.
  SetPrgressMaxGlobal(40000000);
  EXPECT_EQ(controller_->maxProgressValue(), 40000000);
  controller_.reset();
  // Nothing to compare here: the two calls pass by returning without touching the destroyed
  // controller.
  SetPrgressMaxGlobal(3);
  PrgressForwardGlobal(1);
}

// The core reports counts with their maximum as it goes: the window shows the count as a share of
// the maximum, in 64 bits (30 000 000 × 100 does not fit 32).
TEST_F(TabulationWindow, TheProgressWindowShowsThePercentOfTheMaximumReportedWithTheCount) {
  const struct {
    long done, total;
    double shown;
  } cases[] = {{30000000, 40000000, 75}, {3, 4, 75}, {1, 3, 33}};
  for (const auto& c : cases) {
    ScriptTotals();
    // The script sets the count, its maximum and how many reports the run makes, all before
    // tabulate() starts it.
    fake_.Answer("TotalCostCalculateIF.done", c.done);
    fake_.Answer("TotalCostCalculateIF.total", c.total);
    fake_.Answer("TotalCostCalculateIF.reports", 2);
    Open();
    QList<double> shown;
    // The presenter is handed the progress controller of the coming run, the one chance to connect
    // to it before values arrive.
    controller_->setProgressPresenter([&shown](CMProgressWindowController& progress) {
      QObject::connect(&progress, &CMProgressWindowController::progressValueChanged,
                       [&shown](double value) { shown << value; });
    });
    controller_->tabulate();
    // Collects every value shown, so that a failure prints the whole sequence and not just the
    // missing one.
    std::string values;
    for (double v : shown) values += " " + std::to_string(v);
    // Other values may be shown as well, such as a starting one. Percentages are whole numbers, so
    // comparing doubles exactly is sound.
    EXPECT_TRUE(shown.contains(c.shown)) << c.done << " of " << c.total << " showed" << values;
  }
}

TEST_F(TabulationWindow, AnExportNamedWithoutTheCsvSuffixIsWrittenWithIt) {
  ScriptTotals();
  Open();
  controller_->tabulate();
  ASSERT_TRUE(controller_->model().canExport());
  // The dialog returns the name as typed; the suffix is added between the dialog and the core's
  // call.
  files_.path = "/exchange/result";
  controller_->exportResults();
  EXPECT_EQ(fake_.CallsOf("ReqJobCostExportIF("),
            std::vector<std::string>{"ReqJobCostExportIF(h,/exchange/result.csv,2)"});
}

TEST_F(TabulationWindow, ExportIsCountedAlwaysOffersOnlyCsvAndHandsTheCoreLabelsThenValues) {
  ScriptTotals();
  Open();
  files_.path = "/exchange/result.csv";
  // Pressed before any tabulation: the use is counted although no dialog opens and nothing is
  // written.
  controller_->exportResults();
  EXPECT_EQ(Counted("ExportCostAccumulation"), 1);
  EXPECT_EQ(files_.offered, QStringList{}) << "nothing to export yet: no dialog";
  controller_->tabulate();
  ASSERT_TRUE(controller_->model().canExport());
  controller_->exportResults();
  // Nothing stands before the bar because no file name is suggested.
  EXPECT_EQ(files_.offered, QStringList{"|CSV (*.csv)"});
  EXPECT_EQ(fake_.CallsOf("ReqJobCostExportIF("), std::vector<std::string>{"ReqJobCostExportIF(h,/exchange/result.csv,2)"});
  // Two records under the same label: the first repeats the label as its value and so forms the
  // heading line, the second carries the amount.
  EXPECT_EQ(fake_.CallsOf("ReqJobCostExportIF.record("),
            (std::vector<std::string>{"ReqJobCostExportIF.record(7,Total(EUR)=Total(EUR))",
                                      "ReqJobCostExportIF.record(7,Total(EUR)=1,234.567)"}));
  EXPECT_EQ(alerts_.shown, QStringList{});
  // From here on the core's export answers with a non-zero code, which must raise an alert.
  fake_.Answer("ReqJobCostExportIF", 1);
  controller_->exportResults();
  EXPECT_EQ(alerts_.shown, QStringList{"CMAlert: IDS_MSG_CM067"});
  files_.path.clear();
  controller_->exportResults();
  // The two calls are the successful export and the failed one.
  EXPECT_EQ(fake_.CallsOf("ReqJobCostExportIF(").size(), 2u) << "a cancelled dialog writes nothing";
  EXPECT_EQ(alerts_.shown.size(), 1);
  // One for each press: before the tabulation, the success, the failure and the cancelled dialog.
  EXPECT_EQ(Counted("ExportCostAccumulation"), 4);
}

TEST_F(TabulationWindow, UnspecifiedRunsApartFromTheShownResultAndRefreshesOneWindow) {
  ScriptTotals();
  // The missing price names printer P1, which has to be known for its name to appear in the list.
  fake_.AddPrinter("P1", "P1");
  fake_.AddUnpriced(0, "PRN-1", "P1", "MBK");
  Open();
  controller_->tabulate();
  const QString shown = controller_->model().result();
  ASSERT_TRUE(controller_->model().canExport());
  QObject owner;
  int opened = 0;
  // Stands in for the program's window factory and counts its calls. The window gets a parent, as
  // QObject ownership would have it.
  controller_->setUnspecifiedWindowOpener([&]() {
    ++opened;
    return new CMUnspecifiedUnitCostWindowController(&owner);
  });
  controller_->showUnspecifiedUnitCost();
  EXPECT_EQ(Counted("UnspecifiedUnitCost"), 1);
  const auto runs = fake_.CallsOf("TotalCostCalculateIF(");
  ASSERT_EQ(runs.size(), 2u);
  // The button's own run keeps no export records, unlike the Tabulate run, whose log entry says
  // "header".
  EXPECT_NE(runs[1].find(",no header,"), std::string::npos) << "no localized fields";
  EXPECT_EQ(fake_.CallsOf("ReqJobLogIF").size(), 1u) << "only the Tabulate button asks the printers";
  // The run for missing prices must not replace the tabulated result or withdraw the permission to
  // export it.
  EXPECT_EQ(controller_->model().result(), shown);
  EXPECT_TRUE(controller_->model().canExport());
  CMUnspecifiedUnitCostWindowController* window = Controller::unspecifiedUnitCostWindowController();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(window->unitCosts().size(), 1);
  EXPECT_EQ(window->unitCosts()[0].toMap().value("printerName").toString(), "P1");

  // A second press refreshes the same window; filters that select nothing empty it.
  controller_->showUnspecifiedUnitCost();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(window->unitCosts().size(), 1);
  const SpanFilterList none = Spans({false});
  controller_->setSpanFilters(&none);
  // With no period ticked the open window is emptied, so it does not go on showing prices of an
  // earlier selection.
  controller_->showUnspecifiedUnitCost();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(window->unitCosts().size(), 0);

  // After a failed run nothing opens.
  delete window;
  const SpanFilterList some = Spans({true});
  controller_->setSpanFilters(&some);
  // A negative answer makes the run fail; the opener must then not be called, even though no
  // window exists.
  fake_.Answer("TotalCostCalculateIF", -1);
  controller_->showUnspecifiedUnitCost();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Controller::unspecifiedUnitCostWindowController(), nullptr);
}

TEST_F(TabulationWindow, CopyJoinsTheSelectedRowsAsTabbedLines) {
  CMUnspecifiedUnitCostWindowController window;
  auto row = [](const char* printer, const char* type, const char* detail) {
    return QVariantMap{{"printerName", printer}, {"type", type}, {"detail", detail}};
  };
  // The first two rows are alike on purpose: both are copied if both are selected.
  window.setUnitCosts({row("P1", "Ink", "MBK"), row("P1", "Ink", "MBK"), row("P2", "Paper", "Plain A4")});
  // Rows come in the order of the selection, not of the table, and an index past the end, such as
  // 7, is skipped. Lines are joined by a newline with none after the last.
  const struct {
    QList<int> selection;
    QString text;
  } cases[] = {
      {{}, ""},
      {{0, 1, 2}, "P1\tInk\tMBK\nP1\tInk\tMBK\nP2\tPaper\tPlain A4"},
      {{2, 0}, "P2\tPaper\tPlain A4\nP1\tInk\tMBK"},
      {{1, 7}, "P1\tInk\tMBK"},
  };
  for (const auto& c : cases) {
    window.setSelectionIndexes(c.selection);
    EXPECT_EQ(window.copyText(), c.text);
    // With this text in place, the empty selection shows that copying nothing still overwrites the
    // clipboard.
    QApplication::clipboard()->setText("stale");
    window.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), c.text);
  }
}

// ---- the widgets ------------------------------------------------------------------------------

// However the tabulation dialog ends (its Close, Esc, or the program's window factory letting it
// go), the list stays shown, over the main window, inside the screen.
TEST_F(TabulationWindow, TheMissingPricesWindowTakesClicksWhileTheTabulationIsModalAndOutlivesIt) {
  const struct {
    const char* ending;
    std::function<void(CMCostTabulationWindow&)> end;
  } endings[] = {
      {"Close", [](CMCostTabulationWindow& d) { d.findChild<QPushButton*>("closeButton")->click(); }},
      {"Esc", [](CMCostTabulationWindow& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"the factory's end", [](CMCostTabulationWindow& d) { d.done(0); }},
  };
  for (const auto& e : endings) {
    SCOPED_TRACE(e.ending);
    fake_.Reset();
    Units();
    ScriptTotals();
    fake_.AddUnpriced(0, "PRN-1", "P1", "MBK");
    fake_.AddUnpriced(1, "PRN-2", "P2", "plain", "iso_a4_210x297mm");
    // Stays alive for the whole round, because the list is expected to belong to it once the
    // dialog is gone.
    QWidget mainWindow;
    mainWindow.resize(900, 500);
    mainWindow.show();
    Open();
    // A QPointer turns null when its window is deleted, which makes the checks after the dialog's
    // end possible.
    QPointer<CMUnspecifiedUnitCostWindow> tool;
    const QRect screen = mainWindow.screen()->availableGeometry();
    {
      // Lives in its own block, so that both its closing and its destruction happen before the
      // list is checked again.
      CMCostTabulationWindow dialog(controller_.get(), &mainWindow);
      // Application modality blocks input to windows that are not children of the dialog, the
      // condition under which the list has to take clicks.
      dialog.setWindowModality(Qt::ApplicationModal);
      // Near the screen's right edge: the list must still open inside it.
      dialog.move(screen.right() - 200, screen.top() + 40);
      dialog.show();
      // Widgets need to be on screen before positions and clicks mean anything.
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      auto* exportButton = dialog.findChild<QPushButton*>("exportButton");
      EXPECT_FALSE(exportButton->isEnabled());
      dialog.findChild<QPushButton*>("tabulationButton")->click();
      // One missing ink price hides the whole total, since a sum without it would be too low; the
      // number of jobs is still shown.
      EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("resultTextField")->toPlainText().split('\n').front().toStdString(),
                "Total(EUR) ***\tJobs 12")
          << "its first label, masked for the missing ink price";
      // A masked result can be exported all the same.
      EXPECT_TRUE(exportButton->isEnabled());
      GrabWidget(&dialog, "CMCostTabulationWindow");

      dialog.findChild<QPushButton*>("unspecifiedUnitCostButton")->click();
      tool = dialog.unspecifiedUnitCostWindow();
      ASSERT_NE(tool, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
      EXPECT_EQ(tool->objectName(), "CMUnspecifiedUnitCostWindow");
      EXPECT_TRUE(screen.contains(tool->frameGeometry())) << "outside the screen";
      EXPECT_TRUE(tool->frameGeometry().intersects(dialog.frameGeometry())) << "not over the tabulation window";
      auto* table = tool->findChild<QTableWidget*>("unitCostTable");
      ASSERT_EQ(table->rowCount(), 2);
      // A click at window level on the second row selects it although the dialog is modal.
      const QRect cell = table->visualItemRect(table->item(1, 0));
      const QPoint at = table->viewport()->mapTo(tool, cell.center());
      // Sent to the native window, so it passes Qt's modality filter as a real click would; sent
      // straight to the widget it would prove nothing.
      QTest::mouseClick(tool->windowHandle(), Qt::LeftButton, {}, at);
      EXPECT_EQ(Controller::unspecifiedUnitCostWindowController()->selectionIndexes(), QList<int>{1});
      GrabWidget(tool, "CMUnspecifiedUnitCostWindow");
      e.end(dialog);
      EXPECT_FALSE(dialog.isVisible());
    }
    ASSERT_NE(tool, nullptr) << "the list outlives the tabulation window";
    EXPECT_TRUE(tool->isVisible());
    // The list has moved from the dialog to the main window; as the dialog's child it would have
    // been destroyed with it.
    EXPECT_EQ(tool->parentWidget(), &mainWindow);
    // Giving a widget a new parent can strip its window flag and embed it in that parent, so this
    // makes sure it is still a window.
    EXPECT_TRUE(tool->isWindow());
    EXPECT_TRUE(screen.contains(tool->frameGeometry())) << "moved outside the screen";
    EXPECT_NE(Controller::unspecifiedUnitCostWindowController(), nullptr);
    tool->close();
    QApplication::processEvents();
    // processEvents() alone does not carry out deleteLater() here, so deferred deletions are sent
    // explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tool, nullptr);
    EXPECT_EQ(Controller::unspecifiedUnitCostWindowController(), nullptr) << "closing drops the shared reference";
  }
}

}  // namespace
}  // namespace zarvet::test
