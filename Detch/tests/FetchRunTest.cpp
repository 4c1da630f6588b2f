// Whole runs of the helper against a simulated printer: what it stores, what it leaves for the
// next run, and what it reports.
#include <sys/stat.h>

#include "DetchFixture.h"

namespace detch_test {
namespace {

class FetchRun : public DetchTest {};

TEST_F(FetchRun, NoArgumentIsRefusedOnStandardOutput) {
  DetchRun run({}, "", {});
  EXPECT_EQ(run.Wait(), 2);
  EXPECT_EQ(run.Output(), "Detch Command Line Error. Not Parameter.\n");
}

TEST_F(FetchRun, UnusableArgumentIsLoggedAndNothingIsAsked) {
  StartPrinter(3);
  std::string bad = Argument();
  bad.replace(bad.find("address=") + 8, 0, "%zz");
  ClearLog();
  EXPECT_EQ(Run({}, bad), 2);
  EXPECT_NE(Log().find("Detch Command Line Error. Bad escape in value of [address]."), std::string::npos) << Log();
  for (const char* id : {"00:1B:A9:00:00:01/../x", "::", ".."}) {
    ClearLog();
    EXPECT_EQ(Run({}, Argument(id)), 2) << id;
    EXPECT_NE(Log().find("Detch Command Line Error. Illegal printer id."), std::string::npos) << id;
  }
  EXPECT_EQ(sim->Log().size(), 0u);
}

TEST_F(FetchRun, EmptyPrinterEndsWithoutFieldSetOrRecordRequest) {
  StartPrinter(0);
  EXPECT_EQ(Run(), 1);
  // The range comes with the status; capabilities bring the field set, StartResource the records.
  EXPECT_EQ(sim->Count(kAddress, "joblog GetStatus"), 1u);
  EXPECT_EQ(sim->Count(kAddress, "joblog GetCapability"), 1u);  // range capabilities only
  EXPECT_EQ(sim->Count(kAddress, "joblog StartResource"), 0u);
  EXPECT_NE(Log().find("Get JobLog None."), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(ResumePath()));
}

TEST_F(FetchRun, WrappedRangeIsStoredOldestFirstAndResumedAfterItsLastRecord) {
  StartPrinter(11, 100, 95, 100);
  ASSERT_EQ(Run(), 0) << Log();
  std::vector<uint32_t> expected = Numbers(95, 5, 100);
  EXPECT_EQ(StoredNumbers(), expected);

  // The resume file holds record 5 as received and the hints of its fetch.
  const std::string image = zarvet::test::ReadFile(ResumePath());
  ASSERT_GE(image.size(), 12u);
  uint32_t number = 0, size = 0, hints = 0;
  std::memcpy(&number, image.data(), 4);
  std::memcpy(&size, image.data() + 4, 4);
  ASSERT_GE(image.size(), 12u + size);
  std::memcpy(&hints, image.data() + 8 + size, 4);
  EXPECT_EQ(number, 5u);
  EXPECT_GT(hints, 0u);
  EXPECT_EQ(image.size(), 12u + size + 512u * hints);

  EXPECT_EQ(Run(), 1) << Log();
  EXPECT_EQ(StoredNumbers(), expected);

  sim->AddJobs(0, 3);
  ASSERT_EQ(Run(), 0) << Log();
  for (uint32_t n : {6u, 7u, 8u}) expected.push_back(n);
  EXPECT_EQ(StoredNumbers(), expected);
  EXPECT_EQ(LogCount("Check Error. Lost by JobLog."), 0u);
}

TEST_F(FetchRun, PrinterWithoutTimeZoneGetsTheComputersOffset) {
  SimPrinterConfig p = Printer(2);
  p.utcOffset = 3600;
  p.answersUtcOffset = false;
  SimPrinterConfig q = p;
  q.address = "127.0.0.3";
  q.mac = "00:1B:A9:00:00:02";
  q.answersUtcOffset = true;
  q.utcOffset = 7200;
  StartPrinters({p, q});
  // The computer is two hours east of UTC, as the second printer says it is.
  ASSERT_EQ(Run({{"TZ", "UTC-2"}}), 0) << Log();
  ASSERT_EQ(Run({{"TZ", "UTC-2"}}, Argument("00:1B:A9:00:00:02", "127.0.0.3")), 0) << Log();
  EXPECT_EQ(LogCount("Get TimeZone Error."), 0u);
  std::vector<Stored> own = StoredRecords(kMac), told = StoredRecords("00:1B:A9:00:00:02");
  ASSERT_EQ(own.size(), 2u);
  ASSERT_EQ(told.size(), 2u);
  // Same jobs; the first printer's clock is an hour behind the computer's, whose offset is taken.
  for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(own[i].time + 3600, told[i].time) << i;
}

TEST_F(FetchRun, PrinterIdInOtherCaseFailsTheMacCheckBeforeAnyRecordRequest) {
  StartPrinter(3);
  EXPECT_EQ(Run({}, Argument("00:1b:a9:00:00:01")), 2);
  EXPECT_NE(Log().find("MAC Address matching error(1)."), std::string::npos);
  EXPECT_EQ(sim->Count(kAddress, "joblog StartResource"), 0u);
  EXPECT_EQ(sim->Count(kAddress, "joblog GetStatus"), 0u);
}

TEST_F(FetchRun, PasswordNeverReachesTheLog) {
  SimPrinterConfig p = Printer(2);
  p.password = "Sup3rSecret";
  StartPrinters({p});
  EXPECT_EQ(Run({}, "", "plain:Sup3rSecret\nnext line\n"), 0) << Log();
  EXPECT_EQ(StoredNumbers().size(), 2u);
  EXPECT_EQ(Log().find("Sup3rSecret"), std::string::npos);
  EXPECT_EQ(lastOutput.find("Sup3rSecret"), std::string::npos);
}

TEST_F(FetchRun, MissingDevicePluginEndsTheRunAtTheMacCheck) {
  StartPrinter(2);
  std::string argument = Argument();
  argument.replace(argument.find("molvinDevice.plugin"), 19, "gone.plugin");
  EXPECT_EQ(Run({}, argument), 2);
  EXPECT_NE(Log().find("Load DLL Error.[RizaDevice]"), std::string::npos);
  EXPECT_NE(Log().find("MAC Address matching error(-1)."), std::string::npos);
  EXPECT_TRUE(sim->Log().empty());
}

TEST_F(FetchRun, RecordsThatCannotBeReshapedAreLeftOutAndReported) {
  SimPrinterConfig p = Printer(2);
  StartPrinters({p});
  sim->Update(0, [](SimPrinterConfig& c) { c.emptyTimestamp = true; });
  sim->AddJobs(0, 1);
  ASSERT_EQ(Run(), 0) << Log();
  EXPECT_NE(Log().find(",4104,Invalid Record Exists."), std::string::npos);
  EXPECT_EQ(StoredNumbers(), Numbers(1, 2));
}

// One job whose name alone is over the database's record size must neither be lost nor keep the
// records after it out, in this run or the next.
TEST_F(FetchRun, OversizedRecordIsStoredCutAndLoggedAndTheRecordsAroundItToo) {
  SimPrinterConfig p = Printer(3000);
  p.capacity = 3000;
  std::string name = "drawing-1500.pdf ";
  while (name.size() < 8200) name += "\xE6\x97\xA5\xE6\x9C\xAC";  // three-byte characters
  p.jobNames[1500] = name;
  StartPrinters({p});
  ASSERT_EQ(Run(), 0) << Log();
  EXPECT_EQ(StoredNumbers(), Numbers(1, 3000));
  EXPECT_EQ(LogCount("Oversized record cut to fit. num[1500]"), 1u) << Log();
  for (const Stored& s : StoredRecords()) {
    if (s.number != 1500) continue;
    EXPECT_LE(s.text.size(), JOBLOGDB_MAX_RECORD_SIZE);
    const size_t cut = s.text.find('"', 1);
    ASSERT_NE(cut, std::string::npos) << "the name keeps its closing quote";
    const std::string kept = s.text.substr(1, cut - 1);
    EXPECT_GT(kept.size(), 8000u);
    EXPECT_EQ(name.rfind(kept, 0), 0u) << "a prefix of the name";
    EXPECT_EQ((kept.size() - 17) % 3, 0u) << "cut between characters";
  }
  sim->AddJobs(0, 4);
  ASSERT_EQ(Run(), 0) << Log();
  EXPECT_EQ(StoredNumbers(), Numbers(1, 3004));
  EXPECT_EQ(LogCount("Oversized record cut to fit."), 1u) << "the next run starts after it";
}

// A NUL inside a name made the whole job (and its cost) vanish; garbage numbers were stored as
// numbers they never were. Each job is stored, the faulty value cut at its NUL or left empty, and
// the protocol library's log names the record.
TEST_F(FetchRun, FaultyValuesAreStoredCutOrMissingAndLoggedWithTheirRecordNumber) {
  // The stored columns: the simulator's record less its record number.
  const std::vector<std::string> columns = {
      "job_name", "job_owner", "job_description", "job_complete_state", "job_media_type_name",
      "job_data_size_name", "job_used_size_width", "job_used_size_height", "job_impressions_completed",
      "job_used_ink_C", "job_used_ink_M", "job_used_ink_Y", "job_used_ink_K", "job_used_ink_total",
      "job_inputbin_logical_name", "job_used_area", "job_time_at_processing", "job_time_at_completed"};
  const struct {
    const char* field;
    std::string sent;
    std::string stored;
    std::string logged;
  } cases[] = {
      {"job_name", std::string("\"drawing-1.pdf\0.exe\"", 20), "drawing-1.pdf",
       "record 1: a value holds a NUL, it is stored cut there."},
      {"job_impressions_completed", "-5", "", "record 2: job_impressions_completed is out of its range"},
      {"job_used_ink_C", "18446744073709551616", "", "record 3: job_used_ink_C is out of its range"},
      {"job_used_size_width", "4294967296", "", "record 4: job_used_size_width is out of its range"},
      {"job_time_at_completed", "-1", "", "record 5: job_time_at_completed is out of its range"},
      {"job_time_at_processing", "20261301000000", "", "record 6: job_time_at_processing is out of its range"},
      {"job_used_area", "2147483647", "2147483647", ""},  // the largest count is one
  };
  SimPrinterConfig p = Printer(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    p.jobValues[static_cast<uint32_t>(i + 1)][cases[i].field] = cases[i].sent;
  StartPrinters({p});
  std::string comlibLog;
  ASSERT_EQ(Run(ProtocolLibraryLog(&comlibLog)), 0) << Log();
  const std::vector<Stored> stored = StoredRecords();
  ASSERT_EQ(stored.size(), std::size(cases)) << "no job is left out";
  const std::string log = zarvet::test::ReadFile(comlibLog);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].field);
    EXPECT_EQ(stored[i].number, i + 1);
    const std::vector<std::string> values = CStringUtils::SplitCsv(stored[i].text.c_str(), stored[i].text.size());
    ASSERT_EQ(values.size(), columns.size()) << stored[i].text;
    const size_t column = std::find(columns.begin(), columns.end(), cases[i].field) - columns.begin();
    EXPECT_EQ(values[column], cases[i].stored);
    if (!cases[i].logged.empty()) {
      EXPECT_NE(log.find(cases[i].logged), std::string::npos) << log;
    }
  }
  EXPECT_EQ(log.find("record 7:"), std::string::npos) << log;
}

// A printer that answers a record request with small frames without end took the helper to
// over half a gigabyte: the transport's settings bound what one answer may take, and the answer
// is refused there, logged, with nothing stored.
TEST_F(FetchRun, EndlessSmallFramesAreRefusedAtTheTransportsBoundAndTheHelperStaysUnderIt) {
  constexpr long kBoundKilobytes = 16 * 1024;
  StartPrinter(3);
  ASSERT_TRUE(zarvet::test::WriteFile(plugins + "/molvinverudu.conf",
                                      "Port=" + std::to_string(sim->Port()) + "\nResponseTimeout=5000\n" +
                                          "MaxAnswerBytes=" + std::to_string(kBoundKilobytes * 1024) + "\n"));
  ASSERT_EQ(Run(), 0) << Log();
  const long sound = lastPeakKilobytes;
  sim->Update(0, [](SimPrinterConfig& c) { c.endlessFrames = true; });
  sim->AddJobs(0, 3);
  std::string comlibLog;
  EXPECT_EQ(Run(ProtocolLibraryLog(&comlibLog)), 2) << Log();
  const long endless = lastPeakKilobytes;
  EXPECT_NE(zarvet::test::ReadFile(comlibLog).find("answer exceeds the memory limit of " +
                                                   std::to_string(kBoundKilobytes * 1024) + " bytes"),
            std::string::npos);
#if !defined(__SANITIZE_ADDRESS__)
  // What the helper holds beside the answer, a sound run shows. (The sanitizers' heap keeps freed
  // blocks and wide margins around each: its peak tells nothing of this one's.)
  EXPECT_LT(endless, sound + kBoundKilobytes) << "peak of a sound run: " << sound << " KiB";
#else
  (void)sound;
  (void)endless;
#endif
  EXPECT_EQ(StoredNumbers(), Numbers(1, 3));
}

TEST_F(FetchRun, PrinterWhoseNewJobsAllLackTheirCompletionTimeFailsTheRun) {
  SimPrinterConfig p = Printer(3);
  p.emptyTimestamp = true;
  StartPrinters({p});
  EXPECT_EQ(Run(), 2);
  EXPECT_NE(Log().find(",4104,Invalid Record Exists."), std::string::npos) << Log();
  EXPECT_NE(Log().find(",4104,No valid record to store."), std::string::npos) << Log();
  EXPECT_TRUE(StoredNumbers().empty());
  EXPECT_FALSE(std::filesystem::exists(ResumePath()));

  sim->Update(0, [](SimPrinterConfig& c) { c.emptyTimestamp = false; });
  sim->AddJobs(0, 2);
  EXPECT_EQ(Run(), 0) << "the jobs that carry their time are stored; " << Log();
  EXPECT_EQ(StoredNumbers(), Numbers(4, 5));
}

TEST_F(FetchRun, RefusedLoginFailsTheRunWithNothingStored) {
  SimPrinterConfig p = Printer(2);
  p.password = "secret";
  p.wrongPassword = true;
  StartPrinters({p});
  EXPECT_EQ(Run({}, "", "plain:secret\n"), 2);
  EXPECT_NE(Log().find("Get JobLogRange Error. return["), std::string::npos) << Log();
  EXPECT_TRUE(StoredNumbers().empty());
  EXPECT_FALSE(std::filesystem::exists(ResumePath()));
}

}  // namespace
}  // namespace detch_test
