// Local dates of stored UTC times, month boundaries and tabulation periods. The offset from UTC
// is that of each instant (daylight saving included), so a job is dated to its local day.
#pragma once

#include <ctime>

class CTimeUtility {
 public:
  CTimeUtility() = delete;

  static tm LocalFromUTC(const time_t& time);
  static tm GetStartTimeOfDay(const time_t& time);
  // Rolls overflowing fields over (day 0 is the last day of the month before); false before 1970.
  static bool normalizeTime(tm* date);
  static tm GetFirstDayOfThisMonth(const tm& date);
  static tm GetFirstDayOfNextMonth(const tm& date);
  static tm GetLastDayOfThisMonth(const tm& date);
  static tm GetLastDayOfLastMonth(const tm& date);
  static tm GetSameDayLastMonth(const tm& date);
  static tm GetPeriodStartDate(const tm& date, int startDay);
  // Negative when the date lies before 1970 or cannot be converted.
  static long ConvertFromLocalDateToUTCTime(const tm& localDate);
  static bool UnixTimeToLocalDate(long time, char* buffer, unsigned long size, const char* format,
                                  unsigned flags);
};
