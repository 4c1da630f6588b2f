// Acquiring printer information from the unit-cost window: the answers' result and message, the
// queries on a worker in list order with the reload back on the window's thread while the main
// window's timers stand still, Cancel under the progress window, and the tabs rebuilt after it.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include "CMProgressWindowController.h"
#include "UnitCostWindowTree.h"

namespace zarvet::test {
namespace {

using Window = CMUnitCostSettingWindowController;

// Runs the printer information update of an open window against answers set per printer id, and
// checks the result, the alerts and the order of events the fake facade logs. Answers are set
// after the window is opened and before the update starts. updatePrinterInfo() only returns a
// result, while printerInfo() also shows the message and rebuilds the tabs. The counter pauses_
// links both sides: the window raises and lowers it through HoldPause(), and the facade writes its
// value into each query and reload event.
class PrinterInfo : public UnitCostWindowTree {
 protected:
  void SetUp() override {
    UnitCostWindowTree::SetUp();
    facade.pauses = &pauses_;
  }
  // A counter rather than a flag, so that a pause begun twice or ended twice would show as a value
  // other than 1 or 0.
  void HoldPause(Window& window) {
    window.setTimerPause([this] { ++pauses_; }, [this] { --pauses_; });
  }
  int pauses_ = 0;
};

TEST_F(PrinterInfo, ResultAndMessageFollowTheWorstAnswer) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> printers;
    QMap<QString, int> answers;
    int result;
    bool message;
  };
  // The result is not simply the lowest answer: -1 with -2 gives -1 and a message. Only when every
  // query was cancelled is it 3, which stays silent. A printer missing from the map counts as
  // answered, so the empty map gives 0.
  const Case cases[] = {
      {"one cancelled, one unreachable", {"A", "B"}, {{"ID-A", -1}, {"ID-B", -2}}, -1, true},
      {"every query cancelled", {"A", "B"}, {{"ID-A", -1}, {"ID-B", -1}}, 3, false},
      {"every query answered", {"A", "B"}, {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Window& window = Open(Printers(c.printers));
    facade.answers = c.answers;
    EXPECT_EQ(window.updatePrinterInfo(window.model().printerList()), c.result);
    // Asks the printers a second time, now with the message. Exactly one alert is expected after
    // both calls, so the first call must have shown none.
    window.printerInfo();
    EXPECT_EQ(Shown(), c.message ? std::vector<std::string>{"CMAlert: IDS_MSG_CM001"} : std::vector<std::string>{});
  }
}

TEST_F(PrinterInfo, QueriesRunOnAWorkerInListOrderAndTheReloadOnTheWindowsThreadWhileTimersStandStill) {
  // The hook is handed to Open() so that it is in place before the window loads; set afterwards,
  // it would miss the pause that begins with the load.
  Window& window = Open(Printers({"A", "B", "C"}), [this](Window& w) { HoldPause(w); });
  ASSERT_EQ(pauses_, 1) << "held from the load";
  // The load has logged events of its own; skipping them leaves just those of the update.
  const int before = static_cast<int>(facade.Events().size());
  EXPECT_EQ(window.updatePrinterInfo(window.model().printerList()), 0);
  const QStringList events = facade.Events().mid(before);
  EXPECT_EQ(events, (QStringList{"count AcquirePrinterInfo", "query ID-A on worker paused 1",
                                 "query ID-B on worker paused 1", "query ID-C on worker paused 1",
                                 "reload on gui paused 1"}));
  const std::vector<std::string> calls = fake_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ProgressNormal()"), calls.end());
  window.cancel();
  EXPECT_EQ(pauses_, 0) << "the pause ends with the window";
}

TEST_F(PrinterInfo, NoPrintersMeansNoQueryButAReload) {
  Window& window = Open({});
  const int before = static_cast<int>(facade.Events().size());
  EXPECT_EQ(window.updatePrinterInfo({}), 0);
  // No pause hook was installed here, so the counter reads 0 although the reload takes place.
  EXPECT_EQ(facade.Events().mid(before), (QStringList{"count AcquirePrinterInfo", "reload on gui paused 0"}));
}

TEST_F(PrinterInfo, CancelShowsItsTextDisablesTheButtonTellsTheCoreAndBothTabsStillRebuild) {
  Ink("ID-A", "K", 100, 5000);
  Paper("ID-A", kA4, "plain", 5000);
  Window& window = Open(Printers({"A"}));
  QSignalSpy inkRebuilt(&window.inkViewController(), &CMUnitCostSettingViewController::rowsReloaded);
  QSignalSpy mediaRebuilt(&window.mediaViewController(), &CMUnitCostSettingViewController::rowsReloaded);
  QString shownAfterCancel;
  bool buttonAfterCancel = true;
  window.setProgressShower([&](CMProgressWindowController& progress) {
    // The zero timer fires once events are processed while the progress is up, so Cancel is
    // pressed during the update. The text and the button state are copied out there because the
    // progress controller need not exist after printerInfo() returns.
    QTimer::singleShot(0, &progress, [&] {
      progress.pushCancel();
      shownAfterCancel = progress.progressDescription();
      buttonAfterCancel = progress.cancelButtonEnabled();
    });
  });
  // The only printer answers as cancelled, so every query was cancelled and no message may appear.
  facade.answers = {{"ID-A", -1}};
  window.printerInfo();
  EXPECT_EQ(shownAfterCancel, "ID_PROGRESS_CANCEL");
  EXPECT_FALSE(buttonAfterCancel);
  const std::vector<std::string> calls = fake_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ProgressCancel()"), calls.end());
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(inkRebuilt.size(), 1);
  EXPECT_EQ(mediaRebuilt.size(), 1);
  EXPECT_EQ(window.inkViewController().arrangedCount(), 1);
  EXPECT_EQ(window.mediaViewController().arrangedCount(), 1);
}

TEST_F(PrinterInfo, AfterAFailureBothTabsStillRebuildFromTheCoreAndKeepTheEdits) {
  Ink("ID-A", "K", 100, 5000);
  Paper("ID-A", kA4, "plain", 5000);
  Window& window = Open(Printers({"A"}));
  CMUnitCostSettingInkViewController& ink = window.inkViewController();
  // An edit that exists only in the window, made before the update, so that rebuilding from the
  // core could overwrite it.
  ink.textShouldEndEditing(0, ink.tableModel().columnOf("capacity"), "250");
  QSignalSpy inkRebuilt(&ink, &CMUnitCostSettingViewController::rowsReloaded);
  QSignalSpy mediaRebuilt(&window.mediaViewController(), &CMUnitCostSettingViewController::rowsReloaded);
  const size_t before = fake_.Calls().size();
  facade.answers = {{"ID-A", -2}};
  window.printerInfo();
  EXPECT_EQ(Shown(), std::vector<std::string>{"CMAlert: IDS_MSG_CM001"});
  EXPECT_GE(inkRebuilt.size(), 1);
  EXPECT_EQ(mediaRebuilt.size(), 1);
  std::vector<std::string> after = fake_.Calls();
  // Drops the calls made while opening and editing, so that the two cost readings counted below
  // belong to the update.
  after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_GE(std::count(after.begin(), after.end(), "GetPrinterCostIF(ID-A)"), 2) << "ink and paper read again";
  ASSERT_EQ(ink.arrangedCount(), 1);
  EXPECT_EQ(ink.arrangedRow(0).capacity(), "250") << "the typed capacity is kept";
}

}  // namespace
}  // namespace zarvet::test
