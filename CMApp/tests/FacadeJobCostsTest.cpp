// The facade's job-cost table over the fake core's crafted page: its columns and ink titles, the
// row dictionaries with their keys and masking, the export of selected rows, the small lists and
// the extra job-log fields.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "AppTestTree.h"
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace zarvet::test {
namespace {

using ::testing::HasSubstr;

// Copies at most N - 1 characters, with N taken from the array itself, so a text too long for its
// field is cut instead of running into the next one. The last byte is not written: the field ends
// in a null only because the records here start zeroed. A shorter text is padded with nulls, so
// setting a field a second time leaves nothing of the first text.
template <size_t N>
void Set(char (&field)[N], const char* text) {
  std::strncpy(field, text, N - 1);
}

// A control of the fake core that the shared test tree does not bind.
template <typename Fn>
Fn FakeControl(const char* name) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process. The control found
  // this way therefore changes the same fake core that the facade calls, not a second copy with
  // its own state.
  void* handle = dlopen(FakeCorePath("all").c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(handle, nullptr);
  Fn fn = reinterpret_cast<Fn>(dlsym(handle, name));
  EXPECT_NE(fn, nullptr) << name;
  // Gives back only the reference taken by the dlopen above. The function pointer stays usable
  // because whoever loaded the fake core before still holds it.
  dlclose(handle);
  return fn;
}

// Every text of a different value, so a text under another column's key shows.
tagCCJOBCOST_DATA_t Job(const char* printerId = "PRN-1") {
  // Zeroed first, so every flag not set below reads 0, the overflow flags among them, and every
  // text not set below is empty.
  tagCCJOBCOST_DATA_t job{};
  Set(job.printerId, printerId);
  Set(job.printerName, "stored name");
  // Amounts are texts in thousandths: "1234567" shows as 1.234,567 and "5" as 0,005. The three
  // parts below add up to 235572, not to this total, so a row that summed them instead of showing
  // the stored total would fail.
  Set(job.totalCost, "1234567");
  Set(job.paperCost, "1000");
  Set(job.inkCost, "234567");
  Set(job.otherCost, "5");
  // With its flag at 1 a cost shows as an amount. At 0 it is masked, as the test with the unpriced
  // ink relies on.
  job.paperCostFixed = job.inkCostFixed = job.otherCostFixed = 1;
  Set(job.accountItemId1, "sec-1");
  Set(job.accountItemId2, "acct-2");
  Set(job.jobName, "poster");
  Set(job.completeState, "SUCCESS");
  Set(job.mediaTypeName, "plain");
  Set(job.dataSizeName, "iso_a4_210x297mm");
  // A width of "0" makes the row take the width from the paper size above, iso_a4_210x297mm, which
  // gives 210,000. The height is not 0 and is shown from its own field: 297000 thousandths of a
  // millimetre are 297,000.
  Set(job.width, "0");
  Set(job.height, "297000");
  // Shown in square metres with three decimals, where the last digit is dropped: 12345 reads as
  // 1,234.
  Set(job.usedArea, "12345");
  Set(job.inkUsedTotal, "1500");
  Set(job.owner, "maria");
  Set(job.processingTimeText, "2026/12/24 10:11:12");
  Set(job.durationText, "0:01:15");
  Set(job.impressions, "3");
  Set(job.printQuality, "fine");
  Set(job.description, "flyer run");
  Set(job.printPurpose, "Photo");
  Set(job.inputBinLogicalName, "cassete_auto");
  return job;
}

// The 23 column keys of the row and what the job above shows under each (mark ",", separator
// ".", millimetres and square metres).
const std::pair<const char*, const char*> kColumnTexts[] = {
    {"Cost", "1.234,567"},
    {"PrinterName", "Studio"},
    {"job_account_item_id1", "sec-1"},
    {"job_account_item_id2", "acct-2"},
    {"job_name", "poster"},
    {"job_complete_state", "Completed"},
    {"job_media_type_name", "Plain paper"},
    {"job_data_size_name", "A4"},
    {"job_used_area", "1,234"},
    {"job_used_size_width", "210,000"},  // "0": the width of the job's paper size
    {"job_used_size_height", "297,000"},
    {"job_used_ink_total", "1,500"},
    {"job_owner", "maria"},
    {"job_time_at_processing", "2026/12/24 10:11:12"},
    {"job_time_at_completed", "0:01:15"},
    {"job_impressions_completed", "3"},
    {"job_printquality", "fine"},
    {"job_description", "flyer run"},
    {"job_printpurpose", "Photo"},
    {"job_inputbin_logical_name", "Automatic"},
    {"PaperCost", "1,000"},
    {"InkCostTotal", "234,567"},
    {"InkCostTotalEtc", "0,005"},
};
// The columns that hold money. For a row that does not exist these read "***", while the text
// columns checked there read empty.
const char* const kCostKeys[] = {"Cost", "PaperCost", "InkCostTotal", "InkCostTotalEtc"};

// Fixture for the job-cost table. A test first gives the fake core its printers, jobs and extra
// fields and then calls BuildPage, after which rows are read by their position on the page. The
// derived export fixture does the same in its own set-up, so its tests start with a finished page.
class FacadeJobCosts : public AppTree {
 protected:
  void SetUp() override {
    PinZone();
    AppTree::SetUp();
    // The per-ink column titles, which the shared test table lacks.
    const std::string table = contents_ + "/Resources/en.lproj/Localizable.strings";
    // Appends to the table by writing it back whole, so the titles already in it stay. The first
    // placeholder takes the ink and the second the unit: "%@ used (%@)" becomes "Blue used (ml)".
    WriteFile(table, ReadFile(table) + "\"IDS_CM023\" = \"%@ cost (%@)\";\n\"IDS_CM024\" = \"%@ used (%@)\";\n");
    // Decimal mark and separator are the reverse of the English ones, so an amount formatted with
    // built-in marks instead of the configured ones would not match the expected texts.
    fake_.Text("CC_GetDecimalpointMarkIF", ",");
    fake_.Text("CC_GetSeparatorIF", ".");
    fake_.Text("CC_GetPaperWidthIF", "mm");
    fake_.Text("CC_GetPaperLengthIF", "mm");
    fake_.Text("CC_GetAreaIF", "m2");
    fake_.Text("CC_GetDateIF", "YYYY/MM/DD");
    fake_.Text("CC_GetCurrencyIF", "EUR");
    // The result is dropped because the call is made for its effect: the configuration manager
    // exists before the facade is taken, and the fake core's answers are in place before both.
    CConfigManager::getInstance();
    facade_ = CMCostCalculateManager::sharedCostCalculateManager();
  }
  // The printer list of the main view, then the page.
  void BuildPage() {
    // The printer list comes first because the rows draw on it: a row shows the listed name
    // "Studio", not the "stored name" of the job record. A failed ASSERT here leaves only this
    // helper, so the calling test still runs on and may report further failures.
    ASSERT_EQ(facade_->updateWithLoadPrinterList(false, true, false, false, false), 0);
    int count = -1;
    // Start 0 and a page size of 500, far more than the jobs any test here adds, so each job of a
    // test is on the page and its row index is its position in the order of adding.
    ASSERT_EQ(facade_->createCacheOnFilterWithIndex(0, 500, &count), 0);
  }
  // The shared instance, only borrowed: no test deletes it.
  CMCostCalculateManager* facade_ = nullptr;
};

// ---- rows ---------------------------------------------------------------------------------------

TEST_F(FacadeJobCosts, RowHoldsEveryColumnUnderItsOwnKeyWithDetailsIndexPrinterAndExtraFields) {
  fake_.AddPrinter("PRN-1", "Studio");
  // The printer's own name for the media type key "plain", which is what the media column shows in
  // place of the key.
  fake_.AddCapsMediaName("PRN-1", "plain", "Plain paper");
  fake_.AddUnknown("vendor_x", "v1");
  // Two jobs with the same data, of which only the second gets details. Reading row 1 then fails
  // if details are looked up for the wrong job or for the first row.
  const tagCCJOBCOST_DATA_t first = Job(), second = Job();
  fake_.AddJob(&first);
  const int job = fake_.AddJob(&second);
  // The flag picks the list the detail goes to: false for ink costs, true for ink used.
  fake_.AddJobDetail(job, false, "InkCostDetail_C", "120");
  fake_.AddJobDetail(job, true, "job_used_ink_C", "300");
  BuildPage();

  const QVariantMap row = facade_->jobCostDataAtIndex(1);
  // Starts with the five keys that are not columns; the loop adds the 23 columns. Comparing the
  // complete sets of 28 catches a superfluous key as well as a missing one, which checks of single
  // values would not.
  std::set<std::string> expectedKeys = {"InkCostDetail_C", "job_used_ink_C", "index", "PrinterId", "vendor_x"};
  for (const auto& [key, text] : kColumnTexts) {
    expectedKeys.insert(key);
    EXPECT_EQ(row.value(key).toString().toStdString(), text) << key;
  }
  std::set<std::string> keys;
  for (const QString& key : row.keys()) keys.insert(key.toStdString());
  EXPECT_EQ(keys, expectedKeys);
  // Details are in thousandths like the main amounts and use the same marks: "120" becomes 0,120.
  EXPECT_EQ(row.value("InkCostDetail_C").toString(), "0,120");
  EXPECT_EQ(row.value("job_used_ink_C").toString(), "0,300");
  EXPECT_EQ(row.value("index").typeId(), QMetaType::Int);
  EXPECT_EQ(row.value("PrinterId").toString(), "PRN-1");
  EXPECT_EQ(row.value("vendor_x").toString(), "v1");
  // The record's detail lists go back to the core for every row read.
  EXPECT_EQ(fake_.CallsOf("ReleaseInkDetailInfoIF(").size(), 1u);
}

// A row's entries go in as columns, ink details, index and printer id, extra fields: an entry
// whose name an earlier one had replaces it, whatever order the dictionary keeps its keys in.
TEST_F(FacadeJobCosts, AnEntryNamedLikeAnEarlierOneReplacesIt) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.AddUnknown("Cost", "extra cost");
  const tagCCJOBCOST_DATA_t first = Job();
  const int job = fake_.AddJob(&first);
  // These names collide on purpose with entries of other steps. If the details went in before the
  // columns, job_name would read "poster" and not 0,007; if the index went in before the details,
  // it would read 0,300 and not 0.
  fake_.AddJobDetail(job, false, "job_name", "7");
  fake_.AddJobDetail(job, true, "index", "300");
  BuildPage();
  const QVariantMap row = facade_->jobCostDataAtIndex(0);
  const struct {
    const char* key;
    QVariant shown;
  } cases[] = {
      {"job_name", QString("0,007")},     // an ink cost detail over the column
      {"index", QVariant(0)},             // the job's index over an ink used detail
      {"Cost", QString("extra cost")},    // an extra field over the column
      {"job_owner", QString("maria")},    // a column no other entry names
  };
  // Compares the values as QVariant, since the index is a number while the other entries are
  // texts.
  for (const auto& c : cases) EXPECT_EQ(row.value(c.key), c.shown) << c.key;
}

// Rows read one after another each keep the detail and extra field names of their own job, also
// where the row before had others in the same place.
TEST_F(FacadeJobCosts, EachRowNamesItsOwnDetails) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.AddUnknown("vendor_x", "v1");
  const tagCCJOBCOST_DATA_t job = Job();
  const char* const inks[] = {"C", "M", "K"};
  // Each job has a differently named detail at the same place in its list, so a name kept from the
  // row read before would show up under the wrong ink.
  for (const char* ink : inks) {
    const int at = fake_.AddJob(&job);
    fake_.AddJobDetail(at, false, (std::string("InkCostDetail_") + ink).c_str(), "120");
  }
  // Gives the third job a second detail, so the lists also differ in length. Jobs count from 0 in
  // the order they were added, hence 2 for the one with ink K.
  fake_.AddJobDetail(2, false, "InkCostDetail_Y", "5");
  BuildPage();
  // The last read returns to row 0 after the row with two details, which shows whether anything of
  // the longer list stays behind.
  const struct {
    int row;
    std::set<std::string> details;
  } reads[] = {{0, {"InkCostDetail_C"}},
               {1, {"InkCostDetail_M"}},
               {2, {"InkCostDetail_K", "InkCostDetail_Y"}},
               {0, {"InkCostDetail_C"}}};
  for (const auto& read : reads) {
    std::set<std::string> details;
    const QVariantMap row = facade_->jobCostDataAtIndex(read.row);
    for (const QString& key : row.keys())
      if (key.startsWith("InkCostDetail_")) details.insert(key.toStdString());
    EXPECT_EQ(details, read.details) << read.row;
    EXPECT_EQ(row.value("vendor_x").toString(), "v1") << read.row;
  }
}

// The rows of a page name their media types from the capability names its build asked for once;
// the next build asks again and shows what changed since.
TEST_F(FacadeJobCosts, RowsUseTheCapabilityNamesOfTheirPageBuild) {
  fake_.AddPrinter("PRN-2", "Annex");
  const tagCCJOBCOST_DATA_t job = Job("PRN-2");
  // Five rows of one media type: if rows asked for the names themselves, the count checked after
  // reading them would have grown by five.
  for (int i = 0; i < 5; ++i) fake_.AddJob(&job);
  const struct Build {
    const char* listedName;  // the printer's name for "plain" listed before this build, or null
    const char* shown;
  } builds[] = {{nullptr, "Unknown media (plain)"}, {"Other plain", "Other plain"}};
  for (const Build& build : builds) {
    // Has to come before BuildPage, because a build takes the names as they are at that moment. In
    // the first round nothing is listed for "plain", so its rows show the key inside "Unknown
    // media (plain)".
    if (build.listedName) fake_.AddCapsMediaName("PRN-2", "plain", build.listedName);
    // Taken anew in each round, since the fake core's record runs on over both builds and only the
    // difference tells what this build asked.
    const size_t before = fake_.CallsOf("GetCapsMediaTypePaperNameListIF(").size();
    BuildPage();
    EXPECT_EQ(fake_.CallsOf("GetCapsMediaTypePaperNameListIF(").size(), before + 1);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(facade_->jobCostDataAtIndex(i).value("job_media_type_name").toString().toStdString(), build.shown) << i;
    EXPECT_EQ(fake_.CallsOf("GetCapsMediaTypePaperNameListIF(").size(), before + 1) << "asked for again by a row";
    // Both counts cover the whole test so far: every list of names received from the core has been
    // released by now, in the second round too.
    EXPECT_EQ(fake_.CallsOf("ReleaseCapsMediaTypePaperNameListIF(").size(),
              fake_.CallsOf("GetCapsMediaTypePaperNameListIF(").size());
  }
}

// Only a disclosure value of 0 shows the text. With 1 and 2 the key stays in the row and its value
// becomes "***"; for a job whose printer is not in the list the key itself is left out.
TEST_F(FacadeJobCosts, ExtraFieldsShowOnlyForAListedPrinterThatDisclosesThem) {
  const struct {
    const char* printerId;
    unsigned disclosure;
    bool listed;
    const char* shown;  // null: no key at all
  } cases[] = {
      {"PRN-OPEN", 0, true, "secret"},
      {"PRN-CLOSED", 1, true, "***"},
      {"PRN-SILENT", 2, true, "***"},
      {"PRN-GONE", 0, false, nullptr},
  };
  // Added once and without a job, so the same field is offered for each of the four rows, and only
  // the printer decides what becomes of it.
  fake_.AddUnknown("vendor_x", "secret");
  for (const auto& c : cases) {
    if (c.listed) fake_.AddPrinter(c.printerId, c.printerId, c.disclosure);
    const tagCCJOBCOST_DATA_t job = Job(c.printerId);
    // The job of the unlisted printer goes in as well: it keeps its row on the page and loses only
    // the extra fields.
    fake_.AddJob(&job);
  }
  BuildPage();
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const QVariantMap row = facade_->jobCostDataAtIndex(i);
    if (cases[i].shown) {
      EXPECT_EQ(row.value("vendor_x").toString().toStdString(), cases[i].shown) << cases[i].printerId;
    } else {
      EXPECT_FALSE(row.contains("vendor_x")) << cases[i].printerId;
    }
  }
}

// A row asks the core for its number marks once, whatever number of amounts it formats, and each
// row asks again: marks changed between two rows of one page show in the second.
TEST_F(FacadeJobCosts, EachRowFormatsItsAmountsWithTheMarksSetWhenItIsRead) {
  fake_.AddPrinter("PRN-1", "Studio");
  const tagCCJOBCOST_DATA_t job = Job();
  for (int i = 0; i < 3; ++i) {
    const int at = fake_.AddJob(&job);
    fake_.AddJobDetail(at, false, "InkCostDetail_C", "120");
    fake_.AddJobDetail(at, true, "job_used_ink_C", "300");
  }
  BuildPage();
  // "sp" stands for a space and "non" for no separator at all. The same stored 1234567 thus reads
  // 1.234,567, then 1 234.567, then 1234.567.
  const struct {
    const char* mark;
    const char* separator;
    const char* cost;
    const char* inkDetail;
  } rows[] = {
      {",", ".", "1.234,567", "0,120"},
      {".", "sp", "1 234.567", "0.120"},
      {".", "non", "1234.567", "0.120"},
  };
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
    fake_.Text("CC_GetDecimalpointMarkIF", rows[i].mark);
    fake_.Text("CC_GetSeparatorIF", rows[i].separator);
    // Counted after the marks are set and just before the row is read. The row formats several
    // amounts, among them four costs and two ink details, yet each count may rise by one only.
    const size_t marks = fake_.CallsOf("CC_GetDecimalpointMarkIF(").size();
    const size_t separators = fake_.CallsOf("CC_GetSeparatorIF(").size();
    const QVariantMap row = facade_->jobCostDataAtIndex(i);
    EXPECT_EQ(row.value("Cost").toString().toStdString(), rows[i].cost) << i;
    EXPECT_EQ(row.value("InkCostDetail_C").toString().toStdString(), rows[i].inkDetail) << i;
    EXPECT_EQ(fake_.CallsOf("CC_GetDecimalpointMarkIF(").size(), marks + 1) << i;
    EXPECT_EQ(fake_.CallsOf("CC_GetSeparatorIF(").size(), separators + 1) << i;
  }
}

// Each cost picks its own text. The paper cost reads "Overflow" although its fixed flag is 0, so
// overflow goes before a missing price there. For the total it is the other way round: one
// unpriced part is enough for "***", even with another part overflowed.
TEST_F(FacadeJobCosts, UnpricedInkMasksTheTotalEvenWhenThePaperCostOverflowed) {
  fake_.AddPrinter("PRN-1", "Studio");
  tagCCJOBCOST_DATA_t job = Job();
  job.inkCostFixed = 0;
  job.paperCostFixed = 0;
  job.paperCostOverflowed = 1;
  fake_.AddJob(&job);
  BuildPage();
  const QVariantMap row = facade_->jobCostDataAtIndex(0);
  EXPECT_EQ(row.value("Cost").toString(), "***");
  EXPECT_EQ(row.value("PaperCost").toString(), "Overflow");
  EXPECT_EQ(row.value("InkCostTotal").toString(), "***");
}

// The page has a single row, so index 7 has no record. The row still comes with all its column
// keys, which lets a caller read any column without checking the index first.
TEST_F(FacadeJobCosts, AnIndexOutsideThePageGivesEmptyTextsAndMaskedCosts) {
  fake_.AddPrinter("PRN-1", "Studio");
  fake_.AddUnknown("vendor_x", "v1");
  const tagCCJOBCOST_DATA_t job = Job();
  fake_.AddJob(&job);
  BuildPage();
  const QVariantMap row = facade_->jobCostDataAtIndex(7);
  for (const auto& [key, text] : kColumnTexts) {
    // Checked before the values because a QVariantMap gives an empty value for a key it lacks; a
    // missing column would otherwise pass as an empty text.
    ASSERT_TRUE(row.contains(key)) << key;
    // Compares the characters, not the pointers: the keys stand in two separate arrays, and equal
    // literals need not share an address.
    const bool cost = std::find_if(std::begin(kCostKeys), std::end(kCostKeys),
                                   [&](const char* k) { return std::strcmp(k, key) == 0; }) != std::end(kCostKeys);
    if (cost) {
      EXPECT_EQ(row.value(key).toString(), "***") << key;
    }
  }
  // The width is among them because it has a fallback: without a record it reads empty, neither
  // "0" nor the width of some paper size.
  for (const char* key : {"PrinterName", "job_name", "job_owner", "job_used_size_width", "job_data_size_name"})
    EXPECT_EQ(row.value(key).toString(), "") << key;
  EXPECT_EQ(row.value("PrinterId").toString(), "");
  // Without a printer id there is no listed printer to disclose the fields, so the key is absent
  // just as for a printer that is gone.
  EXPECT_FALSE(row.contains("vendor_x"));
}

// ---- columns ------------------------------------------------------------------------------------

TEST_F(FacadeJobCosts, MissingHeadersAndVisibleStatesReadAsEmptyAndHidden) {
  fake_.AddColumn("Cost", true, 70);
  CConfigManager::getInstance()->SetDefaultSetting(false);
  ASSERT_TRUE(facade_->collectJobCostListHeader());
  ASSERT_GT(facade_->jobCostHeaderCount(), 0);
  const CMJobCostListHeaderData first = facade_->jobCostListHeaderDataAtIndex(0);
  // The caption carries the configured currency, which the fixture set to EUR.
  EXPECT_EQ(first.caption(), "Cost (EUR)");
  EXPECT_EQ(first.width(), 70);
  EXPECT_TRUE(facade_->jobCostListVisibleStateAtIndex(0));

  // Three past the end. The answer is a blank header, zero in its numbers and empty in its
  // caption, so callers need no range check of their own.
  const CMJobCostListHeaderData missing = facade_->jobCostListHeaderDataAtIndex(facade_->jobCostHeaderCount() + 3);
  EXPECT_EQ(missing.listID(), 0);
  EXPECT_EQ(missing.width(), 0);
  EXPECT_EQ(missing.caption(), "");
  EXPECT_EQ(missing.itemID(), 0);

  // The order of these three calls matters. Asking for the number of states leaves index 400
  // untouched, but asking for the state itself answers false and also creates an entry, after
  // which the number is 1.
  EXPECT_EQ(facade_->jobCostListVisibleStateCountAtIndex(400), 0);
  EXPECT_FALSE(facade_->jobCostListVisibleStateAtIndex(400));
  EXPECT_EQ(facade_->jobCostListVisibleStateCountAtIndex(400), 1);
}

TEST_F(FacadeJobCosts, ExtraFieldItemsTakeAWholeWidthAndAreAddedOnce) {
  CConfigManager::getInstance()->SetDefaultSetting(false);
  // Counted after the default settings are made, so that columns stored by them do not count as
  // added by the two calls below.
  const size_t before = fake_.CallsOf("CC_SetJobCostIF(").size();
  // A width of 100.9 is stored as 100: the fraction is cut, not rounded. The second call differs
  // in visibility and width but has the same name, so it stores nothing and the first entry stays
  // as it was.
  facade_->insertViewItemListWithJobName("job_color", false, 100.9);
  facade_->insertViewItemListWithJobName("job_color", true, 50);
  const auto stored = fake_.CallsOf("CC_SetJobCostIF(");
  ASSERT_EQ(stored.size(), before + 1);
  EXPECT_THAT(stored.back(), HasSubstr(",0,job_color,100)"));
}

// The prefix is taken off, the rest is looked up as an ink, and the unit is added: job_used_ink_B
// leaves B, which gives "Blue used (ml)". Cost titles end in the currency instead. A null name
// gives an empty title and a log record.
TEST_F(FacadeJobCosts, InkColumnTitlesNameTheInkOrKeepAnUnknownKey) {
  const struct {
    bool cost;
    QString name;
    const char* title;
  } cases[] = {
      {false, "job_used_ink_B", "Blue used (ml)"},
      {false, "job_used_ink_Zq", "Zq used (ml)"},  // not in the ink table: the key itself
      {true, "InkCostDetail_MBK", "Matte Black cost (EUR)"},
      {true, "InkCost", "InkCost cost (EUR)"},  // shorter than the prefix: taken whole
      {false, QString(), ""},
      {true, QString(), ""},
  };
  for (const auto& c : cases) {
    const QString title = c.cost ? facade_->inkCostDetailHeaderName(c.name) : facade_->inkUsedDetailHeaderName(c.name);
    EXPECT_EQ(title.toStdString(), c.title) << c.name.toStdString();
  }
  // The null names are the last two cases, so the newest record comes from one of them.
  EXPECT_EQ(log_.Records().back().message, "invalid parameter.");
  EXPECT_EQ(log_.Records().back().code, 8u);
}

TEST_F(FacadeJobCosts, InkFieldListsComeInTheCoresOrder) {
  // Y is added before C, so a list that had been sorted on the way would come out reversed and
  // fail.
  FakeControl<void (*)(const char*)>("FakeAddInkCostName")("InkCostDetail_Y");
  FakeControl<void (*)(const char*)>("FakeAddInkCostName")("InkCostDetail_C");
  fake_.AddInkUsedName("job_used_ink_Y");
  fake_.AddInkUsedName("job_used_ink_C");
  EXPECT_EQ(facade_->inkCostHeader(), (QStringList{"InkCostDetail_Y", "InkCostDetail_C"}));
  EXPECT_EQ(facade_->inkUsedHeader(), (QStringList{"job_used_ink_Y", "job_used_ink_C"}));
}

// A call without a sort reaches the core as column NONE with direction 1. The core's result comes
// back unchanged, 5005 as well as 0, and the failing build is recorded like the others, which
// makes three.
TEST_F(FacadeJobCosts, CacheCallsPassTheirStartPageAndSortOn) {
  int count = -1;
  EXPECT_EQ(facade_->createCacheOnFilterWithIndex(1000, 500, &count), 0);
  EXPECT_EQ(facade_->createCacheOnFilterWithIndex(0, 2500, &count, "job_name", -1), 0);
  fake_.Answer("CreateCacheIF", 5005);
  EXPECT_EQ(facade_->createCacheOnFilterWithIndex(0, 500, &count), 5005);
  const auto builds = fake_.CallsOf("CreateCacheIF(");
  ASSERT_EQ(builds.size(), 3u);
  EXPECT_EQ(builds[0], "CreateCacheIF(1000,500,0,NONE,1)");
  EXPECT_EQ(builds[1], "CreateCacheIF(0,2500,0,job_name,-1)");
}

// ---- export of selected rows --------------------------------------------------------------------

class FacadeExport : public FacadeJobCosts {
 protected:
  void SetUp() override {
    FacadeJobCosts::SetUp();
    fake_.AddPrinter("PRN-1", "Studio");
    for (int i = 0; i < 10; ++i) {
      tagCCJOBCOST_DATA_t job = Job();
      // Row 5 has a size without a display name, row 9 is Letter and the other eight are A4, so
      // the exported names tell which rows were taken and in which order.
      Set(job.dataSizeName, i == 5 ? "custom_900x900" : i == 9 ? "na_letter_8.5x11in" : "iso_a4_210x297mm");
      fake_.AddJob(&job);
    }
    BuildPage();
    path_ = MakeDir("export") + "/jobs.csv";
  }
  // Only the directory is made during set-up. The file itself appears when an export writes it,
  // which is why one test can check that it is still absent.
  std::string path_;
};

TEST_F(FacadeExport, SelectedRowsGoInAscendingOrderWithTheirPaperSizeNames) {
  // The selection is given as 5, 2, 9 and reaches the core as 2, 5, 9. The paper names follow the
  // sorted order, one for each row, and the size without a display name is passed as its own key.
  EXPECT_TRUE(facade_->exportJobCostInformaion(QString::fromStdString(path_), {5, 2, 9}));
  const auto exports = fake_.CallsOf("ReqJobCostExportOnMainWindowIF(");
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_THAT(exports[0], HasSubstr("(" + path_ + ",[2,5,9],[A4,custom_900x900,Letter],4/4/10,caps,"));
  // The export gets the same wording the table uses for unknown media, masked costs and overflow,
  // so file and window agree.
  EXPECT_THAT(exports[0], HasSubstr(",Unknown media (%s),***,Overflow,papers=135,header=48:"));
  EXPECT_TRUE(std::filesystem::exists(path_));
  // The lists handed over are given back.
  EXPECT_EQ(fake_.CallsOf("ReleaseCapsMediaTypePaperNameListIF(").size(),
            fake_.CallsOf("GetCapsMediaTypePaperNameListIF(").size());
}

TEST_F(FacadeExport, AnEmptySelectionOrACoreFailureGivesNo) {
  // An empty selection is refused before anything is asked of the core: no export call, no parsing
  // of cost data and no file.
  EXPECT_FALSE(facade_->exportJobCostInformaion(QString::fromStdString(path_), {}));
  EXPECT_TRUE(fake_.CallsOf("ReqJobCostExportOnMainWindowIF(").empty());
  EXPECT_TRUE(fake_.CallsOf("ParseCostDataIF(").empty());
  EXPECT_FALSE(std::filesystem::exists(path_));

  // Any script of the export answer must precede the call it is for. The single recorded call
  // afterwards shows that this refusal came from the core and not from the check for an empty
  // selection, which left no call behind.
  FakeControl<void (*)(int)>("FakeSetExportAnswer")(5);
  EXPECT_FALSE(facade_->exportJobCostInformaion(QString::fromStdString(path_), {0}));
  EXPECT_EQ(fake_.CallsOf("ReqJobCostExportOnMainWindowIF(").size(), 1u);
}

// ---- lists --------------------------------------------------------------------------------------

TEST_F(FacadeJobCosts, EachListReadsEmptyBeforeItsCollectAndUsesItsOwnKeys) {
  EXPECT_TRUE(facade_->printerUsedInfos().isEmpty());
  EXPECT_TRUE(facade_->costConfList().isEmpty());
  EXPECT_TRUE(facade_->printerInfoConfDataList().isEmpty());

  fake_.AddPrinter("aa:bb", "First");
  // The acquisition errors take their printer names from this list, so it is loaded before they
  // are collected.
  ASSERT_EQ(facade_->updateWithLoadPrinterList(false, true, false, false, false), 0);
  fake_.AddUsedRow(0, "B", "12", 0);
  fake_.ScriptUnitCosts(0);
  tagPRINTER_INK_t ink{};
  std::strcpy(ink.color, "B");
  // In thousandths like the other amounts: 123456 is expected as "123,456".
  ink.cost = 123456;
  ink.fix = true;
  fake_.AddCostInk(&ink);
  // The id is in upper case while the printer was added as "aa:bb". The entry must still be found
  // and named "First", so ids are matched without regard to case.
  fake_.AddFetchError("AA:BB", "2024/01/02 10:00:00", "9");
  fake_.AddFetchError("ee:ff", "2024/01/03 10:00:00", "1");  // no longer registered

  EXPECT_EQ(facade_->collectPrinterUsedList("aa:bb", "192.0.2.10", "NET", 7, 2), 1);
  EXPECT_TRUE(facade_->collectCostConfList("aa:bb"));
  EXPECT_TRUE(facade_->collectPrinterInfoConfDataList());

  // The id key is spelled listID in the consumption list and ListId in the other two. The key sets
  // are compared exactly, so a list built with another one's keys fails.
  const struct {
    const char* list;
    QVariantList rows;
    std::set<std::string> keys;
    const char* idKey;
    const char* textKey;
    const char* text;
  } cases[] = {
      {"consumption", facade_->printerUsedInfos(), {"listID", "item", "value"}, "listID", "item", "Sheets"},
      {"configured costs",
       facade_->costConfList(),
       {"ListId", "item", "value", "cost", "AddUp"},
       "ListId",
       "cost",
       "123,456"},
      {"acquisition errors",
       facade_->printerInfoConfDataList(),
       {"ListId", "PrinterName", "HappenDateTime", "Detail"},
       "ListId",
       "PrinterName",
       "First"},
  };
  for (const auto& c : cases) {
    // Must hold before first() is called, which is not allowed on an empty list.
    ASSERT_FALSE(c.rows.isEmpty()) << c.list;
    const QVariantMap first = c.rows.first().toMap();
    std::set<std::string> keys;
    for (const QString& key : first.keys()) keys.insert(key.toStdString());
    EXPECT_EQ(keys, c.keys) << c.list;
    EXPECT_EQ(first.value(c.textKey).toString().toStdString(), c.text) << c.list;
    for (int i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(c.rows[i].toMap().value(c.idKey).toInt(), i) << c.list;
  }
  // Two errors went in. The one of the printer that is not in the list is left out, not shown
  // without a name.
  EXPECT_EQ(facade_->printerInfoConfDataList().size(), 1);
}

// ---- extra job-log fields -----------------------------------------------------------------------

TEST_F(FacadeJobCosts, ExtraFieldNamesComeOnceInByteOrder) {
  auto add = FakeControl<void (*)(const char*)>("FakeAddUnknownFieldName");
  // Byte order puts capitals before the underscore and the underscore before small letters: B, C,
  // _x, a. A sort that ignored case would put a first. The second "a" is dropped.
  for (const char* name : {"a", "B", "a", "C", "_x"}) add(name);
  EXPECT_EQ(facade_->unKnownFindList(), (QStringList{"B", "C", "_x", "a"}));
}

TEST_F(FacadeJobCosts, AJobsExtraValuesComeInByteOrderAndNoneIsLogged) {
  // Read before any field is added. Finding none is a normal result, so it is logged as
  // information and not as an error.
  const QVariantList none = facade_->unknownDataAtIndex(3);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(log_.Records().back().message, "Unknown Data is 0 Count.");
  EXPECT_EQ(log_.Records().back().level, 'i');

  fake_.AddUnknown("z", "1");
  fake_.AddUnknown("B", "2");
  fake_.AddUnknown("z", "later");  // the first value of a name wins
  const QVariantList fields = facade_->unknownDataAtIndex(3);
  ASSERT_EQ(fields.size(), 2);
  // Each field is a map of its own with one entry, so the order is that of the list: B before z,
  // although z was added first.
  EXPECT_EQ(fields[0].toMap(), (QVariantMap{{"B", "2"}}));
  EXPECT_EQ(fields[1].toMap(), (QVariantMap{{"z", "1"}}));
  // Both reads count, the empty one too: the facade passes its index on and asks the core every
  // time.
  EXPECT_EQ(fake_.CallsOf("GetUnKnownDataMapIF(3)").size(), 2u);

  // Set through the facade and read from the manager, which shows that the value is kept there.
  facade_->updateUnknownDataSize(4);
  EXPECT_EQ(CCostCalculateManager::getInstance()->GetUnknownDataSize(), 4);
}

// ---- without a core -----------------------------------------------------------------------------

TEST(FacadeJobCostsWithoutCore, RowsKeepEveryColumnKeyAndTheListsAreEmpty) {
  MakeAppTree("nocore", "");
  LogRecorder log;
  CConfigManager::getInstance();
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  int count = 0;
  // With no core to build a page the result is -1, which is not one of the core's own answers
  // tested above.
  EXPECT_EQ(facade->createCacheOnFilterWithIndex(0, 500, &count), -1);
  const QVariantMap row = facade->jobCostDataAtIndex(0);
  for (const auto& [key, text] : kColumnTexts) {
    ASSERT_TRUE(row.contains(key)) << key;
    // The cost columns are empty here as well. That differs from an index outside the page of a
    // working core, where they read "***".
    EXPECT_EQ(row.value(key).toString(), "") << key;
  }
  EXPECT_TRUE(facade->inkCostHeader().isEmpty());
  EXPECT_TRUE(facade->unKnownFindList().isEmpty());
  EXPECT_TRUE(facade->unknownDataAtIndex(0).isEmpty());
  EXPECT_FALSE(facade->exportJobCostInformaion("/tmp/never.csv", {1}));
  EXPECT_FALSE(facade->collectCostConfList("aa:bb"));
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
