// The main window's CSV export of selected job-cost rows: column keys and titles, every value with
// its units and cost texts, the masking of fields the engine does not interpret, and the exports
// that must fail rather than write an incomplete file.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "CostCalcPrinter.h"
#include "CostCsvTestTree.h"
#include "LogRecorder.h"
#include "PrinterTestTree.h"

namespace zarvet::test {
namespace {

using JobCostCsv = CsvMakerTestOn<RecordingCoreTree>;

// The core's log goes to the recording logger.
class RecordingPrinterTree : public PrinterTree {
 protected:
  RecordingPrinterTree() : PrinterTree({}, UsagePlugIn::kReal, TreeLogger::kRecording) {}
};

// Three printers with one job each, rows 0 to 2 of the page in the order P, Q, R. P has a book
// that fits its job, Q an empty book, and R a book with an extreme paper price. The tests depend
// on this order of rows.
class JobCostCsvOfPrinters : public CsvMakerTestOn<RecordingPrinterTree> {
 protected:
  void SetUp() override {
    CsvMakerTestOn<RecordingPrinterTree>::SetUp();
    // Times in the exported rows would otherwise depend on the zone of the machine, and tzset
    // makes the C library take up the new value.
    setenv("TZ", "UTC0", 1);
    tzset();
    // P discloses the fields the engine does not interpret, Q does not, R never reported.
    for (auto [id, disclosure] : {std::pair{"P", 0u}, std::pair{"Q", 1u}, std::pair{"R", 2u}}) {
      ASSERT_EQ(Add(id, id), 0);
      // Of the three values, only 0 lets the vendor field through; both 1 and 2 lead to the mask
      // text.
      GetCostCalcPrinterInstance()->ManagedPrinter(id)->SetDefaultFieldDisclosure(disclosure);
    }
    PushBook(BookBuilder().Paper("A4", "plain", 10000, 10000, 1, 1).Ink("C", 1, 12345).Ink("M", 1, 1000), "P",
             "Plotter \"East\"");
    PushBook(BookBuilder(), "Q", "Plotter West");
    // The paper named huge has the largest signed 64-bit price, the upper end for the paper cost
    // of job c, which uses this paper.
    PushBook(BookBuilder().Paper("A4", "huge", 10000, 10000, 1, INT64_MAX).Ink("C", 1, 1).Ink("M", 1, 1), "R",
             "Plotter North");
    Job a;
    // Once the stored quoting is undone, the name is Poster, "A0". Its comma and its quotes need
    // quoting again in the export.
    a.name = "\"Poster, \"\"A0\"\"\"";  // a quoted CSV value of the stored line
    a.area = "1";
    a.bin = "tray_1";
    a.inkC = "1000";
    a.vendor = "v1";
    AddJob("P", a);
    Job b;
    b.name = "Flyer";
    // Q's book has no papers at all, so this media type has no price there.
    b.media = "photo";
    b.bin = "cassette";
    b.owner = "bob";
    b.vendor = "v2";
    AddJob("Q", b);
    Job c;
    c.name = "Banner";
    c.media = "huge";
    c.start = "1700000000";
    // The end lies 90061 seconds after the start, which is one day, one hour, one minute and one
    // second, so the job runs past the length of a day.
    c.end = "1700090061";
    c.vendor = "v3";
    AddJob("R", c);
    ASSERT_EQ(BuildPage(), 3);
    // The keys in the header are Cost and PrinterName, so these titles differ from them in case.
    // JOB_NAME offers a second title for a key that already has one.
    tables_.Title("cost", "Total").Title("PRINTERNAME", "Printer").Title("job_name", "Job").Title("JOB_NAME", "Twice");
    tables_.Title("InkCostDetail_C", "Cyan cost");
  }
  // Heights in millimetres, widths in centimetres, areas in square feet.
  int ExportThreeJobs(const std::string& path) {
    // Index 7 lies past the three rows of the page. The size texts belong to the indexes by
    // position, so "gone" goes with index 7 and the null after it with row 2.
    return tables_.ExportPage(path, {0, 1, 7, 2}, {"A4 (210 x 297 mm)", nullptr, "gone", nullptr},
                              tables_.Header(3, 1, 2));
  }

  // The paper names are kept per printer: P names its paper, R has an entry with an empty name,
  // and Q has no entry.
  CsvTables tables_{{{"P", {{"plain", "Plain Paper"}}}, {"R", {{"huge", ""}}}}};
};

TEST_F(JobCostCsvOfPrinters, PageExportMatchesItsGoldenFileInTheCAndAGermanLocale) {
  const std::string folder = MakeDir("csv");
  ASSERT_EQ(ExportThreeJobs(folder + "/c.csv"), 0);
  ExpectMatchesGolden("jobcost-page.csv", ReadFile(folder + "/c.csv"));

  setenv("LC_ALL", "de_DE.UTF-8", 1);
  // An empty locale name makes setlocale follow the environment, hence the LC_ALL set just before.
  const char* locale = std::setlocale(LC_ALL, "");
  // The decimal comma is checked as well, since comparing the files proves nothing unless the
  // locale really changes how numbers are written.
  const bool german = locale && std::string(std::localeconv()->decimal_point) == ",";
  if (german) {
    EXPECT_EQ(ExportThreeJobs(folder + "/de.csv"), 0);
    EXPECT_EQ(ReadFile(folder + "/de.csv"), ReadFile(folder + "/c.csv"));
  }
  // The locale belongs to the whole process and must be put back before GTEST_SKIP, which leaves
  // the function.
  std::setlocale(LC_ALL, "C");
  unsetenv("LC_ALL");
  if (!german) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
}

TEST_F(JobCostCsvOfPrinters, UnknownFieldsShowOnlyForAPrinterThatDisclosesThem) {
  CJobCostMaker::FieldIndexMap columns;
  std::vector<std::string> keys;
  JobCostCsvContext context;
  context.missingPaperNameFormat = "%s";
  context.maskText = "***";
  context.overflowText = "!";
  // One value for each row of the page: P shows its vendor text, while Q and R give the mask.
  const char* expected[] = {"v1", "***", "***"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(CJobCostMaker::GetFieldValueFromJobCostData("vendor_x", maker_->GetJobCostDataAt(i), nullptr, context),
              expected[i])
        << i;
}

TEST_F(JobCostCsvOfPrinters, JobOfAPrinterRemovedSinceIsWrittenMaskedAndBlocksNoOtherRow) {
  // The application pushes books only for the registered printers before it builds a page.
  ASSERT_EQ(DeletePrinterIF("Q"), 0);
  ClearPrinterCacheIF();
  // Only P gets a book again after the clear. The cases below select rows 0 and 1, which are the
  // jobs of P and of the deleted Q.
  PushBook(BookBuilder().Paper("A4", "plain", 10000, 10000, 1, 1).Ink("C", 1, 12345).Ink("M", 1, 1000), "P",
           "Plotter \"East\"");
  ASSERT_EQ(BuildPage(), 3);
  const std::string folder = MakeDir("csv");
  auto lines = [&](const std::vector<int>& indexes, int* result) {
    const std::string path = folder + "/x.csv";
    // The same path serves each export, so a failed one could otherwise be taken for a success by
    // reading the file of the one before.
    std::remove(path.c_str());
    *result = tables_.ExportPage(path, indexes, std::vector<const char*>(indexes.size(), nullptr), tables_.Header());
    std::vector<std::string> out;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  int result = -1;
  const std::vector<std::string> listed = lines({0}, &result);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(listed.size(), 2u);
  // P's row exported alone is the reference: the cases expect the same text when the masked row
  // stands before or after it.
  const std::string& header = listed[0];
  const std::string& row = listed[1];
  // Nothing of the job is known without its book: no time either, not the start of 1970.
  const std::string masked =
      "\"***\",\"\",\"\",\"Unknown paper ()\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
      "\"***\",\"***\",\"***\",\"***\",\"***\",\"***\"";
  struct Case {
    std::vector<int> indexes;
    std::vector<std::string> rows;
  } cases[] = {
      {{0, 1}, {row, masked}},
      {{1, 0}, {masked, row}},
      {{1}, {masked}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.indexes));
    // A new recorder for each case ties the message to that case's export; row 1 is part of all
    // three, so the message is due each time.
    LogRecorder logs;
    std::vector<std::string> expected{header};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(lines(c.indexes, &result), expected);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(logs.Contains("no price book")) << "the job that could not be priced is logged";
  }
}

TEST_F(JobCostCsv, MissingPaperNameFormatReadsOnlyItsTextAndPercentSigns) {
  // The book is empty and no paper names are handed over below, so the name of the paper has to
  // come from the format.
  BookBuilder().Push(*maker_, "P");
  Job job;
  job.media = "%s%n";  // a media type the printer reported, never a format
  AddJob("P", job);
  ASSERT_EQ(BuildPage(), 1);
  struct Case {
    // Only %s and %% are replaced; %d, %n and a lone % stay as they are. The inserted text is not
    // read again, so "%s%s" gives "%s%n%s%n", with the signs of the media type untouched.
    const char* format;
    const char* expected;
  } cases[] = {
      {"Unknown paper (%s)", "Unknown paper (%s%n)"},
      {"%s %d %n", "%s%n %d %n"},
      {"%%", "%"},
      {"100%% %s", "100% %s%n"},
      {"%s%s", "%s%n%s%n"},
      {"%", "%"},
      {"", ""},
  };
  for (const Case& c : cases) {
    JobCostCsvContext context;
    context.missingPaperNameFormat = c.format;
    context.maskText = "***";
    context.overflowText = "!";
    EXPECT_EQ(CJobCostMaker::GetFieldValueFromJobCostData("job_media_type_name", maker_->GetJobCostDataAt(0), nullptr,
                                                          context),
              c.expected)
        << c.format;
  }
}

TEST(JobCostCsvValues, CostsLengthsAndAreasAreWrittenInTheirUnits) {
  struct Case {
    // Length and area conversions share this signature, so one table serves both.
    std::string (*convert)(const std::string&, unsigned);
    // The length 2000000 stands for 2 m: unit 1 gives 200 cm, 3 gives 2000 mm, 4 gives 6.562 ft
    // and 5 gives 78.740 in. Unit 6 returns the input as it is, as unit 3 does for areas. The area
    // 12345 is 1.2345 square metres and comes out as 1.234, and in square feet as 13.288. An empty
    // input stays empty.
    const char* input;
    unsigned unit;
    const char* text;
  } cases[] = {
      {CJobCostMaker::convertLengthUnit, "2000000", 1, "200.000"},
      {CJobCostMaker::convertLengthUnit, "2000000", 2, "2.000"},
      {CJobCostMaker::convertLengthUnit, "2000000", 3, "2000.000"},
      {CJobCostMaker::convertLengthUnit, "2000000", 4, "6.562"},
      {CJobCostMaker::convertLengthUnit, "2000000", 5, "78.740"},
      {CJobCostMaker::convertLengthUnit, "2000000", 6, "2000000"},
      {CJobCostMaker::convertLengthUnit, "", 1, ""},
      {CJobCostMaker::convertAreaUnit, "12345", 1, "1.234"},
      {CJobCostMaker::convertAreaUnit, "12345", 2, "13.288"},
      {CJobCostMaker::convertAreaUnit, "12345", 3, "12345"},
      {CJobCostMaker::convertAreaUnit, "", 2, ""},
  };
  // The same texts whatever the process locale (a German one writes decimal commas).
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    // A locale that is not installed is passed over, so on such a machine the table runs in the C
    // locale alone.
    if (!std::setlocale(LC_ALL, locale)) continue;
    for (const Case& c : cases)
      EXPECT_EQ(c.convert(c.input, c.unit), c.text) << c.input << " unit " << c.unit << " in " << locale;
  }
  // Put back for the tests that run later in the same process.
  std::setlocale(LC_ALL, "C");
  // Costs are held in thousandths, so 12345 becomes 12.345 and 1 keeps its leading zeros. An empty
  // cost stays empty and does not turn into 0.000.
  for (auto [thousandths, text] : {std::pair{"0", "0.000"}, {"1", "0.001"}, {"12345", "12.345"}, {"", ""}})
    EXPECT_EQ(CJobCostMaker::convertCostUnit(thousandths), text);
  EXPECT_EQ(CJobCostMaker::convertInkUnit("1500"), "1.500");
  // The first flag decides whether there is a cost to show at all, the second whether it
  // overflowed.
  EXPECT_EQ(CJobCostMaker::GetCostCsvStringFrom(CCost(5, false, false), "mask", "over"), "mask");
  EXPECT_EQ(CJobCostMaker::GetCostCsvStringFrom(CCost(5, true, true), "mask", "over"), "over");
  // A null text gives an empty cell even here, where the cost would need neither the mask nor the
  // overflow text.
  EXPECT_EQ(CJobCostMaker::GetCostCsvStringFrom(CCost(5, true, false), nullptr, "over"), "");
}

TEST_F(JobCostCsv, FieldSetWithoutInkFieldsHasNoInkDetailColumns) {
  Fake().fieldSets[1] = {{"job_name", "string", ""}, {"job_owner", "string", ""}};
  // The record starts with a pointer that is not null and a count of 5, so the checks below fail
  // if the call returns success without filling in both members. The pointer is no heap block and
  // must not be freed.
  tagJOBCOST_RECORD_t inkCosts{reinterpret_cast<tagJOBCOST_ELEMENT_t*>(&inkCosts), 5};
  EXPECT_EQ(GetMergedInkCostFieldsIF(&inkCosts), 0);
  EXPECT_EQ(inkCosts.count, 0u);
  EXPECT_EQ(inkCosts.elements, nullptr);
  tagJOBCOST_RECORD_t header{};
  maker_->createCsvHeader(CsvTables().Header(), header);
  std::vector<std::string> keys;
  for (uint32_t i = 0; i < header.count; ++i) keys.push_back(header.elements[i].key);
  // The fields of the database stand between the two leading columns and the cost columns. With no
  // ink fields, no InkCostDetail column follows.
  EXPECT_EQ(keys, (std::vector<std::string>{"Cost", "PrinterName", "job_name", "job_owner", "PaperCost",
                                            "InkCostTotal", "InkCostTotalEtc"}));
  ReleaseJobCostRecordIF(&header);
  // Releasing also clears the pointer, so the record does not keep an address that is no longer
  // valid.
  EXPECT_EQ(header.elements, nullptr);
}

TEST_F(JobCostCsv, MergedInkColumnsComeInFieldOrderWithTheirKeysAsTitles) {
  tagJOBCOST_RECORD_t used{}, costs{};
  ASSERT_EQ(GetMergedInkUsedFieldsIF(&used), 0);
  ASSERT_EQ(GetMergedInkCostFieldsIF(&costs), 0);
  ASSERT_EQ(used.count, 2u);
  ASSERT_EQ(costs.count, 2u);
  EXPECT_STREQ(used.elements[1].key, "job_used_ink_M");
  EXPECT_STREQ(used.elements[1].value, "job_used_ink_M");
  EXPECT_STREQ(costs.elements[0].key, "InkCostDetail_C");
  ReleaseJobCostRecordIF(&used);
  ReleaseJobCostRecordIF(&costs);
  // Without a record to fill there is nowhere to put the list, and the call answers with an error.
  EXPECT_EQ(GetMergedInkUsedFieldsIF(nullptr), -1);
}

// The ink total shares the ink prefix but is no colour: it gets no ink-cost column, so a job whose
// every ink and paper is priced is written without a mask, whatever the total's place.
TEST_F(JobCostCsv, InkTotalIsNoInkColourSoAPricedJobShowsNoMask) {
  const FakeField total{"job_used_ink_total", "uint", ""}, cyan{"job_used_ink_C", "uint", ""},
      magenta{"job_used_ink_M", "uint", ""};
  struct Case {
    const char* what;
    std::vector<FakeField> inks;
    // The amounts follow the order of inks, so where the total comes first its amount does too:
    // 1000 for the total, then 1000 for cyan.
    const char* amounts;
    std::vector<std::string> colours;
  } cases[] = {
      {"colours only", {cyan, magenta}, "1000,2000", {"C", "M"}},
      {"total after the colours", {cyan, magenta, total}, "1000,2000,3000", {"C", "M"}},
      {"total before the colours", {total, cyan}, "1000,1000", {"C"}},
      {"total alone", {total}, "500", {}},
  };
  // The colours of the keys that begin with `prefix`.
  const auto colours = [](const tagJOBCOST_RECORD_t& record, const std::string& prefix) {
    std::vector<std::string> found;
    for (uint32_t i = 0; i < record.count; ++i) {
      const std::string key = record.elements[i].key;
      // The total is left out here because it may well stand as a column in the header. The lists
      // of inks must not hold it, which the counts below check.
      if (key.rfind(prefix, 0) == 0 && key != "job_used_ink_total") found.push_back(key.substr(prefix.size()));
    }
    return found;
  };
  unsigned fieldSetId = 10;  // a set of its own per case, as the maker keeps each set it read
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Field sets left from the case before would be merged into the columns of this one.
    Fake().fieldSets.clear();
    Fake().jobs.clear();
    std::vector<FakeField> fields{{"job_name", "string", ""}, {"job_media_type_name", "string", ""},
                                  {"job_data_size_name", "string", ""}, {"job_used_area", "uint", ""}};
    // The inks come after the four fixed fields, matching the line below: name, media type, size
    // and area first, then the amounts.
    fields.insert(fields.end(), c.inks.begin(), c.inks.end());
    Fake().fieldSets[++fieldSetId] = fields;
    FakeJob job;
    job.printerId = "P";
    job.fieldSetId = fieldSetId;
    job.line = std::string("Poster,plain,A4,620,") + c.amounts;
    Fake().jobs.push_back(job);
    // The paper and both colours have a price, so a mask in the exported row could only come from
    // a column that is no colour.
    BookBuilder().Paper("A4", "plain", 10000, 10000, 1, 1).Ink("C", 1, 12345).Ink("M", 1, 1000).Push(*maker_, "P");
    ASSERT_EQ(BuildPage(), 1);

    CsvTables tables;
    tagJOBCOST_RECORD_t header{}, used{}, costs{};
    maker_->createCsvHeader(tables.Header(), header);
    EXPECT_EQ(colours(header, "InkCostDetail_"), c.colours);
    EXPECT_EQ(colours(header, "job_used_ink_"), c.colours);
    ASSERT_EQ(GetMergedInkUsedFieldsIF(&used), 0);
    ASSERT_EQ(GetMergedInkCostFieldsIF(&costs), 0);
    EXPECT_EQ(colours(used, "job_used_ink_"), c.colours);
    // The colours helper drops the total without a word, so comparing the names alone would miss
    // it; the count of the record does not.
    EXPECT_EQ(used.count, c.colours.size()) << "the total is among the ink-used colours";
    EXPECT_EQ(colours(costs, "InkCostDetail_"), c.colours);
    EXPECT_EQ(costs.count, c.colours.size());
    ReleaseJobCostRecordIF(&header);
    ReleaseJobCostRecordIF(&used);
    ReleaseJobCostRecordIF(&costs);

    const std::string path = MakeDir("csv") + "/" + std::to_string(fieldSetId) + ".csv";
    ASSERT_EQ(tables.ExportPage(path, {0}, {nullptr}, tables.Header()), 0);
    const std::string file = ReadFile(path);
    // An ink-cost column for the total would find no price in the book and put the mask into the
    // row.
    EXPECT_EQ(file.find("***"), std::string::npos) << file;
    EXPECT_EQ(file.find("InkCostDetail_total"), std::string::npos) << file;
  }
}

TEST_F(JobCostCsv, PageWithoutJobsGivesTheMarkAndTheHeaderRow) {
  Fake().fieldSets[1] = {{"job_name", "string", ""}};
  CsvTables tables;
  tables.Title("job_name", "Job");
  const std::string path = MakeDir("csv") + "/empty.csv";
  // Neither index has a row behind it. They are passed over, and the export still succeeds.
  ASSERT_EQ(tables.ExportPage(path, {0, 1}, {nullptr, nullptr}, tables.Header()), 0);
  // The file opens with the three bytes of the UTF-8 byte order mark and has no line break after
  // its last row. Columns without a title show their key.
  EXPECT_EQ(ReadFile(path),
            "\xEF\xBB\xBF\"Cost\",\"PrinterName\",\"Job\",\"PaperCost\",\"InkCostTotal\",\"InkCostTotalEtc\"");
}

TEST_F(JobCostCsv, ExportThatCannotBeCompleteFailsAndLeavesNoFile) {
  BookBuilder().Push(*maker_, "P");
  AddJob("P", Job());
  FakeJob orphan;
  orphan.printerId = "P";
  // The page still builds with this job in it; the missing set matters only when the job's row is
  // exported.
  orphan.fieldSetId = 9;  // a field set the database cannot give
  orphan.line = "x";
  Fake().jobs.push_back(orphan);
  ASSERT_EQ(BuildPage(), 2);
  CsvTables tables;
  const std::string folder = MakeDir("csv");
  struct Case {
    const char* name;
    std::vector<int> indexes;
    // The result that the lookup of merged fields is made to give. An error there leaves the
    // header without columns, while 0 lets the second case get as far as its rows.
    int mergedResult;
  } cases[] = {
      {"header of no columns", {0}, static_cast<int>(JOBLOGDB_ERR_NOT_OPEN)},
      {"job without its field set", {0, 1}, 0},
  };
  for (const Case& c : cases) {
    g_mergedResult = c.mergedResult;
    const std::string path = folder + "/" + c.name + ".csv";
    EXPECT_EQ(tables.ExportPage(path, c.indexes, std::vector<const char*>(c.indexes.size(), nullptr),
                                tables.Header()),
              -1)
        << c.name;
    // The file must not exist even though row 0 of the second case could have been written before
    // row 1 failed.
    EXPECT_FALSE(Exists(path)) << c.name;
  }
  // The global outlasts the loop and the test, so it has to be reset before the exports that are
  // to get further.
  g_mergedResult = 0;
  // The job without its field set is still in the page but not selected, so it does not stand in
  // the way of this export.
  EXPECT_EQ(tables.ExportPage(folder + "/good.csv", {0}, {nullptr}, tables.Header()), 0);
  // A file that cannot be created gives the system's error number, so a caller can tell it apart
  // from the -1 of an incomplete export.
  EXPECT_EQ(tables.ExportPage(folder + "/missing/x.csv", {0}, {nullptr}, tables.Header()), ENOENT);
}

TEST_F(JobCostCsv, ExportNeverWritesThroughALinkOrIntoAnythingButARegularFile) {
  BookBuilder().Push(*maker_, "P");
  AddJob("P", Job());
  ASSERT_EQ(BuildPage(), 1);
  CsvTables tables;
  // The helper chooses the target paths and calls the export for them; the lambda fixes all the
  // rest, so the path is the only thing that varies.
  ExpectOnlyARegularFileIsReplaced(
      [&](const std::string& path) { return tables.ExportPage(path, {0}, {nullptr}, tables.Header()); });
}

TEST_F(JobCostCsv, MissingTableOrTextIsRefused) {
  CsvTables tables;
  const std::string path = MakeDir("csv") + "/x.csv";
  tables.mask = nullptr;
  // No rows are selected, so the mask would not even be used. The export is refused all the same,
  // before a file comes into being.
  EXPECT_EQ(tables.ExportPage(path, {}, {}, tables.Header()), -1);
  EXPECT_FALSE(Exists(path));
}

}  // namespace
}  // namespace zarvet::test
