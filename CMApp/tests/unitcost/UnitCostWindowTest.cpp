// The unit-cost window's logic over the fake core: opening (title, Export, focus), the checks
// before a commit, OK, Cancel and the close box, and the commands around them.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "UnitCostWindowTree.h"

namespace zarvet::test {
namespace {

using Window = CMUnitCostSettingWindowController;

// Drives the window's controller directly, with no widgets, and judges it by the alerts it shows,
// the code it closes with and the write calls that reach the fake core. Inks, papers and other
// costs are scripted before Open, since Open also loads the window. An edit made through a tab
// changes only the working copy until OK, or an export the user agrees to, commits it. Tests that
// script rows for several cases call Restart first, because the core, the working copy, the alerts
// and the close codes carry over. Restart leaves the facade's event log, errors and warnings and
// the file path alone, so tests handle those themselves.
class UnitCostWindow : public UnitCostWindowTree {};

// Looks the column up by identifier, so the edits below do not depend on the column order. It
// takes the tabs' common base and so serves both ink and media.
int Column(CMUnitCostSettingViewController& tab, const char* identifier) {
  return tab.tableModel().columnOf(identifier);
}

TEST_F(UnitCostWindow, ExportIsOnlyForOnePrinterAndTheTitleNamesEachPrinterOnceAsTypedWithNoTrailingBlank) {
  struct Case {
    std::initializer_list<const char*> printers;
    bool exportEnabled;
    const char* title;
  };
  const Case cases[] = {
      {{"A"}, true, "Unit costs: A"},
      {{"A", "B"}, false, "Unit costs: A B"},
      // A name that looks like a format is shown as typed, never read as one.
      {{"50%s"}, true, "Unit costs: 50%s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Open replaces the window of the previous case. No rows are scripted here, so the loop needs
    // no Restart.
    Window& window = Open(Printers(c.printers));
    EXPECT_EQ(window.isEnableExport(), c.exportEnabled);
    EXPECT_EQ(window.title().toStdString(), c.title);
    EXPECT_EQ(window.closeCode(), 0);
  }
}

// An unpriced ink wins over an unpriced paper for the tab shown, but each of the two tabs also
// selects its own first unpriced row, or row 0 when all its rows are priced. In the first case the
// ink tab is in front with row 1 selected, while the hidden paper tab already has row 2 selected.
TEST_F(UnitCostWindow, FocusGoesToTheFirstUnpricedRowInkBeforePaper) {
  struct Case {
    const char* name;
    bool inkUnpriced, paperUnpriced;
    int tab, inkRow, paperRow;
  };
  const Case cases[] = {
      {"ink and paper unpriced", true, true, 0, 1, 2},
      {"only paper unpriced", false, true, 1, 0, 2},
      {"everything priced", false, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Ink("ID-A", "K", 100, 5000);
    // A cost of -1 makes Ink stop after the capability record, so C is listed at row 1 without a
    // price.
    Ink("ID-A", "C", 100, c.inkUnpriced ? -1 : 4000);
    Paper("ID-A", kA4, "plain", 5000);
    Paper("ID-A", kA3, "plain", 6000);
    if (c.paperUnpriced) UnpricedPaper("ID-A", "matte");
    Window& window = Open(Printers({"A"}));
    // The expected row 2 exists only if the unpriced paper joined the two priced ones, so a wrong
    // count ends the test here.
    ASSERT_EQ(window.mediaViewController().arrangedCount(), c.paperUnpriced ? 3 : 2);
    EXPECT_EQ(window.selectedTab(), c.tab);
    EXPECT_EQ(window.inkViewController().selectedRows(), QList<int>{c.inkRow});
    EXPECT_EQ(window.mediaViewController().selectedRows(), QList<int>{c.paperRow});
  }
}

TEST_F(UnitCostWindow, OkHandsTheTypedValueOnFirstThenCommitsInkPaperOtherAndClosesWithOne) {
  Ink("ID-A", "K", 100, 5000);
  Paper("ID-A", kA4, "plain", 5000);
  Other("ID-A", "Setup", 1000);
  Window& window = Open(Printers({"A"}));
  CMUnitCostSettingInkViewController& ink = window.inkViewController();
  CMUnitCostSettingMediaViewController& media = window.mediaViewController();
  // The values still in their editors when OK is clicked.
  window.setEndEditing([&] {
    // These edits run only when OK calls the hook. If OK checked or committed before ending the
    // editing, 12.5 and 7 would be missing from the writes.
    ink.textShouldEndEditing(0, Column(ink, "unitCost"), "12.5");
    media.textShouldEndEditing(0, Column(media, "priceValue"), "7");
  });
  ASSERT_EQ(window.otherViewController().arrangedCount(), 1);
  // The other cost is edited through the facade by its list id, not through the tab's text
  // handler. The check above guards the access to the first element.
  facade_->updateEtcDispDataByEdit(static_cast<int>(window.model().otherModel().content()[0].listId()), 2, "3");

  window.ok();
  const std::vector<std::string> writes = Writes();
  // The writes are indexed below, so a wrong count must end the test. Their order is fixed too:
  // ink, paper, other.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].rfind("EditInkCostUnitIF(ID-A,", 0), 0u) << writes[0];
  // Prices travel in thousandths, so 12.5 becomes 12500. The commas on both sides keep a longer
  // number from matching.
  EXPECT_NE(writes[0].find(",12500,"), std::string::npos) << writes[0];
  EXPECT_EQ(writes[1].rfind("EditPaperCostUnitIF(ID-A,", 0), 0u) << writes[1];
  EXPECT_EQ(writes[2].rfind("EditEtcCostUnitIF(ID-A,", 0), 0u) << writes[2];
  EXPECT_EQ(closedWith, std::vector<int>{1});
  // The set-up cleans through the manager directly, which the facade does not log, so the single
  // entry comes from closing the window.
  EXPECT_EQ(facade.Count("clean up"), 1);
  EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(UnitCostWindow, CancelAndTheCloseBoxAskOnlyAfterAChangeAndTheQuestionsCancelKeepsTheEdit) {
  struct Case {
    const char* name;
    bool change;
    bool viaCloseBox;
    // 1001 is the question's Cancel, which keeps the window open, and 1000 agrees to discard. In
    // the cases without a change the answer stays unused, because no question is asked.
    long answer;
    bool closes;
  };
  const Case cases[] = {
      {"cancel, nothing changed", false, false, 1001, true},
      {"close box, nothing changed", false, true, 1001, true},
      {"cancel, changed, kept", true, false, 1001, false},
      {"close box, changed, kept", true, true, 1001, false},
      {"cancel, changed, discarded", true, false, 1000, true},
      {"close box, changed, discarded", true, true, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Ink("ID-A", "K", 100, 5000);
    Window& window = Open(Printers({"A"}));
    CMUnitCostSettingInkViewController& ink = window.inkViewController();
    if (c.change) ink.textShouldEndEditing(0, Column(ink, "capacity"), "200");
    alerts.answers = {c.answer};
    // The event log survives Restart, so the clean-ups of earlier cases are subtracted.
    const int cleanUps = facade.Count("clean up");
    c.viaCloseBox ? window.closeBox() : window.cancel();
    EXPECT_EQ(Shown(), c.change ? std::vector<std::string>{"CMInformationalAlertOkCancel: IDS_MSG_CM021"}
                                : std::vector<std::string>{});
    EXPECT_EQ(closedWith, c.closes ? std::vector<int>{0} : std::vector<int>{});
    EXPECT_EQ(facade.Count("clean up") - cleanUps, c.closes ? 1 : 0);
    if (!c.closes) {
      EXPECT_TRUE(window.isUnitCostChange());
      // Whatever the refused close left in the event queue runs before the row is read, so an edit
      // lost late would show as well.
      QCoreApplication::processEvents();
      EXPECT_EQ(ink.arrangedRow(0).capacity(), "200");
    }
    EXPECT_TRUE(Writes().empty());
  }
}

TEST_F(UnitCostWindow, ALimitErrorNamesItsLimitsSelectsTheRowAndWritesNothing) {
  Ink("ID-A", "C", 100, 4000);
  Ink("ID-A", "K", 100, 5000);
  Window& window = Open(Printers({"A"}));
  CMUnitCostSettingInkViewController& ink = window.inkViewController();
  // K is row 1 and its tank size of 0 lies just below the lower limit of 1. Using the second row
  // shows that the selection follows the error and does not merely fall on the first row.
  ink.textShouldEndEditing(1, Column(ink, "capacity"), "0");
  QCoreApplication::processEvents();
  // Leaving the ink tab before OK makes the later check meaningful: the window has to bring the
  // ink tab back itself.
  window.selectTab(Window::kOtherTab);
  window.ok();
  QString item, low, high;
  // The item's name is read from the facade, so the expected message does not repeat its wording,
  // while the two limits are fixed by the test.
  facade.GetLimitedDatas(0, &item, &low, &high);
  EXPECT_EQ(low.toStdString(), "1");
  EXPECT_EQ(high.toStdString(), "10,000");
  EXPECT_EQ(Shown(), std::vector<std::string>{"CMAlert: Enter " + item.toStdString() + " from 1 to 10,000."});
  EXPECT_EQ(window.selectedTab(), Window::kInkTab);
  EXPECT_EQ(ink.selectedRows(), QList<int>{1});
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(closedWith.empty());
  EXPECT_FALSE(window.isClosed());
}

// Tabs are judged in the order ink, paper, other, and one message is shown even when two tabs have
// something to report. An error stops OK and moves to its tab; a warning is shown and the commit
// goes on.
TEST_F(UnitCostWindow, OnlyTheFirstTabsErrorOrWarningIsShownAndWarningsLetOkCommit) {
  struct Case {
    const char* name;
    QStringList errors, warnings;
    std::vector<std::string> shown;
    int tab;
    bool commits;
  };
  const Case cases[] = {
      {"errors in ink and media", {"ink", "paper"}, {}, {"CMAlert: Enter Tank size (ml) from 1 to 10,000."}, 0, false},
      {"errors in media and other", {"paper", "other"}, {}, {"CMAlert: Enter Paper width (mm) from 10.000 to 1,524.000."}, 1,
       false},
      {"warnings in media and other", {}, {"paper", "other"}, {"CMInformationalAlert: Cut from decimal 4."}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Ink("ID-A", "C", 100, 4000);
    Ink("ID-A", "K", 100, 5000);
    Paper("ID-A", kA4, "plain", 5000);
    Paper("ID-A", kA3, "plain", 5000);
    Window& window = Open(Printers({"A"}));
    CMUnitCostSettingInkViewController& ink = window.inkViewController();
    ink.textShouldEndEditing(0, Column(ink, "capacity"), "150");  // something to commit
    // Restart does not clear the scripted errors, so those of the previous case would still apply.
    // The warnings need no clearing, as they are assigned anew below.
    facade.errors.clear();
    // The second row of each tab, in its limit row's column (ink capacity, paper width).
    if (c.errors.contains("ink")) facade.errors["ink"] = {static_cast<int32_t>(ink.arrangedRow(1).listID()), 2};
    if (c.errors.contains("paper"))
      facade.errors["paper"] = {static_cast<int32_t>(window.mediaViewController().arrangedRow(1).id()), 2};
    if (c.errors.contains("other")) facade.errors["other"] = {0, 2};
    facade.warnings = c.warnings;
    // Starting on the Other tab makes the jump to an error's tab visible. In the warning case the
    // expected tab is still 2, although paper has a warning too.
    window.selectTab(Window::kOtherTab);
    window.ok();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(window.selectedTab(), c.tab);
    if (!c.commits) {
      // The scripted error names a row by its id, taken from arranged row 1, and the window must
      // turn that id back into row 1.
      EXPECT_EQ(window.tabController(c.tab).selectedRows(), QList<int>{1});
    }
    EXPECT_EQ(closedWith, c.commits ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(Writes().empty(), !c.commits);
  }
}

TEST_F(UnitCostWindow, ACommittedExportOrCopyMakesTheLaterCancelCloseWithOne) {
  struct Case {
    const char* name;
    bool exportFirst;
    // The code the copy sheet reports when it ends: 1 when the copy ran, 0 when it was cancelled.
    // The export case does not use its -1.
    int copyCode;
    int closeCode;
  };
  const Case cases[] = {
      {"export", true, -1, 1},
      {"copy that ran", false, 1, 1},
      {"copy cancelled", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Ink("ID-A", "K", 100, 5000);
    Window& window = Open(Printers({"A"}));
    std::vector<bool> opened;
    // The opener stands in for the sheet and notes the flag it is given. No sheet runs, so the
    // test reports the end itself through copySheetDidEnd.
    window.setCopySheetOpener([&](bool isChange) { opened.push_back(isChange); });
    if (c.exportFirst) {
      files.path = "/tmp/export.xml";
      window.exportUnitCost();
      EXPECT_EQ(Shown(), std::vector<std::string>{"CMInformationalAlert: IDS_MSG_CM023"});
    } else {
      window.copyUnitCost();
      // One opening is expected, with false because nothing has been edited.
      ASSERT_EQ(opened, std::vector<bool>{false});
      window.copySheetDidEnd(c.copyCode);
    }
    // Cancel itself commits nothing, yet the window must close with 1 once an earlier command has
    // changed the stored costs. A cancelled copy leaves the code at 0.
    window.cancel();
    EXPECT_EQ(closedWith, std::vector<int>{c.closeCode});
  }
}

TEST_F(UnitCostWindow, AFailedCheckStopsCopyBeforeTheSheetAndEachCommandCountsOnce) {
  Ink("ID-A", "K", 100, 5000);
  Window& window = Open(Printers({"A"}));
  CMUnitCostSettingInkViewController& ink = window.inkViewController();
  ink.textShouldEndEditing(0, Column(ink, "capacity"), "0");
  int opened = 0;
  window.setCopySheetOpener([&](bool) { ++opened; });
  window.copyUnitCost();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(alerts.shown.size(), 1);
  // An empty path stands for a file dialog that was not confirmed. The commands are still counted,
  // as is the copy that its check stopped.
  files.path.clear();
  window.importUnitCost();
  window.exportUnitCost();
  EXPECT_EQ(facade.Count("count CopyUnitCosts"), 1);
  EXPECT_EQ(facade.Count("count ImportUnitCosts"), 1);
  EXPECT_EQ(facade.Count("count ExportUnitCosts"), 1);
}


TEST_F(UnitCostWindow, AFailedImportChangesNothingAndASuccessfulOneMarksTheWindowChanged) {
  struct Case {
    const char* name;
    long answer;
    const char* message;
    const char* price;
    bool asksOnCancel;
  };
  const Case cases[] = {
      {"failed", -1, "CMAlert: IDS_MSG_CM019", "5.000", false},
      {"imported", 0, "CMInformationalAlert: IDS_MSG_CM020", "9.000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Ink("ID-A", "K", 100, 5000);
    Window& window = Open(Printers({"A"}));
    fake_.AddImportInk("K", "9000", "100");
    // The import record is staged in both cases, so only this answer separates them: with -1 the
    // price stays 5.000, with 0 the staged 9000 appears as 9.000.
    fake_.Answer("UnitCostImportIF", c.answer);
    files.path = "/exchange/costs.xml";
    window.importUnitCost();
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(window.inkViewController().arrangedRow(0).unitCost(), c.price);
    EXPECT_EQ(window.isUnitCostChange(), c.asksOnCancel);
    // The import's own message is removed, so the count below covers only what Cancel asks.
    alerts.shown.clear();
    alerts.answers = {1000};
    window.cancel();
    EXPECT_EQ(Shown().size(), c.asksOnCancel ? 1u : 0u);
    // Even a successful import closes with 0 here, because it changed the working copy and was
    // then discarded.
    EXPECT_EQ(closedWith, std::vector<int>{0});
    EXPECT_TRUE(Writes().empty()) << "an import reaches the printers only with OK";
  }
}

TEST_F(UnitCostWindow, ExportAsksBeforeCommittingEditsAndReportsItsResult) {
  struct Case {
    const char* name;
    bool edited;
    long questionAnswer;
    long exportAnswer;
    std::vector<std::string> shown;
    // Tells whether the core's export is called, not whether it succeeds: the case answered with
    // -1 still expects the call.
    bool exported;
  };
  const Case cases[] = {
      {"no edits, written", false, 1000, 0, {"CMInformationalAlert: IDS_MSG_CM023"}, true},
      {"no edits, not written", false, 1000, -1, {"CMAlert: IDS_MSG_CM024"}, true},
      {"edits, agreed",
       true,
       1000,
       0,
       {"CMInformationalAlertOkCancel: Saved before exporting.", "CMInformationalAlert: IDS_MSG_CM023"},
       true},
      {"edits, declined", true, 1001, 0, {"CMInformationalAlertOkCancel: Saved before exporting."}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Ink("ID-A", "K", 100, 5000);
    Window& window = Open(Printers({"A"}));
    CMUnitCostSettingInkViewController& ink = window.inkViewController();
    if (c.edited) ink.textShouldEndEditing(0, Column(ink, "unitCost"), "8");
    fake_.Answer("UnitCostExportIF:", c.exportAnswer);  // the one-file export names no printer
    // 1000 agrees to save first and 1001 declines. Without edits no question is asked and the
    // answer is left over.
    alerts.answers = {c.questionAnswer};
    files.path = "/exchange/out.xml";
    window.exportUnitCost();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(fake_.CallsOf("UnitCostExportIF(").size(), c.exported ? 1u : 0u);
    // A write is expected only when there were edits and the user agreed, so declining leaves both
    // the file and the stored costs untouched.
    EXPECT_EQ(Writes().size(), c.edited && c.exported ? 1u : 0u) << "the export commits the edits first";
    EXPECT_FALSE(window.isClosed());
  }
}

TEST_F(UnitCostWindow, AnUnconfirmedFileDialogDoesNothing) {
  Ink("ID-A", "K", 100, 5000);
  Window& window = Open(Printers({"A"}));
  files.path.clear();
  window.importUnitCost();
  window.exportUnitCost();
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(fake_.CallsOf("UnitCostImportIF(").empty());
  EXPECT_TRUE(fake_.CallsOf("UnitCostExportIF(").empty());
  // Both commands did reach their dialog, so the missing calls come from the empty path and not
  // from an earlier stop.
  EXPECT_EQ(files.asked.size(), 2);
}

}  // namespace
}  // namespace zarvet::test
