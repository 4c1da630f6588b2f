// What a printer sends as a job's values, fetched from the simulator through the staged job-log
// and transport plug-ins and reshaped as the fetch helper stores it, as the main table's record,
// the main window's CSV export and the tabulation's CSV file show it: job names whole or cut
// between characters, never empty and never able to turn the text around, and numbers past
// their field's range shown as none.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CPrinterSim.h"
#include "CostCsvTestTree.h"
#include "JoblogProbe.h"
#include "TotalCost.h"

namespace zarvet::test {
namespace {

constexpr const char* kAddress = "127.0.0.2";
constexpr unsigned kFetchedFieldSet = 2;

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// The rows of a CSV file, each a list of its unquoted cells.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool quoted = false;
  for (size_t i = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',' || c == '\n') {
      rows.back().push_back(cell);
      cell.clear();
      if (c == '\n') rows.emplace_back();
    } else {
      cell += c;
    }
  }
  rows.back().push_back(cell);
  return rows;
}

// Cells of a CSV file by the job (its record number) and column key; the header row is the one
// that names job_name.
using CsvCells = std::map<std::string, std::map<std::string, std::string>>;
CsvCells CellsByJob(const std::string& text) {
  const auto rows = CsvRows(text);
  CsvCells cells;
  std::vector<std::string> keys;
  for (const auto& row : rows) {
    if (keys.empty()) {
      if (std::find(row.begin(), row.end(), "job_name") != row.end()) keys = row;
      continue;
    }
    std::map<std::string, std::string> byKey;
    for (size_t i = 0; i < row.size() && i < keys.size(); ++i) byKey[keys[i]] = row[i];
    cells[byKey["job_record_number"]] = byKey;
  }
  return cells;
}

class SimulatedJobValues : public CsvMakerTestOn<RecordingCoreTree> {
 protected:
  void SetUp() override {
    CsvMakerTestOn<RecordingCoreTree>::SetUp();
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  void TearDown() override {
    if (sim_) sim_->Stop();
    CsvMakerTestOn<RecordingCoreTree>::TearDown();
  }

  // Fetches the printer's jobs, with these names and values in place, as the jobs of the database.
  void Fetch(const SimPrinterConfig& printer) {
    namespace fs = std::filesystem;
    SimConfig config;
    config.printers = {printer};
    sim_ = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(sim_->Start(&error)) << error;
    // Copies, not links: a plug-in loaded again from the same file would still read the
    // transport settings beside its first place.
    for (const char* name : {"molvinDevice", "molvinJoblog", "molvinverudu"})
      fs::copy(ZARVET_STAGE_CONTENTS "/PlugIns/" + std::string(name) + ".plugin",
               contents_ + "/PlugIns/" + name + ".plugin", fs::copy_options::recursive);
    ASSERT_TRUE(WriteFile(contents_ + "/PlugIns/molvinverudu.conf",
                          "Port=" + std::to_string(sim_->Port()) + "\nResponseTimeout=5000\n"));
    _tagRizaConfig riza{};
    riza.connectInfo.portType = 1;
    std::strcpy(riza.connectInfo.portName, kAddress);
    const JoblogProbeResult fetched = RunJoblogProbe(contents_ + "/PlugIns", riza, nullptr);
    ASSERT_EQ(fetched.failedStep, "") << fetched.code;
    ASSERT_EQ(fetched.lines.size(), printer.jobs);
    std::vector<FakeField>& fields = Fake().fieldSets[kFetchedFieldSet];
    fields.clear();
    fields.push_back({"job_record_number", "uint", ""});
    for (const std::string& name : fetched.fields) fields.push_back({name, "uint", ""});
    Fake().jobs.clear();
    for (size_t i = 0; i < fetched.lines.size(); ++i) {
      FakeJob job;
      job.printerId = "P";
      job.fieldSetId = kFetchedFieldSet;
      // The record number leads, as it does in the rows of the files, to find each job by.
      job.line = std::to_string(i + 1) + "," + fetched.lines[i];
      job.time = fetched.times[i];
      Fake().jobs.push_back(job);
    }
    PushBook(BookBuilder().Ink("C", 1000, 2000).Ink("M", 1000, 2000), "P", "Studio");
    ASSERT_EQ(BuildPage(), static_cast<int>(printer.jobs));
  }

  // The main window's export of every row and the tabulation's file, read back by job and column.
  void Export(CsvCells* page, CsvCells* tabulation) {
    tables_.Title("job_name", "job_name").Title("job_record_number", "job_record_number");
    const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header = tables_.Header();
    const std::string folder = MakeDir("out");
    std::vector<int> indexes;
    for (size_t i = 0; i < Fake().jobs.size(); ++i) indexes.push_back(static_cast<int>(i));
    ASSERT_EQ(tables_.ExportPage(folder + "/page.csv", indexes, std::vector<const char*>(indexes.size(), nullptr),
                                 header),
              0);
    *page = CellsByJob(ReadFile(folder + "/page.csv"));

    TOTALCOST_HANDLE handle = TotalCostCreateIF();
    ASSERT_NE(handle, nullptr);
    tagJOBLOGDB_FILTER_t filter = AllFilter();
    tagCCMap_t paperNames{nullptr, 0};
    int status = 7;
    ASSERT_EQ(TotalCostCalculateIF(handle, 1041, &filter, &header, &paperNames, tables_.results.data(),
                                   static_cast<int>(tables_.results.size()), tables_.purposes.data(),
                                   static_cast<int>(tables_.purposes.size()), tables_.logicalNames.data(),
                                   static_cast<int>(tables_.logicalNames.size()), &tables_.caps, tables_.format,
                                   tables_.mask, tables_.overflow, tables_.paperIds.data(),
                                   static_cast<int>(tables_.paperIds.size()), nullptr, &status),
              0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReqJobCostExportIF(handle, (folder + "/tabulation.csv").c_str(), nullptr, 0), 0);
    TotalCostDisposeIF(handle);
    *tabulation = CellsByJob(ReadFile(folder + "/tabulation.csv"));
  }

  std::unique_ptr<CPrinterSim> sim_;
  CsvTables tables_;
};

// A printing user names the job; the name must neither vanish from the files nor read as
// another one.
TEST_F(SimulatedJobValues, JobNamesShowCutBetweenCharactersWithHiddenAndBrokenCharactersReplaced) {
  const std::string sun = "\xE6\x97\xA5", replacement = "\xEF\xBF\xBD";
  const struct {
    const char* what;
    std::string name;
    std::string shown;
  } cases[] = {
      {"300 bytes", Repeat(sun, 100), Repeat(sun, 85)},
      {"10 000 bytes", "x" + Repeat(sun, 3333), "x" + Repeat(sun, 84)},
      {"bytes that are not UTF-8", "bad\xFF\xC3(name\xE6\x97",
       "bad" + replacement + replacement + "(name" + replacement},
      {"an escape sequence", "plain\x1B[8mhidden", "plain" + replacement + "[8mhidden"},
      {"a turn of the writing direction", "photo\xE2\x80\xAE" "fdp.exe", "photo" + replacement + "fdp.exe"},
      {"an isolate", "a\xE2\x81\xA6" "b\xE2\x81\xA9", "a" + replacement + "b" + replacement},
      {"a NUL", std::string("drawing\0.pdf.exe", 16), "drawing"},
      {"a plain name", "drawing-8.pdf", "drawing-8.pdf"},
  };
  SimPrinterConfig printer;
  printer.address = kAddress;
  printer.jobs = std::size(cases);
  for (size_t i = 0; i < std::size(cases); ++i) printer.jobNames[static_cast<uint32_t>(i + 1)] = cases[i].name;
  ASSERT_NO_FATAL_FAILURE(Fetch(printer));
  CsvCells page, tabulation;
  ASSERT_NO_FATAL_FAILURE(Export(&page, &tabulation));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const std::string number = std::to_string(i + 1);
    EXPECT_EQ(std::string(ReadRow(static_cast<int>(i))->data.jobName), cases[i].shown) << "the table";
    EXPECT_EQ(page[number]["job_name"], cases[i].shown) << "the main window's export";
    EXPECT_EQ(tabulation[number]["job_name"], cases[i].shown) << "the tabulation";
  }
}

// Garbage a printer sends must not show as numbers it never was, nor be priced as them.
TEST_F(SimulatedJobValues, ValuesPastTheirFieldsRangeShowAsNoneAndCostNothing) {
  const struct {
    const char* what;
    const char* field;
    const char* value;
    std::vector<const char*> empty;  // columns of the files that show none
  } cases[] = {
      {"negative copies", "job_impressions_completed", "-5", {"job_impressions_completed"}},
      {"ink of 2^64", "job_used_ink_C", "18446744073709551616", {"job_used_ink_C"}},
      {"width of 2^32", "job_used_size_width", "4294967296", {"job_used_size_width"}},
      {"completion at -1", "job_time_at_completed", "-1", {"job_time_at_completed"}},
      {"start in month 13", "job_time_at_processing", "20261301000000",
       {"job_time_at_processing", "job_time_at_completed"}},
  };
  SimPrinterConfig printer;
  printer.address = kAddress;
  printer.jobs = std::size(cases) + 1;  // the last one as it was printed
  for (size_t i = 0; i < std::size(cases); ++i)
    printer.jobValues[static_cast<uint32_t>(i + 1)][cases[i].field] = cases[i].value;
  ASSERT_NO_FATAL_FAILURE(Fetch(printer));
  CsvCells page, tabulation;
  ASSERT_NO_FATAL_FAILURE(Export(&page, &tabulation));

  const auto sound = ReadRow(static_cast<int>(std::size(cases)));
  for (const char* text : {sound->data.impressions, sound->data.width, sound->data.processingTimeText,
                           sound->data.durationText})
    EXPECT_STRNE(text, "") << "a sound job shows every value";
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const auto row = ReadRow(static_cast<int>(i));
    const tagCCJOBCOST_DATA_t& r = row->data;
    const std::string field = cases[i].field;
    if (field == "job_impressions_completed") {
      EXPECT_STREQ(r.impressions, "");
    }
    if (field == "job_used_size_width") {
      EXPECT_STREQ(r.width, "");
    }
    if (field == "job_time_at_completed") {
      EXPECT_STREQ(r.durationText, "");
    }
    if (field == "job_time_at_processing") {
      EXPECT_STREQ(r.processingTimeText, "");
      EXPECT_STREQ(r.durationText, "");
    }
    const std::string number = std::to_string(i + 1);
    if (field == "job_used_ink_C") {
      // Cyan has a price, but no amount to price: its cost is unknown, magenta's alone counts.
      for (uint32_t k = 0; k < r.inkUsedDetails.count; ++k)
        EXPECT_STRNE(r.inkUsedDetails.pairs[k].key, "job_used_ink_C");
      for (uint32_t k = 0; k < r.inkCostDetails.count; ++k) {
        const std::string key = r.inkCostDetails.pairs[k].key;
        EXPECT_NE(key, "InkCostDetail_C");
        if (key == "InkCostDetail_M") {
          EXPECT_STREQ(r.inkCostDetails.pairs[k].value, r.inkCost);
        }
      }
      for (CsvCells* file : {&page, &tabulation}) EXPECT_EQ((*file)[number]["InkCostDetail_C"], tables_.mask);
    }
    for (const char* key : cases[i].empty) {
      EXPECT_EQ(page[number][key], "") << key << " in the main window's export";
      EXPECT_EQ(tabulation[number][key], "") << key << " in the tabulation";
      EXPECT_NE(page[std::to_string(std::size(cases) + 1)][key], "") << key << " of the sound job";
    }
  }
}

}  // namespace
}  // namespace zarvet::test
