// The filter dialogs' check lists, the vectors behind them, their storing and the job-log filter
// window's OK, Cancel and close box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QPushButton>

#include "CMJobLogFilteringWindow.h"
#include "CMJobLogFilteringWindowController.h"
#include "CMLocalizedString.h"
#include "FakeMainFacade.h"
#include "FilterFakes.h"
#include "WidgetGrab.h"

using namespace zarvet::test;

namespace {

// A list filled as the dialogs fill theirs, for ChangeFilterList alone.
template <class Filters>
void FillList(CMCheckListController& list, const Filters& filters, int extraRows, int missingRows) {
  // An empty vector leaves this true, which gives a checked but disabled first row.
  bool all = true;
  for (const auto& entry : filters) all = all && entry.second;
  list.append({all ? 1 : 0, "all", !filters.empty()});
  // missingRows leaves the last entries without a row, and extraRows adds unchecked rows without
  // an entry, so the two sides can differ in length either way.
  const int rows = static_cast<int>(filters.size()) - missingRows;
  for (int i = 0; i < rows; ++i) list.append({filters[static_cast<size_t>(i)].second ? 1 : 0, "entry", true});
  for (int i = 0; i < extraRows; ++i) list.append({0, "extra", true});
}

// The first status is that of the row for all, so the result is one longer than Flags when rows
// and entries match.
std::vector<int> Statuses(const CMCheckListController& list) {
  std::vector<int> out;
  for (const auto& row : list.rows()) out.push_back(row.status);
  return out;
}

template <class Filters>
std::vector<bool> Flags(const Filters& filters) {
  std::vector<bool> out;
  for (const auto& entry : filters) out.push_back(entry.second);
  return out;
}

// Entries are named by position, P0, P1 and so on, which keeps them distinct.
BasicFilterList Basic(std::initializer_list<bool> flags) {
  BasicFilterList out;
  int i = 0;
  for (bool f : flags) out.push_back({"P" + std::to_string(i++), f});
  return out;
}

// The periods are all the same; the click cases compare nothing but the flags.
SpanFilterList Spans(std::initializer_list<bool> flags) {
  SpanFilterList out;
  for (bool f : flags) out.push_back({{"2026/01/01", "2026/01/31"}, f});
  return out;
}

// Clicks row `row` of `list` (the new state stored first), then applies it, as a check box does.
template <class Filters>
void Click(CMCheckListController& list, int row, Filters& filters) {
  // ChangeFilterList finds the new state in the list, so it has to be stored before the call. Its
  // second argument tells a click on the row for all from a click on an entry.
  list.setStatus(row, list.rows()[static_cast<size_t>(row)].status ? 0 : 1);
  ChangeFilterList(list, row == 0, filters);
}

// One scenario: the starting flags, how far rows and entries differ in number, the rows clicked in
// order, then the expected row statuses with the row for all first, and the expected flags. The
// initializer_list does not own its values, so a case has to be used in the scope that initializes
// it, not copied out of it.
struct ClickCase {
  const char* name;
  std::initializer_list<bool> flags;
  int extraRows, missingRows;
  std::vector<int> clicks;
  std::vector<int> rows;
  std::vector<bool> after;
};

template <class Filters>
void RunClickCases(Filters (*make)(std::initializer_list<bool>)) {
  // First case traced: rows start as 1, 1, 1; clicking row 1 turns it and flag 0 off, and since
  // not every entry is on, row 0 goes off too. In the unequal cases a change reaches just the
  // positions that have both a row and an entry: with two entries and one entry row, clearing all
  // leaves the second flag true. The last case shows that an extra unchecked row does not hold the
  // row for all back.
  const ClickCase cases[] = {
      {"unchecking an entry clears all", {true, true}, 0, 0, {1}, {0, 0, 1}, {false, true}},
      {"rechecking it sets all again", {true, true}, 0, 0, {1, 1}, {1, 1, 1}, {true, true}},
      {"all checks every entry", {false, true}, 0, 0, {0}, {1, 1, 1}, {true, true}},
      {"all unchecked clears every entry", {true, true}, 0, 0, {0}, {0, 0, 0}, {false, false}},
      {"more rows than entries: the extra row stays out", {true}, 1, 0, {0}, {0, 0, 0}, {false}},
      {"fewer rows than entries: the extra entry stays", {true, true}, 0, 1, {0}, {0, 0}, {false, true}},
      {"an entry click with an extra unchecked row still sets all", {false}, 1, 0, {1}, {1, 1, 0}, {true}},
  };
  for (const auto& c : cases) {
    Filters filters = make(c.flags);
    CMCheckListController list;
    FillList(list, filters, c.extraRows, c.missingRows);
    for (int row : c.clicks) Click(list, row, filters);
    EXPECT_EQ(Statuses(list), c.rows) << c.name;
    EXPECT_EQ(Flags(filters), c.after) << c.name;
  }
}

// The starting data is mixed on purpose: all printers, sections and accounts are on, one of two
// periods is on and the owner is off. Tests that need other data change the members before Fill
// hands them to the dialog.
class FilterFixture : public ::testing::Test {
 protected:
  struct Facade : FakeMainFacade {
    QString failing;  // a day text whose conversion fails
    // Puts the day first, so the result differs from the stored order and a row showing the raw
    // text would be noticed: "2026/01/31" with "/" becomes "31/01/2026". The day in `failing`, or
    // a text without exactly three parts, gives an empty string.
    QString convertDateString(const QString& date, const QString& separator) const override {
      if (date == failing) return {};
      const QStringList parts = date.split('/');
      return parts.size() == 3 ? parts[2] + separator + parts[1] + separator + parts[0] : QString();
    }
  };
  // The setters take addresses of fixture members. These outlive a dialog declared in a test body,
  // because the fixture is destroyed after the body ends.
  void Fill(CMJobLogFilteringWindowControllerBase& dialog) {
    dialog.setPrinterFilters(&printers, &names);
    dialog.setSpanFilters(&spans);
    dialog.setSectionFilters(&sections);
    dialog.setAccountId2Filters(&accounts);
    dialog.setOwnerFilters(&owners);
  }
  std::vector<int> Row(const CMCheckListController& list) { return Statuses(list); }

  Facade facade;
  RecordingFilterSettings settings;
  BasicFilterList printers{{"PA", true}, {"PB", true}};
  // Matched to `printers` by position: names[i] is shown for printers[i].
  std::vector<std::string> names{"Printer A", "Printer B"};
  SpanFilterList spans{{{"2026/01/01", "2026/01/31"}, true}, {{"2026/02/01", "2026/02/28"}, false}};
  BasicFilterList sections{{"s1", true}}, accounts{{"a1", true}, {"a2", true}}, owners{{"o1", false}};
};

}  // namespace

TEST(ChangeFilterList, KeepsRowsAndFlagsInStepForTextEntries) { RunClickCases<BasicFilterList>(&Basic); }
TEST(ChangeFilterList, KeepsRowsAndFlagsInStepForPeriodEntries) { RunClickCases<SpanFilterList>(&Spans); }

// Fill is left out, so setUp has to cope with filters that were never handed over. With no entry
// switched off the row for all is checked, and with nothing to choose it is disabled.
TEST_F(FilterFixture, AnEmptyVectorGivesOnlyACheckedDisabledAllRow) {
  CMJobLogFilteringWindowController dialog(settings, facade);
  dialog.setUp();
  for (CMCheckListController* list : {&dialog.printerArrayController(), &dialog.periodArrayController(),
                                      &dialog.sectionOwnerArrayController()}) {
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->rows()[0].status, 1);
    EXPECT_FALSE(list->rows()[0].enabled);
    EXPECT_EQ(list->rows()[0].name, CMLocalizedString("IDS_CM031"));
  }
}

TEST_F(FilterFixture, RowsShowNamesAndPeriodsInTheConfiguredOrder) {
  LoggedLines log;
  // Just the second period's end day fails. Of the four conversions one therefore logs a line, and
  // the row keeps its start day and the "~".
  facade.failing = "2026/02/28";
  CMJobLogFilteringWindowController dialog(settings, facade);
  Fill(dialog);
  dialog.setUp();
  const auto& p = dialog.printerArrayController().rows();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[1].name, "Printer A");
  EXPECT_EQ(p[2].name, "Printer B");
  EXPECT_EQ(Row(dialog.printerArrayController()), (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(p[0].enabled && p[1].enabled);
  const auto& s = dialog.periodArrayController().rows();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1].name, "01/01/2026~31/01/2026");
  EXPECT_EQ(s[2].name, "01/02/2026~") << "a side that does not convert is empty";
  EXPECT_EQ(Row(dialog.periodArrayController()), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(log.lines, QStringList{"convertDateString failed."});
}

// With one name for two printers, the second row has no name at its position and shows the id
// instead.
TEST_F(FilterFixture, MissingNamesFallBackToThePrinterIds) {
  names = {"Printer A"};
  CMJobLogFilteringWindowController dialog(settings, facade);
  Fill(dialog);
  dialog.setUp();
  EXPECT_EQ(dialog.printerArrayController().rows()[2].name, "PB");
}

// The further list starts on the accounts with rows 1, 1, 1. Unticking a2 gives 0, 1, 0, and the
// same rows must come back after visits to the owners and the sections.
TEST_F(FilterFixture, SwitchingTheFurtherListKeepsTheChecksOfEach) {
  CMJobLogFilteringWindowController dialog(settings, facade);
  Fill(dialog);
  dialog.setOtherFilterType(1);
  dialog.setUp();
  EXPECT_EQ(dialog.otherFilterType(), 1);
  // One controller serves all three further lists and is refilled at each switch, so the reference
  // stays usable. The checks have to live in the filter vectors, as the rows are replaced.
  CMCheckListController& list = dialog.sectionOwnerArrayController();
  list.toggle(2);  // account a2 off
  dialog.selectedOwner();
  EXPECT_EQ(Row(list), (std::vector<int>{0, 0}));
  list.toggle(0);  // every owner on
  dialog.selectedSectionID();
  EXPECT_EQ(Row(list), (std::vector<int>{1, 1}));
  dialog.selectedAccountID2();
  EXPECT_EQ(Row(list), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(Flags(dialog.ownerFilters()), std::vector<bool>{true});
  EXPECT_EQ(Flags(dialog.accountId2Filters()), (std::vector<bool>{true, false}));
}

// The toggle goes to row 1, which is entry PA, and the stored vector holds the two printers
// without the row for all. All three further lists are stored, not just the owners that are
// showing.
TEST_F(FilterFixture, SaveFiltersStoresEveryListInOrderUnderTheDialogsKind) {
  CMJobLogFilteringWindowController dialog(settings, facade);
  Fill(dialog);
  dialog.setUp();
  dialog.selectedOwner();
  dialog.printerArrayController().toggle(1);
  dialog.saveFilters();
  // The number in brackets is the filtering type handed to each setter. The comparison is exact,
  // so a changed order or an added setter call fails here.
  EXPECT_EQ(settings.calls, (QStringList{"SetPrinterFilter(0)", "SetSpanFilter(0)", "SetSelectedOtherFilterType(0)",
                                         "SetSectionFilter(0)", "SetAccountId2Filter(0)", "SetOwnerFilter(0)"}));
  EXPECT_EQ(settings.printers, (BasicFilterList{{"PA", false}, {"PB", true}}));
  EXPECT_EQ(settings.spans, spans);
  EXPECT_EQ(settings.other, OTHER_FILTER_TYPE_OWNER);
  EXPECT_EQ(settings.owners, owners);
}

// 7 matches none of the further lists, so the dialog falls back to the sections instead of showing
// nothing.
TEST_F(FilterFixture, AnIllegalFurtherListIsLoggedAndShowsTheSectionIds) {
  LoggedLines log;
  CMJobLogFilteringWindowController dialog(settings, facade);
  Fill(dialog);
  dialog.setOtherFilterType(7);
  dialog.setUp();
  // Compares addresses: the fallback must be the section vector itself, not an equal copy, or
  // changes to it would be lost.
  EXPECT_EQ(&dialog.targetOtherFilter(), &dialog.sectionFilters());
  EXPECT_EQ(dialog.sectionOwnerArrayController().rows().back().name, "s1");
  ASSERT_FALSE(log.lines.isEmpty());
  EXPECT_EQ(log.lines.front(), "illegal otherFilterType. m_otherFilterType[7]");
}

// Switching the owner on leaves no unticked entry in any list, and the emptied periods still count
// as all. The three further lists give a single FilterAllOwner between them.
TEST_F(FilterFixture, OkWithEveryListAtAllCountsEachAll) {
  owners = {{"o1", true}};
  spans = {};
  CMJobLogFilteringWindowController dialog(settings, facade);
  Fill(dialog);
  dialog.setUp();
  dialog.ok();
  EXPECT_EQ(facade.counted, (QStringList{"FilterJobLogs", "FilterAllPrinters", "FilterAllPeriod", "FilterAllOwner"}));
  EXPECT_EQ(dialog.windowWillClose(), 1);

  // The facade is shared by both dialogs, so the first one's counts are dropped. Unticking PA then
  // removes FilterAllPrinters and leaves the other counts as they were.
  facade.counted.clear();
  CMJobLogFilteringWindowController partly(settings, facade);
  Fill(partly);
  partly.setUp();
  partly.printerArrayController().toggle(1);
  partly.ok();
  EXPECT_EQ(facade.counted, (QStringList{"FilterJobLogs", "FilterAllPeriod", "FilterAllOwner"}));
}

TEST_F(FilterFixture, TheWindowsCloseBoxAndEscEndWithZeroAndStoreNothing) {
  for (const char* how : {"close box", "Esc", "Cancel"}) {
    // The recorder is shared by the three rounds.
    settings.calls.clear();
    CMJobLogFilteringWindowController dialog(settings, facade);
    Fill(dialog);
    CMJobLogFilteringWindow window(&dialog);
    // -1 is neither result the tests expect, so a finished signal that never comes is told apart
    // from 0.
    int code = -1;
    QObject::connect(&window, &QDialog::finished, [&code](int c) { code = c; });
    // open() shows the dialog and returns at once, where exec() would block the test.
    window.open();
    // Makes an unsaved change through the view's model, as a click on the check box would. Leaving
    // the dialog must not store it.
    window.findChild<QListView*>("printerTableView")->model()->setData(
        dialog.printerArrayController().index(1), Qt::Unchecked, Qt::CheckStateRole);
    if (QString(how) == "close box")
      window.close();
    else if (QString(how) == "Esc")
      window.reject();
    else
      window.findChild<QPushButton*>("cancelButton")->click();
    EXPECT_EQ(code, 0) << how;
    EXPECT_TRUE(settings.calls.isEmpty()) << how;
    EXPECT_FALSE(window.isVisible()) << how;
  }
}

TEST_F(FilterFixture, TheWindowsOkStoresWhatTheListsShowAndEndsWithOne) {
  CMJobLogFilteringWindowController dialog(settings, facade);
  Fill(dialog);
  // Type 2 is the owner list; the same number has to come back as the popup's index and, after OK,
  // as the stored type.
  dialog.setOtherFilterType(2);
  CMJobLogFilteringWindow window(&dialog);
  int code = -1;
  QObject::connect(&window, &QDialog::finished, [&code](int c) { code = c; });
  window.open();
  EXPECT_EQ(window.windowTitle(), CMLocalizedString("IDD_JOBLOG_FILTER_CAPTION"));
  auto* popup = window.findChild<QComboBox*>("sectionOwnerButton");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->currentIndex(), 2);
  EXPECT_EQ(popup->itemText(1), CMLocalizedString("IDS_ACCOUNT_ID2"));
  QAbstractItemModel* model = window.findChild<QListView*>("printerTableView")->model();
  EXPECT_EQ(model->data(model->index(1, 0)).toString(), "Printer A");
  // Unticking row 0 has to reach the rows below it in the view at once, and later both stored
  // printer flags.
  model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_EQ(model->data(model->index(2, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  // The picture is taken before the click, since OK hides the window.
  GrabWidget(&window, "CMJobLogFilteringWindow");
  window.findChild<QPushButton*>("okButton")->click();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(settings.printers, (BasicFilterList{{"PA", false}, {"PB", false}}));
  EXPECT_EQ(settings.other, OTHER_FILTER_TYPE_OWNER);
}
