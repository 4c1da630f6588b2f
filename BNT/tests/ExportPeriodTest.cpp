// Cutting a schedule into export periods, choosing the due ones and naming their files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "CBntLog.h"
#include "CScheduledExportPeriodProvider.h"
#include "FaultyFileLayer.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

namespace {

// Reads its setting and log from memory, at a fixed "now".
class FixedProvider : public CScheduledExportPeriodProvider {
 public:
  COMMONXMLPXD_SCHEDULE_SETTING setting;
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> log;
  // With a value other than kDone the reader returns that code and leaves the output list
  // untouched, as a failed read would.
  int logResult = kDone;
  time_t now = 0;

  // The path is ignored and the read succeeds every time, so bad schedules are tested through the
  // values in `setting` alone.
  int ReadScheduleSettingFile(const char*, COMMONXMLPXD_SCHEDULE_SETTING* out) const override {
    *out = setting;
    return kDone;
  }
  int ReadScheduledExportLogFile(const char*, std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG>* out) const override {
    if (logResult == kDone) *out = log;
    return logResult;
  }

 protected:
  // Replaces the clock, so "today" and with it the set of ended periods is the same on each run.
  time_t Now() const override { return now; }
};

// Runs the test body in one time zone.
class TimeZone {
 public:
  // TZ belongs to the whole process, so the old value is kept for the destructor. tzset() makes
  // the C library take up the new zone before local times are computed.
  explicit TimeZone(const char* zone) {
    // The text is copied into saved_ before setenv() runs, because the pointer from getenv() may
    // not outlive a change of the variable.
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Puts the zone back for later tests. A variable that was not set is removed again, since an
  // empty TZ is not the same as none.
  ~TimeZone() {
    if (had_) setenv("TZ", saved_.c_str(), 1); else unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// Gives the seconds since the epoch for a UTC date, whatever TZ says, because timegm() ignores the
// local zone. The tm fields count years from 1900 and months from 0: 1 March 2024 is stored as
// year 124, month 2.
int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  tm t{};
  t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
  return timegm(&t);
}

// Formats in the zone in force at the time of the call, so the expected texts hold only while the
// matching TimeZone object lives.
std::string Day(int64_t t) {
  char text[32];
  const time_t v = t;
  tm local{};
  localtime_r(&v, &local);
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

class ExportPeriods : public ::testing::Test {
 protected:
  // In UTC local midnight and UTC midnight coincide, which lets these tests compare period bounds
  // with Utc() values directly.
  TimeZone utc_{"UTC"};
  FixedProvider provider_;

  // Calls the cutting step alone, without the log or the clock, and gives each period as "start ..
  // end" with times, so an end that is off by one second shows.
  std::vector<std::string> Starts(int64_t from, int64_t to, const char* cycle, int day) {
    std::vector<std::pair<int64_t, int64_t>> periods;
    EXPECT_TRUE(provider_.CreateAllPeriods(from, to, cycle, day, &periods));
    std::vector<std::string> starts;
    for (const auto& [s, e] : periods) starts.push_back(Day(s) + " .. " + Day(e));
    return starts;
  }
  // The due periods as "start day .. end day" texts.
  std::vector<std::string> Due(int* result = nullptr) {
    std::vector<CJobLogExportStatus> periods;
    std::string language, cost;
    // The fake readers ignore the names "s" and "l", but the log path must not be empty: an empty
    // one makes the provider export nothing.
    const int r = provider_.GetPeriodsAndCostSettingPath("s", "l", &periods, &language, &cost);
    if (result) *result = r;
    std::vector<std::string> due;
    for (const auto& p : periods) due.push_back(Day(p.GetStartTime()).substr(0, 10) + ".." + Day(p.GetEndTime()).substr(0, 10));
    return due;
  }
  // Sets the schedule and the clock but leaves log and logResult alone, so a test may call it
  // before or after Logged(). Times in the setting are decimal texts of epoch seconds.
  void Schedule(const char* cycle, const char* day, int64_t update, int64_t now, const char* deep = "no") {
    provider_.setting.cycle = cycle;
    provider_.setting.day = day;
    provider_.setting.update_time = std::to_string(update);
    provider_.setting.deep_recovery = deep;
    provider_.setting.destination_dirpath = zarvet::test::MakeDir("out");
    provider_.now = static_cast<time_t>(now);
  }
  // Adds one log entry for the days `from` to `to`, both included, where err "0" stands for a
  // success. Adding 86399 seconds to the last day's midnight gives 23:59:59, and 90000 puts the
  // run at 01:00 on the day after.
  void Logged(const char* from, const char* to, const char* err) {
    // Cuts "YYYY-MM-DD" by position: atoi() stops at each dash, so "2024-03-31" read from offsets
    // 0, 5 and 8 gives 2024, 3 and 31.
    auto t = [](const char* d) { return Utc(std::atoi(d), std::atoi(d + 5), std::atoi(d + 8)); };
    COMMONXMLPXD_SCHEDULED_EXPORT_LOG e;
    e.start_time = std::to_string(t(from));
    e.end_time = std::to_string(t(to) + 86399);
    e.err_code = err;
    e.execution_time = std::to_string(t(to) + 90000);
    provider_.log.push_back(e);
  }
};

TEST_F(ExportPeriods, MonthlyAndWeeklyBoundariesFollowThePeriodDay) {
  // The periods cover the range and are not clipped to it: 15 March reaches back to 1 March, and 2
  // May brings in May up to its last day.
  EXPECT_EQ(Starts(Utc(2024, 3, 15), Utc(2024, 5, 2), "M", 1),
            (std::vector<std::string>{"2024-03-01 00:00:00 .. 2024-03-31 23:59:59",
                                      "2024-04-01 00:00:00 .. 2024-04-30 23:59:59",
                                      "2024-05-01 00:00:00 .. 2024-05-31 23:59:59"}));
  // 2024 is a leap year, so day 31 becomes 29 February and the period before it ends on the 28th.
  // The next start is 31 March again, so each start comes from the configured day and not from the
  // previous start. The lower-case "m" is accepted too.
  EXPECT_EQ(Starts(Utc(2024, 2, 10), Utc(2024, 4, 30), "m", 31),
            (std::vector<std::string>{"2024-01-31 00:00:00 .. 2024-02-28 23:59:59",
                                      "2024-02-29 00:00:00 .. 2024-03-30 23:59:59",
                                      "2024-03-31 00:00:00 .. 2024-04-29 23:59:59",
                                      "2024-04-30 00:00:00 .. 2024-05-30 23:59:59"}))
      << "day 31 lands on each month's last day without drifting";
  // 6 March 2024 is a Wednesday, so the first week starts on Sunday the 3rd. The range ends
  // exactly at the start of 17 March, and that week is still included.
  EXPECT_EQ(Starts(Utc(2024, 3, 6), Utc(2024, 3, 17), "W", 0),
            (std::vector<std::string>{"2024-03-03 00:00:00 .. 2024-03-09 23:59:59",
                                      "2024-03-10 00:00:00 .. 2024-03-16 23:59:59",
                                      "2024-03-17 00:00:00 .. 2024-03-23 23:59:59"}))
      << "Sunday to Saturday";
  // Times of day do not count: 13:00 to 08:00 the next day is less than 24 hours but touches two
  // days, so it gives two periods.
  EXPECT_EQ(Starts(Utc(2024, 3, 6, 13), Utc(2024, 3, 7, 8), "D", 0),
            (std::vector<std::string>{"2024-03-06 00:00:00 .. 2024-03-06 23:59:59",
                                      "2024-03-07 00:00:00 .. 2024-03-07 23:59:59"}));
}

// Each row breaks one rule: a weekday past 6, a month day below 1, an unknown letter, a cycle
// longer than one letter, and a start that lies in the future. Each must give result 1 and no
// periods.
TEST_F(ExportPeriods, BadScheduleValuesFailTheRequest) {
  struct Case {
    const char* cycle;
    const char* day;
    int64_t update;
  } cases[] = {{"W", "7", Utc(2024, 3, 1)}, {"M", "0", Utc(2024, 3, 1)}, {"X", "1", Utc(2024, 3, 1)},
               {"MM", "1", Utc(2024, 3, 1)}, {"M", "1", Utc(2024, 9, 1)} /* update after now */};
  for (const Case& c : cases) {
    Schedule(c.cycle, c.day, c.update, Utc(2024, 6, 15, 12));
    int result = 0;
    EXPECT_TRUE(Due(&result).empty());
    EXPECT_EQ(result, 1) << c.cycle << " " << c.day;
  }
  // An empty cycle is no error. It means that no schedule is set, so the result is 0 with nothing
  // due.
  Schedule("", "1", Utc(2024, 3, 1), Utc(2024, 6, 15, 12));
  int result = -1;
  EXPECT_TRUE(Due(&result).empty());
  EXPECT_EQ(result, 0) << "no cycle: no schedule";
}

TEST_F(ExportPeriods, OnlyPeriodsEndedBeforeTodayAreDue) {
  // The period holding the update time counts from its own start, so March is due in full although
  // the schedule was set on the 15th. June is still running and stays out.
  Schedule("M", "1", Utc(2024, 3, 15, 9), Utc(2024, 6, 15, 12));
  EXPECT_EQ(Due(), (std::vector<std::string>{"2024-03-01..2024-03-31", "2024-04-01..2024-04-30",
                                             "2024-05-01..2024-05-31"}));
  // One second past midnight is enough for the day before to be due. A daily cycle needs no day
  // value.
  Schedule("D", "", Utc(2024, 6, 14, 9), Utc(2024, 6, 15, 0, 0, 1));
  EXPECT_EQ(Due(), (std::vector<std::string>{"2024-06-14..2024-06-14"})) << "yesterday ended before today";
}

// March and April were tried and failed, and May has no entry. Without deep recovery the failed
// ones are passed over and only May is left. With it each period lacking a success is due, so
// February alone stays out. The upper-case "YES" works like "yes".
TEST_F(ExportPeriods, WithoutDeepRecoveryOnlyTheTrailingNeverTriedPeriodsAreDue) {
  struct Case {
    const char* deep;
    std::vector<std::string> due;
  } cases[] = {{"no", {"2024-05-01..2024-05-31"}},
               {"YES", {"2024-03-01..2024-03-31", "2024-04-01..2024-04-30", "2024-05-01..2024-05-31"}}};
  for (const Case& c : cases) {
    Schedule("M", "1", Utc(2024, 2, 15), Utc(2024, 6, 15, 12), c.deep);
    provider_.log.clear();
    Logged("2024-02-01", "2024-02-29", "0");
    Logged("2024-03-01", "2024-03-31", "3");
    Logged("2024-04-01", "2024-04-30", "3");
    EXPECT_EQ(Due(), c.due) << "deep recovery " << c.deep;
  }
  // March now has a failure followed by a success. Even with deep recovery it must not be exported
  // again, so April is the one due period; May has not ended on 15 May.
  provider_.log.clear();
  Logged("2024-03-01", "2024-03-31", "3");
  Logged("2024-03-01", "2024-03-31", "0");
  Schedule("M", "1", Utc(2024, 3, 15), Utc(2024, 5, 15, 12), "yes");
  EXPECT_EQ(Due(), (std::vector<std::string>{"2024-04-01..2024-04-30"})) << "a later success counts";
}

TEST_F(ExportPeriods, OnlyAMissingLogMeansNothingWasExported) {
  Schedule("M", "1", Utc(2024, 3, 15), Utc(2024, 6, 15, 12));
  // This success would take March off the list if it were read. Three due periods therefore show
  // that kNotFound is treated as an empty history.
  Logged("2024-03-01", "2024-03-31", "0");
  provider_.logResult = CScheduledExportPeriodProvider::kNotFound;
  EXPECT_EQ(Due().size(), 3u);
  // Here the result is 0 although nothing is due: exporting on a guess could repeat a period that
  // already succeeded.
  for (int unreadable : {CScheduledExportPeriodProvider::kUnreadable, CScheduledExportPeriodProvider::kFailed}) {
    provider_.logResult = unreadable;
    int result = -1;
    EXPECT_TRUE(Due(&result).empty()) << "a log that cannot be read may hold successes";
    EXPECT_EQ(result, 0);
  }
}

TEST_F(ExportPeriods, AnEmptyLogPathExportsNothing) {
  Schedule("M", "1", Utc(2024, 3, 15), Utc(2024, 6, 15, 12));
  // Starts with one element, so the empty list at the end proves that the provider clears what it
  // was given.
  std::vector<CJobLogExportStatus> periods(1);
  std::string language, cost;
  EXPECT_EQ(provider_.GetPeriodsAndCostSettingPath("s", "", &periods, &language, &cost), 0);
  EXPECT_TRUE(periods.empty());
}

// The first name carries no number and the second carries (2). Each name is taken by creating the
// file before the next call, so the search has to look at the folder anew each time.
TEST_F(ExportPeriods, ATakenFileNameGetsTheNextFreeNumber) {
  const std::string folder = zarvet::test::MakeDir("names");
  const int64_t from = Utc(2024, 3, 1), to = Utc(2024, 3, 31, 23, 59, 59);
  std::string path;
  ASSERT_TRUE(provider_.CreateSaveFilePath(folder.c_str(), from, to, &path));
  EXPECT_EQ(path, folder + "/JobCostList_20240301-20240331.csv");
  std::ofstream(path) << "x";
  ASSERT_TRUE(provider_.CreateSaveFilePath(folder.c_str(), from, to, &path));
  EXPECT_EQ(path, folder + "/JobCostList_20240301-20240331(2).csv");
  std::ofstream(path) << "x";
  ASSERT_TRUE(provider_.CreateSaveFilePath(folder.c_str(), from, to, &path));
  EXPECT_EQ(path, folder + "/JobCostList_20240301-20240331(3).csv");
  // Fills (3) to (999) with empty files; together with the plain name and (2) that makes 999,
  // after which the search must give up and not go on to (1000).
  for (int n = 3; n <= 999; ++n) std::ofstream(folder + "/JobCostList_20240301-20240331(" + std::to_string(n) + ").csv");
  EXPECT_FALSE(provider_.CreateSaveFilePath(folder.c_str(), from, to, &path)) << "all 999 names taken";
}

// Its setting from memory at a fixed "now", its log from the file.
class FileLogProvider : public CScheduledExportPeriodProvider {
 public:
  COMMONXMLPXD_SCHEDULE_SETTING setting;
  time_t now = 0;
  int ReadScheduleSettingFile(const char*, COMMONXMLPXD_SCHEDULE_SETTING* out) const override {
    *out = setting;
    return kDone;
  }

 protected:
  // The log reader is not overridden in this class, so the look at the log goes through the real
  // file code that the test disturbs.
  time_t Now() const override { return now; }
};

// Only a log file that is not there means that nothing was exported; one that cannot be looked at
// may hold successes, so no period is due and the record names the file and the errno.
TEST(ExportHistoryFile, OnlyAMissingLogMeansNothingWasExported) {
  using zarvet::test::FaultyFileLayer;
  TimeZone utc("UTC");
  CBntLog::getInstance(TEST_RECORDING_LOGGER, "bnt.log", "iwe");
  zarvet::test::LogRecorder recorder;
  // A probe record shows whether the log reaches the recorder. If it does not, the record counts
  // below would mean nothing, so the test is skipped and not failed.
  BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "probe");
  if (recorder.Records().empty()) GTEST_SKIP() << "the task's log was set up by an earlier test; run this one alone";

  FileLogProvider provider;
  provider.setting.cycle = "M";
  provider.setting.day = "1";
  provider.setting.update_time = std::to_string(Utc(2024, 3, 15));
  provider.setting.deep_recovery = "no";
  provider.setting.destination_dirpath = zarvet::test::MakeDir("out");
  provider.now = static_cast<time_t>(Utc(2024, 6, 15, 12));

  struct Case {
    const char* what;
    bool fileThere;
    int error;  // what the file layer answers the look at the log (0: the real answer)
    // Three means that March to May are due as if never exported; 0 means that the provider held
    // back.
    size_t due;
  } cases[] = {
      {"no log file", false, 0, 3},        {"no log file, through the layer", true, ENOENT, 3},
      {"unreadable log", true, EACCES, 0}, {"log on a failing disk", true, EIO, 0},
  };
  // In the second row the file exists but the layer answers ENOENT, so the error code alone must
  // decide that the log is missing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string log = zarvet::test::MakeDir("history") + "/exportlog.xml";
    if (c.fileThere) zarvet::test::WriteFile(log, "<log/>");
    FaultyFileLayer layer({FaultyFileLayer::Op::Open}, 1, c.error, true);
    std::vector<CJobLogExportStatus> periods;
    std::string language, cost;
    int result = -1;
    {
      // The layer is in place only inside this block, so creating the log file before it and the
      // checks after it do not run through it. An error of 0 installs no layer object.
      zarvet::test::ScopedFileLayer scoped(c.error ? &layer : nullptr);
      recorder.Clear();
      result = provider.GetPeriodsAndCostSettingPath("setting.xml", log.c_str(), &periods, &language, &cost);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(periods.size(), c.due);
    // Counts records at error level that carry the log's path, the errno in the text and the same
    // errno as code. A blocked log must give exactly one, and a missing log none.
    size_t naming = 0;
    for (const auto& r : recorder.Records())
      if (r.message.find(log) != std::string::npos &&
          r.message.find("errno=" + std::to_string(c.error)) != std::string::npos &&
          r.code == static_cast<unsigned>(c.error) && r.level == 'e')
        ++naming;
    EXPECT_EQ(naming, c.due == 0 ? 1u : 0u);
  }
}

TEST(ExportPeriodsLocalTime, PeriodsFollowDaylightSaving) {
  TimeZone berlin("Europe/Berlin");
  FixedProvider provider;
  std::vector<std::pair<int64_t, int64_t>> periods;
  // Clocks in Berlin went forward on 31 March 2024, so this March lasts 743 hours and not 744.
  // Bounds made by adding fixed 24-hour days would put the start of April at 01:00.
  ASSERT_TRUE(provider.CreateAllPeriods(Utc(2024, 3, 10), Utc(2024, 4, 10), "M", 1, &periods));
  ASSERT_EQ(periods.size(), 2u);
  EXPECT_EQ(periods[0].first, Utc(2024, 2, 29, 23)) << "1 March 00:00 CET";
  EXPECT_EQ(periods[0].second, Utc(2024, 3, 31, 21, 59, 59)) << "31 March 23:59:59 CEST";
  EXPECT_EQ(periods[1].first, Utc(2024, 3, 31, 22)) << "1 April 00:00 CEST";
  std::string path;
  // The name must use local dates: in UTC the period starts on 29 February, which would give
  // 20240229.
  ASSERT_TRUE(provider.CreateSaveFilePath("/out", periods[0].first, periods[0].second, &path));
  EXPECT_EQ(path, "/out/JobCostList_20240301-20240331.csv");
}

}  // namespace
