/*
 * Checks date arithmetic, conversion to local time, decimal rounding, overflow-aware sums, scaled
 * progress reports and the conversion of paper names between a map and a C-style list. The date
 * and rounding checks mostly run tables of inputs and expected results. The local-time tests
 * change the process's TZ and set it to UTC when they finish. The progress callbacks have no
 * context argument, so they record into globals, which a test clears before it uses them.
 */
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CCapsPaperNameUtility.h"
#include "CDecimalCalculator.h"
#include "CProgressBlock.h"
#include "CTimeUtility.h"

namespace {

// tm counts years from 1900 and months from 0, so Date(2024, 5, 10) stores 124, 4 and 10. Nothing
// is normalized here, which lets a test pass day 0 or month 13 on purpose.
tm Date(int year, int month, int day, int h = 0, int m = 0, int s = 0) {
  tm d{};
  d.tm_year = year - 1900;
  d.tm_mon = month - 1;
  d.tm_mday = day;
  d.tm_hour = h;
  d.tm_min = m;
  d.tm_sec = s;
  return d;
}

// Compares the six calendar and clock fields; weekday, day of year and the daylight-saving flag
// are not looked at.
void ExpectDate(const tm& d, int year, int month, int day, int h = 0, int m = 0, int s = 0) {
  EXPECT_EQ(d.tm_year + 1900, year);
  EXPECT_EQ(d.tm_mon + 1, month);
  EXPECT_EQ(d.tm_mday, day);
  EXPECT_EQ(d.tm_hour, h);
  EXPECT_EQ(d.tm_min, m);
  EXPECT_EQ(d.tm_sec, s);
}

TEST(PeriodStart, PeriodsBeginOnTheStartDayOrTheLastDayOfShortMonths) {
  struct Case {
    tm date;
    int startDay;
    int y, mo, d;
  } cases[] = {
      {Date(2024, 5, 10), 20, 2024, 4, 20},
      {Date(2024, 5, 25), 20, 2024, 5, 20},
      {Date(2024, 5, 20), 20, 2024, 5, 20},
      {Date(2024, 4, 30), 31, 2024, 4, 30},
      {Date(2024, 3, 15), 31, 2024, 2, 29},
      {Date(2023, 3, 15), 30, 2023, 2, 28},
      {Date(2024, 1, 5), 1, 2024, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.date.tm_mon + 1) + "/" + std::to_string(c.date.tm_mday));
    ExpectDate(CTimeUtility::GetPeriodStartDate(c.date, c.startDay), c.y, c.mo, c.d);
  }
}

// The walk starts from the same day last month with the date's time of day: a found start day
// carries it, a start that falls back to a month's last day is at midnight.
TEST(PeriodStart, TimeOfDayIsCarriedByAFoundStartDay) {
  struct Case {
    tm date;
    int startDay;
    tm expected;
  } cases[] = {
      {Date(2024, 5, 20, 10, 30, 15), 20, Date(2024, 5, 20, 10, 30, 15)},
      {Date(2024, 5, 25, 8), 20, Date(2024, 5, 20, 8)},
      {Date(2024, 5, 10, 23, 59, 59), 20, Date(2024, 4, 20, 23, 59, 59)},
      {Date(2024, 4, 30, 18), 31, Date(2024, 4, 30)},
      {Date(2024, 3, 15, 12), 31, Date(2024, 2, 29)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.date.tm_mon + 1) + "/" + std::to_string(c.date.tm_mday) + " " +
                 std::to_string(c.date.tm_hour) + "h");
    const tm& e = c.expected;
    ExpectDate(CTimeUtility::GetPeriodStartDate(c.date, c.startDay), e.tm_year + 1900, e.tm_mon + 1, e.tm_mday,
               e.tm_hour, e.tm_min, e.tm_sec);
  }
}

TEST(MonthBoundaries, ShortMonthsClampToTheirLastDay) {
  // February has no 31st, so the result is clamped to the 28th and its 08:00 is dropped; the next
  // line needs no clamping and keeps 10:20.
  ExpectDate(CTimeUtility::GetSameDayLastMonth(Date(2023, 3, 31, 8)), 2023, 2, 28);
  ExpectDate(CTimeUtility::GetSameDayLastMonth(Date(2024, 3, 15, 10, 20)), 2024, 2, 15, 10, 20);
  ExpectDate(CTimeUtility::GetSameDayLastMonth(Date(2024, 1, 10)), 2023, 12, 10);
  ExpectDate(CTimeUtility::GetLastDayOfThisMonth(Date(2024, 2, 3, 5)), 2024, 2, 29);
  ExpectDate(CTimeUtility::GetLastDayOfLastMonth(Date(2024, 3, 3)), 2024, 2, 29);
  ExpectDate(CTimeUtility::GetFirstDayOfThisMonth(Date(2024, 3, 3, 4)), 2024, 3, 1);
  // December has to carry into the next year, just as January above goes back to the previous one.
  ExpectDate(CTimeUtility::GetFirstDayOfNextMonth(Date(2024, 12, 3)), 2025, 1, 1);
}

TEST(Normalize, DayZeroIsTheLastDayOfThePreviousMonthAndPre1970Fails) {
  // Day 0 of March is one day before 1 March, which is 29 February in the leap year 2024.
  tm d = Date(2024, 3, 0);
  ASSERT_TRUE(CTimeUtility::normalizeTime(&d));
  ExpectDate(d, 2024, 2, 29);
  d = Date(2024, 13, 1);
  ASSERT_TRUE(CTimeUtility::normalizeTime(&d));
  ExpectDate(d, 2025, 1, 1);
  tm old = Date(1969, 12, 31);
  EXPECT_FALSE(CTimeUtility::normalizeTime(&old));
}

// A fixed offset would date jobs to the wrong day for half the year.
TEST(LocalDates, OffsetIsThatOfEachInstant) {
  // In this POSIX notation the sign is reversed: CET-1 is one hour ahead of UTC. tzset is called
  // after each change because localtime_r is not required to read TZ again by itself.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  const time_t summer = 1719790200;  // 2024-06-30 23:30 UTC: 1 July 01:30 in summer time
  const time_t winter = 1735687800;  // 2024-12-31 23:30 UTC: 1 January 00:30
  ExpectDate(CTimeUtility::LocalFromUTC(summer), 2024, 7, 1, 1, 30);
  ExpectDate(CTimeUtility::GetStartTimeOfDay(winter), 2025, 1, 1);
  for (time_t t : {summer, winter}) {
    // Converting back must use the offset of that date, two hours in summer and one in winter, or
    // one of the two instants comes back an hour off.
    EXPECT_EQ(CTimeUtility::ConvertFromLocalDateToUTCTime(CTimeUtility::LocalFromUTC(t)), t);
  }
  char buffer[32];
  // A null format selects the year/month/day form with slashes that is expected below.
  ASSERT_TRUE(CTimeUtility::UnixTimeToLocalDate(summer, buffer, sizeof buffer, nullptr, 0));
  EXPECT_STREQ(buffer, "2024/07/01");
  EXPECT_FALSE(CTimeUtility::UnixTimeToLocalDate(-1, buffer, sizeof buffer, nullptr, 0));
  EXPECT_FALSE(CTimeUtility::UnixTimeToLocalDate(0, nullptr, 4, nullptr, 0));
  // Two bytes cannot hold the ten characters of the date and the closing NUL, so the call must
  // fail instead of giving a shortened text.
  EXPECT_FALSE(CTimeUtility::UnixTimeToLocalDate(0, buffer, 2, "%Y-%m-%d", 0));
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_LT(CTimeUtility::ConvertFromLocalDateToUTCTime(Date(1969, 6, 1)), 0);
}

// The conversion remembers the last local day or hour; each text must still be localtime_r's and
// strftime's, through offset changes (whole, half and 45-minute zones), walked forwards and
// backwards, changes within a local hour, and after the zone changes between two times of the
// same hour.
TEST(LocalDates, DateTextsEqualLocaltimeThroughOffsetChanges) {
  // The reference result comes straight from the C library. Failures become a dash here and in
  // converted, so the conversion must also refuse exactly the times that the library cannot
  // format.
  auto plain = [](time_t t, const char* format) {
    tm local{};
    char text[64] = {};
    if (!localtime_r(&t, &local) || std::strftime(text, sizeof text, format, &local) == 0) return std::string("-");
    return std::string(text);
  };
  auto converted = [](time_t t, const char* format) {
    char text[64] = {};
    return CTimeUtility::UnixTimeToLocalDate(static_cast<long>(t), text, sizeof text, format, 0) ? std::string(text)
                                                                                                : std::string("-");
  };
  // The zones include a half-hour shift, a 45-minute offset without changes, a zone without
  // offset, changes given by negative times, which fall on the day before, and changes at 2:30 and
  // 3:15:20, inside a local hour.
  const char* const zones[] = {"CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0",
                               "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", "<+0545>-5:45", "UTC",
                               "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", "<+01>-1<+02>,M3.5.0/2:30,M10.5.0/3:15:20"};
  const char* const formats[] = {"%Y/%m/%d %H:%M:%S", "%Y%m%d"};
  const time_t year = 1711000000;  // March 2024: a year of changes from here
  time_t last = 0;
  for (const char* zone : zones) {
    setenv("TZ", zone, 1);
    tzset();
    SCOPED_TRACE(zone);
    // last still holds the final time converted under the previous zone, so this first conversion
    // would expose a day or hour remembered from that zone. It is 0 in the first round, when there
    // is nothing to compare.
    if (last != 0) {
      EXPECT_EQ(converted(last + 1, formats[0]), plain(last + 1, formats[0])) << "after a zone change";
    }
    std::vector<time_t> changes;
    for (time_t t = year; t < year + 366 * 86400; t += 1800) {
      tm a{}, b{};
      const time_t next = t + 1800;
      localtime_r(&t, &a);
      localtime_r(&next, &b);
      // t is the start of the half hour in which the offset changes, not the exact second of the
      // change; the dense samples below reach far enough on both sides to cover it.
      if (a.tm_gmtoff != b.tm_gmtoff) changes.push_back(t);
    }
    std::vector<time_t> times;
    // A step one second short of an hour lands in each hour of the year and moves through the
    // minutes and seconds as it goes.
    for (time_t t = year; t < year + 366 * 86400; t += 3599) times.push_back(t);
    for (const time_t change : changes) {
      for (time_t t = change - 3 * 3600; t <= change + 5 * 3600; t += 7) times.push_back(t);
      // The same stretch is walked backwards with a different step, so a remembered hour must also
      // be dropped when time runs back.
      for (time_t t = change + 5 * 3600; t >= change - 3 * 3600; t -= 13) times.push_back(t);
    }
    // 3599 and 3600 lie on the two sides of an hour boundary, next to the epoch itself.
    for (const time_t t : {time_t{0}, time_t{59}, time_t{3599}, time_t{3600}, time_t{253402300799},
                           time_t{253402300800}, time_t{67767976233532799}})
      times.push_back(t);
    // The whole list is run for one format and then for the other, so text remembered for the
    // first must not be given out for the second.
    for (const char* format : formats)
      for (const time_t t : times) {
        ASSERT_EQ(converted(t, format), plain(t, format)) << t << " " << format;
        last = t;
      }
  }
  setenv("TZ", "UTC", 1);
  tzset();
}

TEST(Rounding, HalvesAndDirectionsAwayOrTowardsZero) {
  struct Case {
    // The three functions share a signature, so one table can drive them through a pointer.
    double (*fn)(double, int);
    double x;
    int digits;
    double expected;
  } cases[] = {
      {CDecimalCalculator::Round, 2.5, 0, 3},     {CDecimalCalculator::Round, -1.5, 0, -2},
      {CDecimalCalculator::Round, 1.234, 2, 1.23}, {CDecimalCalculator::RoundUp, -1.2, 0, -2},
      {CDecimalCalculator::RoundUp, 1.21, 1, 1.3}, {CDecimalCalculator::RoundDown, -1.8, 0, -1},
      {CDecimalCalculator::RoundDown, 1.29, 1, 1.2},
  };
  // Results such as 1.3 have no exact binary form, so the comparison allows a few units in the
  // last place.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.fn(c.x, c.digits), c.expected) << c.x;
  EXPECT_FALSE(CDecimalCalculator::IsFinite(1.0 / 0.0));
  EXPECT_TRUE(CDecimalCalculator::IsEqualDouble(1.0, 1.05, 0.1));
}

TEST(Uint64Sums, OverflowIsReported) {
  bool overflow = false;
  EXPECT_EQ(CDecimalCalculator::AddUint64(UINT64_MAX, 1, &overflow), 0u);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(CDecimalCalculator::AddUint64(UINT64_MAX - 1, 1, &overflow), UINT64_MAX);
  // The flag is written on success too, so a caller can reuse one variable without clearing it.
  EXPECT_FALSE(overflow);
  const uint64_t values[] = {1, 2, UINT64_MAX};
  EXPECT_EQ(CDecimalCalculator::SumUint64(values, 2, &overflow), 3u);
  // 1 + 2 + UINT64_MAX would wrap round to 2, so 0 shows that an overflowing sum is replaced, not
  // returned wrapped. A genuine sum can also be 0, which is why callers need the flag.
  EXPECT_EQ(CDecimalCalculator::SumUint64(values, 3, &overflow), 0u);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(CDecimalCalculator::SumUint64(values, 0, &overflow), 0u);
  EXPECT_FALSE(overflow);
  EXPECT_EQ(CDecimalCalculator::SumUint64(nullptr, 3, &overflow), 0u);
}

std::vector<unsigned> g_reported;
int Record(unsigned current, unsigned total) {
  EXPECT_EQ(total, 100u);
  g_reported.push_back(current);
  return 0;
}
std::vector<int> g_enabled;
int RecordEnable(int on) {
  g_enabled.push_back(on);
  return 0;
}

TEST(ProgressBlock, SegmentsMapOntoOneScaleAndNeverGoBack) {
  g_reported.clear();
  tagJOBLOGDB_CALLBACK_t callback{Record, nullptr, RecordEnable};
  CProgressBlock block(&callback);
  // SetEndPoint returns the previous end, which is 100 for a new block, and opens the segment from
  // 0 to 40. Half of that segment is reported as 20.
  EXPECT_EQ(block.SetEndPoint(40), 100);
  block.UpdateProgress(1, 2);
  // Moving the end to 90 closes the first segment at 40. Half of the next is 40 + 50 / 2 = 65,
  // while a quarter would be about 52 and is dropped because it lies below 65.
  EXPECT_EQ(block.SetEndPoint(90), 40);
  block.UpdateProgress(1, 2);
  block.UpdateProgress(1, 4);  // smaller: not reported
  block.UpdateProgress(1, 0);  // no total: ignored
  EXPECT_EQ(g_reported, (std::vector<unsigned>{20, 40, 65}));
  g_enabled.clear();
  block.DisableCancellation();
  block.EnableCancellation();
  // Disabling sends 0 and enabling sends 1 to the third callback.
  EXPECT_EQ(g_enabled, (std::vector<int>{0, 1}));
}

TEST(ProgressBlock, LowerLayerProgressLandsInTheInnermostBlock) {
  g_reported.clear();
  tagJOBLOGDB_CALLBACK_t callback{Record, nullptr, nullptr};
  CProgressBlock outer(&callback);
  outer.SetEndPoint(50);
  {
    CProgressBlock inner(&callback);
    inner.SetEndPoint(10);
    // The callback carries no reference to a block, so the report goes to the innermost one. It
    // comes out as 10, inner's own end point, and is not scaled down into outer's 0 to 50.
    inner.GetCallback()->progress(1, 1);  // what the driver would call
  }
  outer.GetCallback()->progress(1, 2);
  EXPECT_EQ(g_reported, (std::vector<unsigned>{10, 25}));
  // A block without a callback still becomes the innermost one and so hides outer, which is alive
  // and would otherwise report.
  CProgressBlock none(nullptr);
  EXPECT_EQ(none.GetCallback(), nullptr);
  CProgressBlock::UpdateProgressProc(1, 1);  // reaches `none`, which reports nothing
  EXPECT_EQ(g_reported.size(), 2u);
}

// The lock keeps the vectors intact even if a report reached the wrong thread's recorder; the test
// then fails on the values, not through a data race.
std::mutex g_threadsMutex;
std::vector<unsigned> g_firstThread, g_secondThread;
int RecordFirstThread(unsigned current, unsigned) {
  std::lock_guard<std::mutex> lock(g_threadsMutex);
  g_firstThread.push_back(current);
  return 0;
}
int RecordSecondThread(unsigned current, unsigned) {
  std::lock_guard<std::mutex> lock(g_threadsMutex);
  g_secondThread.push_back(current);
  return 0;
}

// Two threads, each inside its own block at the same moment: each lower layer's progress must land
// in its own thread's block.
TEST(ProgressBlock, BlocksOnTwoThreadsAtOnceReportIntoTheirOwnThread) {
  g_firstThread.clear();
  g_secondThread.clear();
  std::barrier both(2);
  auto run = [&](const tagJOBLOGDB_CALLBACK_t* callback, int end) {
    CProgressBlock block(callback);
    block.SetEndPoint(end);
    both.arrive_and_wait();  // both blocks exist
    block.GetCallback()->progress(1, 1);
    // Keeps both blocks alive until both reports are made. If one ended earlier, a block shared
    // between the threads could pass unnoticed.
    both.arrive_and_wait();  // neither ends before both reported
  };
  const tagJOBLOGDB_CALLBACK_t first{RecordFirstThread, nullptr, nullptr};
  const tagJOBLOGDB_CALLBACK_t second{RecordSecondThread, nullptr, nullptr};
  std::thread a(run, &first, 50);
  std::thread b(run, &second, 10);
  a.join();
  b.join();
  // Both threads have been joined, so the vectors can be read without the lock. The different end
  // points, 50 and 10, show whose block took each report.
  EXPECT_EQ(g_firstThread, (std::vector<unsigned>{50}));
  EXPECT_EQ(g_secondThread, (std::vector<unsigned>{10}));
}

TEST(PaperNames, MapAndListConvertBothWays) {
  CapsPaperNameMap map{{"glossy", {{"A4", "A4 Glossy"}, {"", "dropped"}}}, {"plain", {}}};
  CAPS_MEDIATYPE_PAPER_NAME_LIST list{};
  ASSERT_TRUE(CCapsPaperNameUtility::ConvertToCapsMediaTypePaperNameList(map, &list));
  ASSERT_EQ(list.count, 2);
  EXPECT_STREQ(list.entries[0].mediaTypeName, "glossy");
  // pairs is a flat array in which pair i holds its key at 2i and its name at 2i + 1. The empty
  // key sorts first, so slot 0 stays null and A4 is found at 2 and 3. pairCount includes the empty
  // slot, so readers must expect null entries.
  ASSERT_EQ(list.entries[0].pairCount, 2);
  // Pairs keep the inner map's order; the empty key leaves its slot empty.
  EXPECT_EQ(list.entries[0].pairs[0], nullptr);
  EXPECT_STREQ(list.entries[0].pairs[2], "A4");
  EXPECT_STREQ(list.entries[0].pairs[3], "A4 Glossy");
  EXPECT_EQ(list.entries[1].pairCount, 0);
  EXPECT_EQ(list.entries[1].pairs, nullptr);

  CapsPaperNameMap back;
  ASSERT_TRUE(CCapsPaperNameUtility::ConvertToCapsMediaTypePaperMap(list, &back));
  // The pair with the empty key does not come back, while plain survives without pairs.
  EXPECT_EQ(back, (CapsPaperNameMap{{"glossy", {{"A4", "A4 Glossy"}}}, {"plain", {}}}));

  CCapsPaperNameUtility::ReleaseCapsMediaTypePaperNameList(&list);
  EXPECT_EQ(list.entries, nullptr);
  EXPECT_EQ(list.count, 0);
  // A released list has no entries and cannot be converted; the failed call also clears what the
  // map held before.
  EXPECT_FALSE(CCapsPaperNameUtility::ConvertToCapsMediaTypePaperMap(list, &back));
  EXPECT_TRUE(back.empty());
  // In this direction nothing to convert is a success: an empty map gives a list with count 0.
  ASSERT_TRUE(CCapsPaperNameUtility::ConvertToCapsMediaTypePaperNameList({}, &list));
  EXPECT_EQ(list.count, 0);
  CCapsPaperNameUtility::ReleaseCapsMediaTypePaperNameList(nullptr);
}

}  // namespace
