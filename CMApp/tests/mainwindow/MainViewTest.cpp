// The main view's logic over a recording facade: the printer rows and their column width, the
// period text, the selection flags of printers and jobs, and the job-cost columns.
#include <gtest/gtest.h>

#include "CMLocalizedString.h"
#include "CMMainViewController.h"
#include "FakeMainFacade.h"

namespace zarvet::test {
namespace {

// Uses the id as the name as well, so a test can expect the id itself in the row text. EntryRegist
// is what the registration tests vary; it defaults to registered for tests that only look at rows.
QVariantMap Printer(const QString& id, bool shown, bool registered = true) {
  return {{"PrinterId", id}, {"PrinterName", id}, {"Check", shown}, {"EntryRegist", registered}};
}

// Reads column 0 from top to bottom, headings included, so one list comparison checks texts,
// grouping and order together.
QStringList Rows(CMPrinterListDataSource& printers) {
  QStringList rows;
  for (int row = 0; row < printers.rowCount(); ++row) rows.append(printers.data(printers.index(row, 0)).toString());
  return rows;
}

// Clears first, then adds row by row: Select without a clear flag keeps the rows chosen before it,
// so {1, 2} ends with both selected and an empty list leaves nothing selected.
void SelectRows(QItemSelectionModel* selection, const QAbstractItemModel& model, const std::vector<int>& rows) {
  selection->clearSelection();
  for (int row : rows) selection->select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// An empty list gives a single text row. With printers, both headings appear even when a group is
// empty, as in "all hidden". The facade's order is kept within a group: P1, P3, P2 becomes P1, P2
// under the first heading and P3 under the second. Names are indented by four spaces, but a record
// without a name gives a wholly empty text and still counts as a printer row.
TEST(MainViewPrinters, RowsGroupShownAndHiddenPrintersUnderTheirHeadings) {
  const QString shown = CMLocalizedString("IDS_CM003"), hidden = CMLocalizedString("IDS_CM004");
  const struct {
    const char* what;
    QVariantList printers;
    QStringList rows;
    // Runs parallel to rows: true where the row stands for a printer, false for a heading or the
    // text of an empty list.
    std::vector<bool> printerRows;
  } cases[] = {
      {"none", {}, {CMLocalizedString("IDS_CM002")}, {false}},
      {"P1, P2 of three shown",
       {Printer("P1", true), Printer("P3", false), Printer("P2", true)},
       {shown, "    P1", "    P2", hidden, "    P3"},
       {false, true, true, false, true}},
      {"all hidden", {Printer("P1", false)}, {shown, hidden, "    P1"}, {false, false, true}},
      {"a record without a name", {QVariantMap{{"Check", true}}}, {shown, "", hidden}, {false, true, false}},
  };
  for (const auto& c : cases) {
    // A new facade per case keeps its call record apart, so the count of one below belongs to this
    // case's single update.
    FakeMainFacade facade;
    facade.printers = c.printers;
    CMMainViewController view(facade);
    view.updatePrinters(true);
    EXPECT_EQ(Rows(view.printerListDataSource()), c.rows) << c.what;
    for (size_t row = 0; row < c.printerRows.size(); ++row)
      EXPECT_EQ(view.printerListDataSource().isPrinterRow(static_cast<int>(row)), c.printerRows[row])
          << c.what << " row " << row;
    EXPECT_EQ(facade.count("updatePrinterFilter"), 1) << c.what;
  }
  // If the lookup returned the key itself, the expected and actual headings would still match, so
  // the real text is checked against the key once.
  EXPECT_NE(shown, "IDS_CM003") << "the string table was not found";
}

// The indent is part of the measured text. At 10 per character, 40 letters give (4 + 40) * 10 + 3
// = 443 and 28 letters give 323, while P1 gives 6 * 10 + 3 = 63 and is raised to 283.
TEST(MainViewPrinters, TheColumnIsTheWidestTextPlusThreeButNeverBelow283) {
  const struct {
    QString name;
    double width;
  } cases[] = {{"P1", 283}, {QString(40, 'x'), 443}, {QString(28, 'x'), 323}};
  for (const auto& c : cases) {
    FakeMainFacade facade;
    facade.printers = {Printer(c.name, true)};
    CMMainViewController view(facade);
    // A fixed width per character makes the result independent of the fonts installed. It is set
    // before the rows are built, so no row is measured the other way.
    view.printerListDataSource().setTextWidth([](const QString& text) { return 10.0 * text.size(); });
    view.updatePrinters(false);
    EXPECT_EQ(view.printerColumnWidth(), c.width) << c.name.toStdString();
  }
}

// No entries and all entries checked both give the text for the whole span. Otherwise the first
// checked start and the last checked end are joined, with dashes turned into slashes. An unchecked
// entry between checked ones adds a star, unless its end is empty: then the run counts as
// unbroken. With nothing checked both dates are empty and just the separator remains.
TEST(MainViewPeriod, ThePeriodRunsFromTheFirstCheckedStartToTheLastCheckedEnd) {
  const QString all = CMLocalizedString("ID_SPAN_ALL");
  // Entry n starts on day 2n and ends on day 2n + 1, zero-padded to two digits: span(2, true) runs
  // from 2025-01-04 to 2025-01-05. Different days for every start and end show which entry a
  // printed date came from.
  auto span = [](int n, bool checked, bool emptyEnd = false) {
    return CMSpanFilterEntry{QString("2025-01-%1").arg(n * 2, 2, 10, QChar('0')),
                             emptyEnd ? QString() : QString("2025-01-%1").arg(n * 2 + 1, 2, 10, QChar('0')), checked};
  };
  const struct {
    const char* what;
    QList<CMSpanFilterEntry> spans;
    QString period;
  } cases[] = {
      {"no entries", {}, all},
      {"all checked", {span(1, true), span(2, true)}, all},
      {"1, 2 and 4 of four", {span(1, true), span(2, true), span(3, false), span(4, true)}, "2025/01/02 - 2025/01/09*"},
      {"2 and 3 of four", {span(1, false), span(2, true), span(3, true), span(4, false)}, "2025/01/04 - 2025/01/07"},
      {"an empty end skipped, the run kept",
       {span(1, true), span(2, false, true), span(3, true), span(4, false)},
       "2025/01/02 - 2025/01/07"},
      {"none checked", {span(1, false), span(2, false)}, " - "},
  };
  for (const auto& c : cases) {
    FakeMainFacade facade;
    facade.spans = c.spans;
    CMMainViewController view(facade);
    view.updateSpan(true);
    EXPECT_EQ(view.period(), c.period) << c.what;
    EXPECT_EQ(facade.count("updateSpanFilter"), 1) << c.what;
  }
}

// A selected heading turns everything off, even beside one registered printer. With nothing
// selected the three printer flags are false but the menu stays enabled. Two printers of mixed
// registration also keep the menu, though none of the three flags holds.
TEST(MainViewSelection, PrinterFlagsCountOnlyPrinterRowsAndAHeadingTurnsTheMenuOff) {
  const struct {
    const char* what;
    std::vector<int> rows;  // of: heading, P1 (registered), P2 (not registered), heading
    bool onlyRegistered, onlyOneRegistered, onlyOne, menu;
  } cases[] = {
      {"one registered printer", {1}, true, true, true, true},
      {"one unregistered printer", {2}, false, false, true, true},
      {"heading and a registered printer", {0, 1}, false, false, false, false},
      {"both printers", {1, 2}, false, false, false, true},
      {"nothing", {}, false, false, false, true},
  };
  for (const auto& c : cases) {
    FakeMainFacade facade;
    // Both printers are shown, so they take rows 1 and 2 directly under the first heading, which
    // are the numbers the cases select.
    facade.printers = {Printer("P1", true, true), Printer("P2", true, false)};
    CMMainViewController view(facade);
    view.updatePrinters(false);
    auto& printers = view.printerListDataSource();
    SelectRows(printers.selectionModel(), printers, c.rows);
    EXPECT_EQ(view.isSelectedOnlyRegistrationPrinter(), c.onlyRegistered) << c.what;
    EXPECT_EQ(view.isSelectedOnlyOneRegistrationPrinter(), c.onlyOneRegistered) << c.what;
    EXPECT_EQ(view.isSelectedOnlyOnePrinter(), c.onlyOne) << c.what;
    EXPECT_EQ(view.printerContextualMenuEnabled(), c.menu) << c.what;
  }
}

// The cost must be empty or the mask text, exactly one job must be selected, and the job's printer
// must be listed as registered. When an id is listed twice the first record decides: P1 is
// registered first and passes, P3 is unregistered first and fails although its second record is
// registered.
TEST(MainViewSelection, AUnitCostCanBeSetOnlyForOneUnpricedJobOfARegisteredPrinter) {
  const QString mask = CMLocalizedString("ID_MASK_STRING");
  const struct {
    const char* what;
    QString cost, printer;
    std::vector<int> rows;
    bool can;
  } cases[] = {
      {"no cost shown", "", "P1", {0}, true},
      {"masked cost", mask, "P1", {0}, true},
      {"a priced job", "12.000", "P1", {0}, false},
      {"unregistered printer", "", "P2", {0}, false},
      {"printer not listed", "", "P9", {0}, false},
      {"two jobs", "", "P1", {0, 1}, false},
      {"the first printer of that id unregistered", "", "P3", {0}, false},
  };
  for (const auto& c : cases) {
    FakeMainFacade facade;
    facade.jobs = 10;
    facade.headers = {{0, "Cost", ""}};
    facade.printers = {Printer("P1", true, true), Printer("P2", true, false), Printer("P1", true, false),
                       Printer("P3", true, false), Printer("P3", true, true)};
    // Both maps are keyed by job row. Jobs 0 and 1 get the same cost and printer, so the two-job
    // case can fail only because two are selected.
    facade.costs = {{0, c.cost}, {1, c.cost}};
    facade.printerOfJob = {{0, c.printer}, {1, c.printer}};
    CMMainViewController view(facade);
    // Printers, page cache, columns and list are built in this order before the selection, because
    // SelectRows needs rows that already exist.
    view.updatePrinters(false);
    view.createJobCostCacheWithPageNumber(1);
    view.createJobCostListHeader(true);
    view.updateJobCostList(true);
    auto& jobs = view.jobCostListDataSource();
    SelectRows(jobs.selectionModel(), jobs, c.rows);
    // Holds in every case, which shows that a refusal below comes from the job or its printer and
    // not from an empty selection.
    EXPECT_TRUE(view.isSelectedJobCost()) << c.what;
    EXPECT_EQ(view.canSetUnitCostOfJobCost(), c.can) << c.what;
    // The printer record is present exactly when a cost can be set, so a caller can use the
    // optional itself as the test.
    EXPECT_EQ(view.selectedJobCostPrinterInfo().has_value(), c.can) << c.what;
    // The optional is empty in the other cases and must not be dereferenced there. For P1, listed
    // twice, the record returned has to be the registered one.
    if (c.can) {
      EXPECT_TRUE(view.selectedJobCostPrinterInfo()->value("EntryRegist").toBool()) << c.what;
    }
  }
}

// The two ink headers become one column per ink, in header order, with the bare ink name as
// identifier and the title telling cost from use. JobName is hidden and gives no column. Nameless
// has no text of its own and is not among the facade's unknown fields, so it gives none either.
// That leaves 1 + 2 + 2 + 2 = 7 columns.
TEST(MainViewColumns, InkDetailsExpandPerInkAndEachUnknownFieldIsInsertedOnce) {
  FakeMainFacade facade;
  facade.headers = {{0, "Cost", ""},          {22, "InkCostDetail", ""}, {23, "InkUsedDetail", ""},
                    {40, "Custom", "My field"}, {41, "Extra1", ""},      {3, "JobName", "", 80, false},
                    {42, "Nameless", ""}};
  // The width belongs to the InkCostDetail header; widths[1] below is its first ink column, C, and
  // must take it over.
  facade.headers[1].width = 55;
  facade.inks = {"C", "M"};
  // Of these four, Extra1 and JobName already have headers, the latter even though it is hidden,
  // and the empty name is passed over. Only Extra2 remains to be inserted, hidden and 100 wide.
  facade.unknown = {"Extra1", "Extra2", "", "JobName"};
  CMMainViewController view(facade);
  view.createJobCostListHeader(true);
  QStringList ids, titles;
  std::vector<double> widths;
  for (const auto& column : view.jobCostListDataSource().columns()) {
    ids.append(column.identifier);
    titles.append(column.title);
    widths.push_back(column.width);
  }
  EXPECT_EQ(ids, (QStringList{"Cost", "C", "M", "C", "M", "Custom", "Extra1"}));
  EXPECT_EQ(titles, (QStringList{"title of Cost", "cost of C", "cost of M", "use of C", "use of M", "My field", "Extra1"}));
  EXPECT_EQ(widths[1], 55);
  EXPECT_EQ(view.unknownNameList(), QStringList{"My field"});
  ASSERT_EQ(facade.inserted.size(), 1u);
  EXPECT_EQ(facade.inserted[0].name, "Extra2");
  EXPECT_FALSE(facade.inserted[0].visible);
  EXPECT_EQ(facade.inserted[0].width, 100.0);
  // One size was recorded, and it equals the full length of facade.unknown, with the empty and the
  // already known names included.
  EXPECT_EQ(facade.unknownSizes, std::vector<int>{4});
  // Building again with the same facade must not insert Extra2 a second time, and must replace the
  // columns: appending would give 14.
  view.createJobCostListHeader(true);
  EXPECT_EQ(facade.inserted.size(), 1u) << "an unknown field was inserted twice";
  EXPECT_EQ(view.jobCostListDataSource().columnCount(), 7) << "rebuilding kept the old columns";
  // Passing false leaves the existing columns as they are, neither cleared nor rebuilt.
  view.createJobCostListHeader(false);
  EXPECT_EQ(view.jobCostListDataSource().columnCount(), 7) << "columns changed without building";
}

}  // namespace
}  // namespace zarvet::test
