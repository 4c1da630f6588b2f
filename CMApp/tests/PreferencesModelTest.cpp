// The preferences window's model over the fake core: stored settings read into list positions and
// written back, safe positions, the backup, the field notices, the choice lists and the width of
// the column table in the application's font.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "AppTestTree.h"
#include "CMConfigManagerWrapper.h"
#include "CMPreferencesWindowModel.h"
#include "ConfigManager.h"

namespace zarvet::test {
namespace {

// Checks the preferences model in both directions against a fake core that answers getters with
// preset values and records what setters receive. The fixture extends the English string table,
// then creates the config manager and takes the shared wrapper. Store presets the settings, a
// model built afterwards turns them into list positions, and LastWrite recovers what a commit or
// cancel sent back. The tests hand the model an empty column source until the last one, which
// needs a real application object to measure text.
constexpr const char* kPreferenceTexts = R"TBL(
"IDS_CM155" = "Day %d";
"IDS_CM156" = "Month %d";
"IDS_CM148" = "Sunday";
)TBL";

class PreferencesModel : public AppTree {
 protected:
  // The base runs first because contents_ is inherited from the tree. The string table is on disk
  // before the config manager and the wrapper are created, so both start with the added captions
  // in place.
  void SetUp() override {
    AppTree::SetUp();
    ASSERT_TRUE(WriteFile(contents_ + "/Resources/en.lproj/Localizable.strings",
                          std::string(kEnglishTable) + kPreferenceTexts));
    CConfigManager::getInstance();
    wrapper_ = CMConfigManagerWrapper::sharedConfigManagerWrap();
  }
  // Stored settings as the core holds them.
  struct Stored {
    // The members have defaults so that a case can give just the leading ones: {2500} changes the
    // page count and keeps the other six. The declaration order is therefore part of the case
    // tables, and a new member belongs at the end.
    int jobsPerPage = 1000;
    const char* period = "1m";
    long start = 1;
    const char* separator = ",";
    const char* width = "mm";
    const char* length = "mm";
    const char* area = "m2";
  };
  // The page count goes through the wrapper's own setter, while the six other settings are preset
  // as answers of the fake's getters. Call this before building the model that should show the
  // values.
  void Store(const Stored& s) {
    wrapper_->setJobCostCount(s.jobsPerPage);
    fake_.Text("CC_GetAggregationPeriodIF", s.period);
    fake_.Answer("CC_GetAggregationStartIF", s.start);
    fake_.Text("CC_GetSeparatorIF", s.separator);
    fake_.Text("CC_GetPaperWidthIF", s.width);
    fake_.Text("CC_GetPaperLengthIF", s.length);
    fake_.Text("CC_GetAreaIF", s.area);
  }
  // An empty list gives the model no header to measure, so it can be built without a
  // QGuiApplication, which Qt's font classes need.
  static CMPreferencesWindowModel::ColumnSource NoColumns() {
    return [] { return QList<CMCategorysData>(); };
  }
  // The last value the core was handed by a setter.
  std::string LastWrite(const std::string& setter) {
    const auto calls = fake_.CallsOf(setter + "(");
    if (calls.empty()) return "(none)";
    const std::string& call = calls.back();
    // Skips the setter's name and the opening bracket and drops the closing one:
    // "CC_SetAreaIF(m2)" has 16 characters and the name 12, so 2 characters from offset 13 give
    // "m2". A setter called with empty text gives "", which stays distinct from "(none)" for one
    // that was not called.
    return call.substr(setter.size() + 1, call.size() - setter.size() - 2);
  }
  CMConfigManagerWrapper* wrapper_ = nullptr;
};

TEST_F(PreferencesModel, StoredSettingsReadAsTheirListPositions) {
  const struct {
    const char* what;
    Stored stored;
    // Expected positions, in the order of the checks below. Months and days of the month are
    // stored from 1 but listed from 0, so "3m" with start 4 reads as position 3, while weekdays
    // are stored from 0. Starts outside the list, such as weekday 9 or month -3, fall back to
    // position 0. An unknown period reads as position 0 and leaves start 3 as it is.
    qint64 perPage, period, start, separator, system, width, length, area;
  } cases[] = {
      {"defaults", {}, 1, 2, 0, 1, 0, 2, 2, 0},
      {"2500 rows", {2500}, 2, 2, 0, 1, 0, 2, 2, 0},
      {"3m from month 4", {1000, "3m", 4}, 1, 3, 3, 1, 0, 2, 2, 0},
      {"1m from day 0", {1000, "1m", 0}, 1, 2, 0, 1, 0, 2, 2, 0},
      {"1w from Sunday", {1000, "1w", 0}, 1, 1, 0, 1, 0, 2, 2, 0},
      {"1w from weekday 9", {1000, "1w", 9}, 1, 1, 0, 1, 0, 2, 2, 0},
      {"1y from month -3", {1000, "1y", -3}, 1, 5, 0, 1, 0, 2, 2, 0},
      {"unknown period", {1000, "2w", 3}, 1, 0, 3, 1, 0, 2, 2, 0},
      {"space", {1000, "1m", 1, "sp"}, 1, 2, 0, 4, 0, 2, 2, 0},
      {"none", {1000, "1m", 1, "non"}, 1, 2, 0, 3, 0, 2, 2, 0},
      {"cm", {1000, "1m", 1, ",", "cm", "ft", "ft2"}, 1, 2, 0, 1, 0, 1, 3, 1},
      {"meter", {1000, "1m", 1, ",", "meter", "meter", "meter"}, 1, 2, 0, 1, 1, 2, 2, 0},
      {"yard", {1000, "1m", 1, ",", "yard", "yard", "yard"}, 1, 2, 0, 1, 2, 4, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.stored);
    // A new model for each row, because the settings are checked as they were read on
    // construction.
    CMPreferencesWindowModel model(nullptr, NoColumns());
    const CMConfig& r = model.config();
    EXPECT_EQ(r.shownPerPageCountIndex(), c.perPage);
    EXPECT_EQ(r.tabulationPeriodIndex(), c.period);
    EXPECT_EQ(r.tabulationStartDateIndex(), c.start);
    EXPECT_EQ(r.thousandsSeparatorIndex(), c.separator);
    EXPECT_EQ(r.lengthFormatIndex(), c.system);
    EXPECT_EQ(r.paperWidthIndex(), c.width);
    EXPECT_EQ(r.paperHeighIndex(), c.length);
    EXPECT_EQ(r.areaDisplayFormatIndex(), c.area);
  }
}

TEST_F(PreferencesModel, RecordsWriteTheStoredFormsAndNeverIndexOutsideAList) {
  struct Record {
    // The defaults are valid positions, so each case states only the leading fields up to the one
    // it is about.
    qint64 perPage = 1, period = 2, start = 0, system = 0, width = 2, length = 2, area = 0;
    bool currency = true;
  };
  // With system 0 each unit is written from its own position: width 4, length 3 and area 1 give
  // "inch", "ft" and "ft2". System 1 or 2 overrides all three, so the same positions under system
  // 1 are written as "meter" three times.
  const struct {
    const char* what;
    Record record;
    const char* jobs;
    const char* start;
    const char* width;
    const char* length;
    const char* area;
    const char* currency;
  } cases[] = {
      {"10000 rows", {4}, "10000", "1", "mm", "mm", "m2", "EUR"},
      {"3m from month 4", {1, 3, 3}, "1000", "4", "mm", "mm", "m2", "EUR"},
      {"1m from day 1", {1, 2, 0}, "1000", "1", "mm", "mm", "m2", "EUR"},
      {"daily", {1, 0, 5}, "1000", "0", "mm", "mm", "m2", "EUR"},
      {"weekday 9", {1, 1, 9}, "1000", "0", "mm", "mm", "m2", "EUR"},
      {"rows -1", {-1}, "500", "1", "mm", "mm", "m2", "EUR"},
      {"metric", {1, 2, 0, 1, 4, 3, 1}, "1000", "1", "meter", "meter", "meter", "EUR"},
      {"yard-pound", {1, 2, 0, 2, 0, 0, 0}, "1000", "1", "yard", "yard", "yard", "EUR"},
      {"each", {1, 2, 0, 0, 4, 3, 1}, "1000", "1", "inch", "ft", "ft2", "EUR"},
      {"no currency", {1, 2, 0, 0, 2, 2, 0, false}, "1000", "1", "mm", "mm", "m2", ""},
  };
  CMPreferencesWindowModel model(nullptr, NoColumns());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, an out-of-range message from one row would still be found in the rows after
    // it. The fake keeps its calls from row to row, which is why LastWrite takes the newest.
    log_.Clear();
    CMConfig record;
    record.setShownPerPageCountIndex(c.record.perPage);
    record.setTabulationPeriodIndex(c.record.period);
    record.setTabulationStartDateIndex(c.record.start);
    record.setLengthFormatIndex(c.record.system);
    record.setPaperWidthIndex(c.record.width);
    record.setPaperHeighIndex(c.record.length);
    record.setAreaDisplayFormatIndex(c.record.area);
    // A record whose currency was never set must write empty text rather than keep the earlier
    // one.
    if (c.record.currency) record.setCurrencyUnitString("EUR");
    model.setConfig(record);
    EXPECT_EQ(LastWrite("CC_SetJobCostCountIF"), c.jobs);
    // The period is written as its list position in digits, although it is read back as text such
    // as "3m".
    EXPECT_EQ(LastWrite("CC_SetAggregationPeriodIF"), std::to_string(c.record.period));
    EXPECT_EQ(LastWrite("CC_SetAggregationStartIF"), c.start);
    EXPECT_EQ(LastWrite("CC_SetPaperWidthIF"), c.width);
    EXPECT_EQ(LastWrite("CC_SetPaperLengthIF"), c.length);
    EXPECT_EQ(LastWrite("CC_SetAreaIF"), c.area);
    EXPECT_EQ(LastWrite("CC_SetCurrencyIF"), c.currency);
    // Only these two rows index past a list. The daily row has start 5 but logs nothing, since
    // that period has no start list and "0" is written directly.
    const bool outside = std::string(c.what) == "weekday 9" || std::string(c.what) == "rows -1";
    EXPECT_EQ(log_.Contains("index out of range."), outside);
  }
}

TEST_F(PreferencesModel, CancelAfterACommitWritesTheCommittedValuesAndSettersAnnounceOnlyChanges) {
  CMPreferencesWindowModel model(nullptr, NoColumns());
  std::vector<std::string> changed;
  QObject::connect(&model, &CMPreferencesWindowModel::configChanged,
                   [&](const QString& field) { changed.push_back(field.toStdString()); });
  model.setShownPerPageCountIndex(3);
  // The same value again must not emit configChanged, so the list below holds one entry for the
  // two calls.
  model.setShownPerPageCountIndex(3);
  model.setCurrencyUnitString("CHF");
  EXPECT_EQ(changed, (std::vector<std::string>{"shownPerPageCountIndex", "currencyUnitString"}));
  // The commit sends position 3 as 5000 together with CHF and makes them the backup. The edits
  // that follow stay in the window's record, and cancel sends the backup a second time, so USD
  // does not reach the core.
  model.commitConfig();
  EXPECT_EQ(model.backup().shownPerPageCountIndex(), 3);
  model.setShownPerPageCountIndex(0);
  model.setCurrencyUnitString("USD");
  model.cancelConfig();
  EXPECT_EQ(fake_.CallsOf("CC_SetJobCostCountIF(5000)").size(), 2u) << "the commit and the cancel";
  EXPECT_EQ(fake_.CallsOf("CC_SetCurrencyIF(CHF)").size(), 2u);
  EXPECT_TRUE(fake_.CallsOf("CC_SetCurrencyIF(USD)").empty());
  EXPECT_EQ(model.config().shownPerPageCountIndex(), 0) << "the window's record keeps what it shows";
}

TEST_F(PreferencesModel, ChoiceListsHoldTheirRowsAndAValueOfTwoRowsChoosesNone) {
  CMPreferencesWindowModel model(nullptr, NoColumns());
  const auto& starts = model.startDateList();
  ASSERT_EQ(starts.size(), 6u);
  // The outer list is indexed by period position. Position 0 has no start to choose and holds
  // null, so a caller must test the entry before using it.
  EXPECT_EQ(starts[0], nullptr);
  EXPECT_EQ(starts[1]->size(), 7);
  EXPECT_EQ(starts[1]->front().dispName(), "Sunday");
  ASSERT_EQ(starts[2]->size(), 31);
  EXPECT_EQ(starts[2]->front().index(), 1u);
  EXPECT_EQ(starts[2]->back().dispName(), "Day 31");
  EXPECT_EQ(starts[3], starts[5]) << "one month list for every longer period";
  EXPECT_EQ(starts[3]->back().saveName(), "12");
  EXPECT_EQ(model.separatorList()[3].saveName(), "non");
  EXPECT_EQ(model.separatorList()[4].dispName(), "Space");
  EXPECT_EQ(model.widthUnitStringList()[4].saveName(), "inch");
  EXPECT_EQ(model.widthUnitStringList()[1].dispName(), "cm");
  EXPECT_EQ(model.unitAreaList()[1].unitType(), CLengthAreaUnit::UNIT_FT2);
  EXPECT_EQ(model.lengthFormatList()[2].systemType(), CLengthAreaUnit::SYSTEM_YARD);
  // Two rows share the save name "x", so a search for it is ambiguous and yields no value instead
  // of the first match; "y" occurs once and gives the row with index 2.
  const QList<CMConfigArrayData> twice = {CMConfigArrayData(0, "x", "a"), CMConfigArrayData(1, "x", "b"),
                                          CMConfigArrayData(2, "y", "c")};
  const auto saveName = [](const CMConfigArrayData& row) { return row.saveName(); };
  EXPECT_FALSE(CMPreferencesWindowModel::chooseArray(twice, saveName, QString("x")).has_value());
  EXPECT_EQ(CMPreferencesWindowModel::chooseArray(twice, saveName, QString("y"))->index(), 2u);
}

TEST_F(PreferencesModel, TheColumnTableIsAsWideAsItsWidestHeaderInTheApplicationFont) {
  // Qt picks its platform plug-in while the application object is constructed, so the variable
  // must be set before that; "offscreen" lets the test run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps references to argc and argv, so both must outlive it, and the name is a
  // writable array because argv holds non-const pointers.
  int argc = 1;
  char name[] = "preferences";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  fake_.Text("CC_GetCurrencyIF", "EUR");
  for (const char* column : {"Cost", "PrinterName", "job_name"}) fake_.AddColumn(column);
  CMPreferencesWindowModel model;
  const QList<CMCategorysData> columns = wrapper_->getJobCost();
  // With no columns the widest header would stay 0 and the comparison would prove nothing.
  ASSERT_FALSE(columns.isEmpty());
  ASSERT_EQ(model.categoryList().size(), columns.size());
  const QFontMetricsF metrics(QGuiApplication::font());
  double widest = 0;
  for (const CMCategorysData& column : columns) widest = std::max(widest, metrics.horizontalAdvance(column.categoryDisplayName()));
  EXPECT_GT(widest, 0);
  // The table adds a fixed 35 to the widest header, so a header of 60 would give 95. Without
  // columns the width is 0, not 35, as the empty model below shows.
  EXPECT_DOUBLE_EQ(model.columnWidth(), widest + 35);
  EXPECT_EQ(model.config().categorys().size(), columns.size());

  CMPreferencesWindowModel empty(nullptr, NoColumns());
  EXPECT_TRUE(empty.categoryList().isEmpty());
  EXPECT_EQ(empty.columnWidth(), 0);
}

}  // namespace
}  // namespace zarvet::test
