// Cost totals over a job-log filter and over selected rows, the prices they found missing, and the
// tabulation's CSV file of summary rows and recorded job rows.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "CostCalcProgress.h"
#include "CostCsvTestTree.h"
#include "FormulaTexts.h"
#include "StoppingFileLayer.h"
#include "TotalCost.h"

namespace zarvet::test {
namespace {

// The progress callback is a plain function pointer that carries no context, so the positions it
// receives have to go to a global. It is emptied in SetUp and again before each case that compares
// it.
std::vector<unsigned long> g_progress;
void RecordProgress(unsigned long position) { g_progress.push_back(position); }

// Fixture for the exported cost functions. Jobs go into the fake database, a price book is pushed
// for a printer, Calculate() walks the jobs through one handle, and Get() or the export reads what
// that handle holds. Totals and recorded rows stay in the handle until the next calculation
// replaces them.
class TotalCosts : public CsvMakerTestOn<RecordingCoreTree> {
 protected:
  void SetUp() override {
    CsvMakerTestOn<RecordingCoreTree>::SetUp();
    // A fixed zone keeps local times the same on every machine; tzset makes the change take effect
    // in this process.
    setenv("TZ", "UTC0", 1);
    tzset();
    g_progress.clear();
    costcalcprogress::SetProgressFunction(RecordProgress);
    handle_ = TotalCostCreateIF();
    ASSERT_NE(handle_, nullptr);
    std::strcpy(paperName_.key, "A4");
    std::strcpy(paperName_.value, "A4 sheet");
  }
  void TearDown() override {
    // One test disposes of the handle itself and sets it to null, so this call can receive null.
    TotalCostDisposeIF(handle_);
    costcalcprogress::Reset();
    CsvMakerTestOn<RecordingCoreTree>::TearDown();
  }
  // Without a header only the totals are calculated; with one, the rows for the tabulation are
  // recorded as well. The return value speaks for the totals and `status` for the recording, so a
  // call can return 0 and still set the status to -1.
  int Calculate(const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t* header, int* status = nullptr,
                const char* format = "Unknown paper (%s)") {
    tagJOBLOGDB_FILTER_t filter = AllFilter();
    return TotalCostCalculateIF(handle_, 1041, &filter, header, &paperNames_, tables_.results.data(),
                                static_cast<int>(tables_.results.size()), tables_.purposes.data(),
                                static_cast<int>(tables_.purposes.size()), tables_.logicalNames.data(),
                                static_cast<int>(tables_.logicalNames.size()), &tables_.caps, format, tables_.mask,
                                tables_.overflow, tables_.paperIds.data(), static_cast<int>(tables_.paperIds.size()),
                                nullptr, status);
  }
  struct Totals {
    uint64_t count = 0, total = 0, ink = 0, paper = 0, other = 0, inkUsed = 0, area = 0;
    bool paperOverflowed = false, inkOverflowed = false, anyOverflowed = false;
  };
  Totals Get() const {
    Totals t;
    TotalCostGetTotalCostIF(handle_, &t.count, &t.total, &t.ink, &t.paper, &t.other, &t.inkUsed, &t.area,
                            &t.paperOverflowed, &t.inkOverflowed, &t.anyOverflowed);
    return t;
  }
  // Every job has an area of 100 and uses 500 of ink C. With the usual book that makes 1000 for
  // paper and 1000 for ink, the figures the tests multiply by the number of jobs.
  static void AddJobs(int n, const char* printer = "P", const char* area = "100") {
    for (int i = 0; i < n; ++i) {
      Job job;
      job.name = "job" + std::to_string(i);
      job.area = area;
      job.inkC = "500";
      AddJob(printer, job);
    }
  }
  // The record points into `cells`, which the caller owns. That vector must outlive the export and
  // must not be resized in between, which is why the tests keep one vector for each summary row.
  static tagJOBCOST_RECORD_t Summary(std::vector<tagJOBCOST_ELEMENT_t>* cells, const char* value) {
    tagJOBCOST_ELEMENT_t cell{};
    std::strcpy(cell.value, value);
    cells->assign(1, cell);
    return {cells->data(), 1};
  }
  // The handle is the object's address, so a test can look at recorded data that no export hands
  // out, such as the path of the temporary file.
  CTotalCost& Object() const { return *static_cast<CTotalCost*>(handle_); }
  // Prices and totals `jobs` jobs of one printer, which records their rows for the tabulation.
  void RecordJobs(int jobs) {
    PushBook(BookBuilder().Paper("A4", "plain", 100000, 100000, 1, 1000).Ink("C", 1, 2000), "P", "East");
    AddJobs(jobs);
    tables_.Title("job_name", "Job").Title("Cost", "Total");
    const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header = tables_.Header();
    ASSERT_EQ(Calculate(&header), 0);
  }

  TOTALCOST_HANDLE handle_ = nullptr;
  CsvTables tables_;
  tagCCMapPair_t paperName_{};
  // Points at the member declared just before it, so the entry SetUp fills in later is seen
  // through this map.
  tagCCMap_t paperNames_{&paperName_, 1};
};

TEST_F(TotalCosts, ProgressComesAboutTenTimesAndEveryJobIsTotalled) {
  struct Case {
    // With 25 jobs the report comes after every second one, twelve times, and the odd last job is
    // not reported. With 9 jobs there is one report, at 9, and with none there is no report at
    // all.
    int jobs;
    std::vector<unsigned long> progress;
  } cases[] = {{25, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}}, {9, {9}}, {0, {}}};
  PushBook(BookBuilder().Paper("A4", "plain", 100000, 100000, 1, 1000).Ink("C", 1, 2000), "P", "East");
  for (const Case& c : cases) {
    Fake().jobs.clear();
    AddJobs(c.jobs);
    g_progress.clear();
    // Starting from 7 shows that the call wrote the status, even though no recording was asked
    // for.
    int status = 7;
    EXPECT_EQ(Calculate(nullptr, &status), 0) << c.jobs;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_progress, c.progress) << c.jobs;
    const Totals t = Get();
    EXPECT_EQ(t.count, static_cast<uint64_t>(c.jobs));
    // Per job: paper ceil(1000 * 100 * 1e8 / 1e10) = 1000, ink ceil(500 * 2000 / 1000) = 1000.
    EXPECT_EQ(t.paper, 1000u * c.jobs);
    EXPECT_EQ(t.ink, 1000u * c.jobs);
    EXPECT_EQ(t.total, 2000u * c.jobs);
    EXPECT_EQ(t.area, 100u * c.jobs);
    EXPECT_EQ(t.inkUsed, 500u * c.jobs);
  }
}

TEST_F(TotalCosts, JobsOfAPrinterWithoutAPriceBookAddNothingWhereverTheyComeInTheWalk) {
  // Q is in the database but not registered: no book is pushed and none can be fetched.
  PushBook(BookBuilder().Paper("A4", "plain", 100000, 100000, 1, 1000).Ink("C", 1, 2000), "P", "East");
  struct Case {
    const char* what;
    // For P, Q, P the count is 3 while two jobs have a price, so the total is 2 * 2000 = 4000. The
    // three orders matter because a calculation that held on to the last book would go wrong only
    // when Q comes after P.
    std::vector<const char*> printers;  // one job each, in walk order
  } cases[] = {
      {"after a priced job", {"P", "Q", "Q"}},
      {"before a priced job", {"Q", "P"}},
      {"between priced jobs", {"P", "Q", "P"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fake().jobs.clear();
    uint64_t priced = 0;
    for (const char* printer : c.printers) {
      AddJobs(1, printer);
      if (std::string(printer) == "P") ++priced;
    }
    int status = 7;
    ASSERT_EQ(Calculate(nullptr, &status), 0);
    const Totals t = Get();
    // The count takes in the unpriced jobs, but the sums below do not, and that goes for the area
    // and the ink used as well as for the costs.
    EXPECT_EQ(t.count, c.printers.size());
    EXPECT_EQ(t.total, 2000u * priced) << "an unpriced job took the previous job's costs";
    EXPECT_EQ(t.paper, 1000u * priced);
    EXPECT_EQ(t.ink, 1000u * priced);
    EXPECT_EQ(t.area, 100u * priced);
    EXPECT_EQ(t.inkUsed, 500u * priced);
  }
}

TEST_F(TotalCosts, MissingPricesAreListedOnceEachAndAskedOnlyWithinTheList) {
  // The book is empty, so every price a job needs is missing.
  PushBook(BookBuilder(), "P", "East");
  AddJobs(3);
  Job roll;
  roll.bin = "roll_1";
  // The roll job has the same media and size name as the others. Its kind and width are what make
  // it an entry of its own.
  roll.width = "500000";
  roll.inkC = "5";
  AddJob("P", roll);
  AddJob("P", roll);
  ASSERT_EQ(Calculate(nullptr), 0);
  std::vector<std::string> papers;
  const int paperCount = TotalCostGetUnsettingPaperUnitPriceCountIF(handle_);
  for (int i = 0; i < paperCount; ++i) {
    tagUNIT_PRICE_INFO_t info{};
    PaperUnitPriceGetInfoIF(TotalCostGetUnsettingPaperUnitPriceAtIF(handle_, i), &info);
    EXPECT_EQ(info.kind, 1);
    EXPECT_STREQ(info.printerId, "P");
    EXPECT_STREQ(info.printerName, "East");
    papers.push_back(std::string(info.name) + "/" + info.size);
  }
  // Five jobs leave three entries. The two "plain/A4" are not a repeat: the one at index 2 is the
  // roll paper 500000 wide, as the checks on its object show.
  EXPECT_EQ(papers, (std::vector<std::string>{"plain/A4", "plain/general-purpose", "plain/A4"}));
  auto* rollPrice = static_cast<CPaperUnitPrice*>(TotalCostGetUnsettingPaperUnitPriceAtIF(handle_, 2));
  ASSERT_NE(rollPrice, nullptr);
  EXPECT_EQ(rollPrice->paperType, kPaperTypeRoll);
  EXPECT_EQ(rollPrice->width, 500000);
  // All five jobs use ink C on the same printer, in two different amounts, and still give one
  // entry: the amount does not count towards what makes an ink price distinct.
  ASSERT_EQ(TotalCostGetUnsettingInkUnitPriceCountIF(handle_), 1);
  tagUNIT_PRICE_INFO_t ink{};
  InkUnitPriceGetInfoIF(TotalCostGetUnsettingInkUnitPriceAtIF(handle_, 0), &ink);
  EXPECT_EQ(ink.kind, 0);
  EXPECT_STREQ(ink.name, "C");
  EXPECT_STREQ(ink.printerName, "East");
  // The count itself is the first index past the end, so both edges of the valid range are tried.
  for (int index : {-1, paperCount}) EXPECT_EQ(TotalCostGetUnsettingPaperUnitPriceAtIF(handle_, index), nullptr);
  EXPECT_EQ(TotalCostGetUnsettingInkUnitPriceAtIF(handle_, 1), nullptr);
}

TEST_F(TotalCosts, WrapPastTheLimitSetsItsFlagsKeepsTheValueAndTheNextCalculationStartsClear) {
  // Each job's paper costs 1e9 * 1e5 * 1e8 / 2500 = 4e18 thousandths; five of them pass 2^64 - 1.
  PushBook(BookBuilder().Paper("A4", "plain", 50, 50, 1, 1000000000), "P", "East");
  for (int i = 0; i < 5; ++i) {
    Job job;
    job.area = "100000";
    AddJob("P", job);
  }
  ASSERT_EQ(Calculate(nullptr), 0);
  Totals t = Get();
  EXPECT_TRUE(t.paperOverflowed);
  EXPECT_TRUE(t.anyOverflowed);
  EXPECT_FALSE(t.inkOverflowed);
  // Five times 4e18 is 2e19, and 2^64 is about 1.845e19, so both sides come to
  // 1553255926290448384. The expected value is computed in unsigned 64-bit arithmetic too and
  // wraps in the same way.
  EXPECT_EQ(t.paper, 5 * 4000000000000000000ull);  // the sum wrapped as unsigned arithmetic wraps
  EXPECT_EQ(t.total, t.paper);
  // One job is left, whose 4e18 fits. The same handle is used again, so flags or sums kept from
  // the previous run would show.
  Fake().jobs.resize(1);
  ASSERT_EQ(Calculate(nullptr), 0);
  t = Get();
  EXPECT_EQ(t.paper, 4000000000000000000ull);
  EXPECT_FALSE(t.paperOverflowed);
  EXPECT_FALSE(t.anyOverflowed);
}

TEST_F(TotalCosts, SelectedJobsOfOneMediaTypeGiveOnePaperDetail) {
  PushBook(BookBuilder().Paper("A4", "plain", 100000, 100000, 1, 1000).Ink("C", 1, 2000), "P", "East");
  AddJobs(2);
  Job other;
  other.media = "photo";
  AddJob("P", other);
  ASSERT_EQ(BuildPage(), 3);
  tagPROPERTY_VIEW_DATA_SET_t set{};
  // Rows 0 and 1 are the two plain jobs. The page has three rows, so index 9 names none and is
  // passed over without failing the call.
  ASSERT_EQ(SelectedCostCalculateIF(handle_, {0, 1, 9}, &set), 0);
  ASSERT_EQ(set.paperDetailCount, 1);
  EXPECT_STREQ(set.paperDetails[0].name, "plain");
  // Two jobs at 1000 each are added up into one line, with an area of 2 * 100 = 200. The ink comes
  // to another 2000, which makes the total 4000.
  EXPECT_EQ(set.paperDetails[0].cost, 2000u);
  EXPECT_EQ(set.paperDetails[0].used, 200u);
  EXPECT_TRUE(set.paperDetails[0].fixed);
  ASSERT_EQ(set.inkDetailCount, 2);
  EXPECT_STREQ(set.inkDetails[0].name, "C");
  EXPECT_EQ(set.inkDetails[0].cost, 2000u);
  EXPECT_EQ(set.inkDetails[0].used, 1000u);
  EXPECT_EQ(set.totalCost, 4000u);
  EXPECT_TRUE(set.totalFixed);
  // The release also resets the pointers and counts, so the same struct can be filled again by the
  // next call.
  ReleasePropertyViewDataIF(&set);
  EXPECT_EQ(set.paperDetails, nullptr);
  EXPECT_EQ(set.inkDetailCount, 0);
  ASSERT_EQ(SelectedCostCalculateIF(handle_, {0, 2}, &set), 0);
  EXPECT_EQ(set.paperDetailCount, 2);
  // One selected job without a price is enough to mark the whole paper sum as not fixed.
  EXPECT_FALSE(set.paperFixed) << "photo has no price";
  ReleasePropertyViewDataIF(&set);
  EXPECT_EQ(SelectedCostCalculateIF(nullptr, {0}, &set), -1);
}

TEST_F(TotalCosts, MissingArgumentsAreRefusedAndANullFormatEmptiesEveryValue) {
  PushBook(BookBuilder(), "P", "East");
  AddJobs(1);
  tagJOBLOGDB_FILTER_t filter = AllFilter();
  CAPS_MEDIATYPE_PAPER_NAME_LIST empty{};
  // Passes on only the arguments under test and fixes the rest, so each refusal below can be put
  // down to the one argument that differs.
  auto calculate = [&](TOTALCOST_HANDLE h, const tagJOBLOGDB_FILTER_t* f, const CAPS_MEDIATYPE_PAPER_NAME_LIST* caps,
                       const char* mask, int* status) {
    return TotalCostCalculateIF(h, 1041, f, nullptr, &paperNames_, nullptr, 0, nullptr, 0, nullptr, 0, caps, "%s",
                                mask, "!", nullptr, 0, nullptr, status);
  };
  EXPECT_EQ(calculate(handle_, &filter, &tables_.caps, nullptr, nullptr), -1);
  EXPECT_EQ(calculate(handle_, &filter, &empty, "*", nullptr), -1);
  EXPECT_EQ(calculate(nullptr, &filter, &tables_.caps, "*", nullptr), -1);
  int status = 0;
  EXPECT_EQ(calculate(handle_, nullptr, &tables_.caps, "*", &status), -1);
  // A refused calculation reports through the status as well, so a caller who looks only there
  // does not take it for a finished recording.
  EXPECT_EQ(status, -1);
  // None of the refused calls counted the waiting job.
  EXPECT_EQ(Get().count, 0u);

  tables_.Title("job_name", "Job");
  const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header = tables_.Header();
  // The missing format is not refused like the arguments above: the job is counted and its row
  // recorded, only with empty values.
  ASSERT_EQ(Calculate(&header, &status, nullptr), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Get().count, 1u);
  const std::string path = MakeDir("tab") + "/x.csv";
  ASSERT_EQ(ReqJobCostExportIF(handle_, path.c_str(), nullptr, 0), 0);
  const std::string bytes = ReadFile(path);
  std::string emptyRow = "\"\"";
  // The recorded row has 20 cells although the table names one title, and the file ends without a
  // line break after it.
  for (int i = 1; i < 20; ++i) emptyRow += ",\"\"";
  EXPECT_EQ(bytes.substr(bytes.find('\n') + 1), emptyRow);
  EXPECT_EQ(ReqJobCostExportIF(nullptr, path.c_str(), nullptr, 0), -1);
  // The sums start at 1 so that the zeros must have been written by the call. It takes no handle,
  // and it gives zeros although a job has just been totalled through handle_.
  uint64_t sums[7] = {1, 1, 1, 1, 1, 1, 1};
  GetCostTotalIF(&sums[0], &sums[1], &sums[2], &sums[3], &sums[4], &sums[5], &sums[6]);
  for (uint64_t sum : sums) EXPECT_EQ(sum, 0u);
}

TEST_F(TotalCosts, TabulationFileIsTheMarkTheSummaryRowsAndTheRecordedRows) {
  PushBook(BookBuilder().Paper("A4", "plain", 100000, 100000, 1, 1000).Ink("C", 1, 2000), "P", "East");
  AddJobs(2);
  tables_.Title("job_name", "Job").Title("Cost", "Total");
  const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header = tables_.Header();
  int status = 7;
  ASSERT_EQ(Calculate(&header, &status), 0);
  EXPECT_EQ(status, 0);
  // Taken now because the next calculation replaces the recorded data, and the path is needed
  // afterwards to see that the old file is gone.
  const std::string temp = Object().CsvData()->TempFilePath();
  EXPECT_EQ(std::filesystem::path(temp).filename().string().rfind("PG", 0), 0u);
  EXPECT_TRUE(Exists(temp));

  std::vector<tagJOBCOST_ELEMENT_t> first, second;
  const tagJOBCOST_RECORD_t summary[] = {Summary(&first, "Total 4.000"), Summary(&second, "Jobs 2")};
  const std::string folder = MakeDir("tab");
  ASSERT_EQ(ReqJobCostExportIF(handle_, (folder + "/a.csv").c_str(), summary, 2), 0);
  // A second export gives the same bytes, so exporting neither uses up nor alters the recorded
  // rows.
  ASSERT_EQ(ReqJobCostExportIF(handle_, (folder + "/b.csv").c_str(), summary, 2), 0);
  const std::string a = ReadFile(folder + "/a.csv");
  ExpectMatchesGolden("tabulation.csv", a);
  EXPECT_EQ(ReadFile(folder + "/b.csv"), a);
  // The file begins with the UTF-8 byte order mark, followed by one line for each summary row.
  // Everything after this head comes from the recording.
  const std::string head = "\xEF\xBB\xBF\"Total 4.000\"\n\"Jobs 2\"\n";
  ASSERT_EQ(a.rfind(head, 0), 0u);
  ASSERT_EQ(ReqJobCostExportIF(handle_, (folder + "/plain.csv").c_str(), nullptr, 0), 0);
  // The mark belongs to the file and not to the summary, so it is written even when there are no
  // summary rows.
  EXPECT_EQ(ReadFile(folder + "/plain.csv"), "\xEF\xBB\xBF" + a.substr(head.size()));

  // A failure to create the file comes back as the system's error number, unlike the -1 given for
  // a missing handle.
  EXPECT_EQ(ReqJobCostExportIF(handle_, (folder + "/missing/c.csv").c_str(), summary, 2), ENOENT);
  EXPECT_FALSE(Exists(folder + "/missing/c.csv"));

  Fake().jobs.clear();
  ASSERT_EQ(Calculate(&header, &status), 0);
  EXPECT_FALSE(Exists(temp)) << "a new calculation replaces the recorded rows";
  ASSERT_EQ(ReqJobCostExportIF(handle_, (folder + "/none.csv").c_str(), summary, 1), 0);
  // With no jobs the recording is the title row alone, so the expected text is the head's first
  // line followed by the first recorded line of `a` up to its line break.
  EXPECT_EQ(ReadFile(folder + "/none.csv"), "\xEF\xBB\xBF\"Total 4.000\"\n" + a.substr(head.size(), a.find('\n', head.size()) - head.size()));
  const std::string last = Object().CsvData()->TempFilePath();
  TotalCostDisposeIF(handle_);
  // Keeps TearDown from disposing of the same object a second time.
  handle_ = nullptr;
  EXPECT_FALSE(Exists(last));
}

TEST_F(TotalCosts, TabulationNeverWritesThroughALinkOrIntoAnythingButARegularFile) {
  RecordJobs(2);
  std::vector<tagJOBCOST_ELEMENT_t> cells;
  const tagJOBCOST_RECORD_t summary[] = {Summary(&cells, "Total 4.000")};
  // The shared check supplies the paths and calls back for each export, so the same rules can be
  // applied to other writers.
  ExpectOnlyARegularFileIsReplaced(
      [&](const std::string& path) { return ReqJobCostExportIF(handle_, path.c_str(), summary, 1); });
}

// A copy of this process runs the export and stops for good at one of its file calls, where it
// is killed: the file at the path is the old one until the whole new one is renamed over it.
TEST_F(TotalCosts, TabulationKilledAnywhereLeavesTheOldFileAndACompleteOneReplacesItWhole) {
  using Op = StoppingFileLayer::Op;
  RecordJobs(200);
  std::vector<tagJOBCOST_ELEMENT_t> cells;
  const tagJOBCOST_RECORD_t summary[] = {Summary(&cells, "Total 800.000")};
  const std::string folder = MakeDir("tab");
  // A run without any stop gives the bytes that the last export of this test has to reproduce.
  ASSERT_EQ(ReqJobCostExportIF(handle_, (folder + "/reference.csv").c_str(), summary, 1), 0);
  const std::string expected = ReadFile(folder + "/reference.csv");
  const std::string path = folder + "/tabulation.csv";
  const struct {
    const char* what;
    Op op;
    int n;
  } stops[] = {
      {"the file beside made", Op::Open, 1},
      {"the summary rows copied", Op::Write, 2},
      {"the job rows being copied", Op::Write, 3},
      {"every byte written", Op::Sync, 1},
      {"synced, not yet renamed", Op::Rename, 1},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.what);
    // Every round starts from the same old content, so a round that damaged the file cannot affect
    // the next.
    ASSERT_TRUE(WriteFile(path, "old"));
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    const pid_t pid = fork();
    // A failed fork must not reach the kill below: kill(-1) signals every process of the user.
    ASSERT_GE(pid, 0);
    // The child has its own copy of the recorded rows and can export without calculating again. It
    // reports through the pipe and must not get back into the test runner, which would run on
    // twice.
    if (pid == 0) {
      close(said[0]);
      // The layer stops at the n-th call of the given kind and sends the name of the stop through
      // the pipe. {Op::Write, 2}, for instance, is reached at the second write.
      StoppingFileLayer layer(stop.op, stop.n, said[1], stop.what);
      zfile::SetFileLayerForTesting(&layer);
      ReqJobCostExportIF(handle_, path.c_str(), summary, 1);
      // Reached only when the export went through without meeting its stop. "finished" then
      // differs from the expected name, and the round fails instead of passing unnoticed.
      StoppingFileLayer::StopHere(said[1], "finished");
    }
    // The parent has to give up its writing end. Otherwise a child that died early would not end
    // the pipe, and the loop below would wait its full 60 seconds.
    close(said[1]);
    std::string line;
    char c = 0;
    pollfd ready{said[0], POLLIN, 0};
    while (poll(&ready, 1, 60000) == 1 && read(said[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(said[0]);
    // SIGKILL cannot be caught, so no destructor or handler in the child gets to tidy up.
    kill(pid, SIGKILL);
    // Collects the dead child, which also makes certain that it is gone before the file is read.
    waitpid(pid, nullptr, 0);
    // Shows that the child really got to the intended call. Without this check, a child that never
    // began would also leave "old" in place.
    EXPECT_EQ(line, stop.what);
    EXPECT_EQ(ReadFile(path), "old");
  }
  // Whatever the killed runs left in the folder must not stand in the way of a normal export to
  // the same path.
  ASSERT_EQ(ReqJobCostExportIF(handle_, path.c_str(), summary, 1), 0);
  EXPECT_TRUE(ReadFile(path) == expected) << "the new file, whole";
}

// Job names come from whoever prints; both of the core's job-cost files must keep a spreadsheet
// from running them, and must leave a negative data width a number.
TEST_F(TotalCosts, JobNamesThatStartLikeFormulasAreGuardedInBothExportsNumbersNever) {
  PushBook(BookBuilder().Paper("A4", "plain", 100000, 100000, 1, 1000), "P", "East");
  for (const auto& t : FormulaTexts()) {
    Job job;
    job.name = "\"" + std::string(t.text) + "\"";
    // Expected in both files as -2.500, so the stored width is divided by 10000. The leading minus
    // sign is what a guard against formulas could mistake.
    job.dataWidth = "-25000";
    AddJob("P", job);
  }
  tables_.Title("job_name", "Job").Title("job_data_size_width", "Data width");
  const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header = tables_.Header();
  const std::string folder = MakeDir("formula");
  int status = 7;
  ASSERT_EQ(Calculate(&header, &status), 0);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(ReqJobCostExportIF(handle_, (folder + "/tabulation.csv").c_str(), nullptr, 0), 0);
  const int jobs = static_cast<int>(FormulaTexts().size());
  // The same jobs go through both writers: the recorded rows above, and the rows of the current
  // page here.
  ASSERT_EQ(BuildPage(), jobs);
  std::vector<int> indexes;
  for (int i = 0; i < jobs; ++i) indexes.push_back(i);
  ASSERT_EQ(tables_.ExportPage(folder + "/page.csv", indexes, std::vector<const char*>(indexes.size(), nullptr),
                               header),
            0);
  for (const char* file : {"/tabulation.csv", "/page.csv"}) {
    const std::string csv = ReadFile(folder + file);
    for (const auto& t : FormulaTexts()) {
      SCOPED_TRACE(std::string(file) + " " + t.text);
      // The separators on both sides make this a match of the whole cell, so a text with something
      // added before or after it is not found.
      EXPECT_NE(csv.find(",\"" + t.WrittenByTheCore() + "\","), std::string::npos) << csv;
      // Texts that need no guard must not get the apostrophe either.
      if (!t.neutralised) {
        EXPECT_EQ(csv.find("'" + std::string(t.text)), std::string::npos);
      }
    }
    EXPECT_NE(csv.find(",\"-2.500\","), std::string::npos) << file;
    EXPECT_EQ(csv.find("'-2.500"), std::string::npos) << file;
  }
}

TEST_F(TotalCosts, RecordingThatCannotBeCompleteSetsTheCsvStatusAndTheTotalsStillCome) {
  PushBook(BookBuilder(), "P", "East");
  AddJobs(2);
  const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header = tables_.Header();
  const std::string path = MakeDir("tab") + "/x.csv";
  int status = 0;
  // This error, not the empty title table, is what leaves the header without columns: the second
  // half uses the same header with the result back at 0 and fails for a reason of its own.
  g_mergedResult = static_cast<int>(JOBLOGDB_ERR_NOT_OPEN);
  ASSERT_EQ(Calculate(&header, &status), 0);
  EXPECT_EQ(status, -1) << "a header of no columns";
  // The totals do not depend on the recording, so both jobs are counted although no row can be
  // written.
  EXPECT_EQ(Get().count, 2u);
  // A failed recording is refused at export time, and no file appears at the path.
  EXPECT_EQ(ReqJobCostExportIF(handle_, path.c_str(), nullptr, 0), -1);
  EXPECT_FALSE(Exists(path));

  // Put back to 0 so that the field set of the second job is the only thing wrong in this half.
  g_mergedResult = 0;
  Fake().jobs[1].fieldSetId = 9;  // the database cannot give its field set
  status = 0;
  ASSERT_EQ(Calculate(&header, &status), 0);
  EXPECT_EQ(status, -1) << "a job without its row";
  EXPECT_EQ(Get().count, 2u);
  // The row of the first job could be had, but a recording with a gap is refused as a whole and
  // not exported in part.
  EXPECT_EQ(ReqJobCostExportIF(handle_, path.c_str(), nullptr, 0), -1);
}

}  // namespace
}  // namespace zarvet::test
