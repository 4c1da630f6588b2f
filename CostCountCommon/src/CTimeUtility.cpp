#include "CTimeUtility.h"

#include <cstring>

#include "CCMLibLogger.h"

namespace {

tm AtMidnight(tm date) {
  date.tm_hour = date.tm_min = date.tm_sec = 0;
  return date;
}

// Calendar arithmetic on broken-down dates, free of any time zone.
time_t CalendarSeconds(const tm& date) {
  tm copy = date;
  return timegm(&copy);
}

// Midnight of `day` in the month `monthDelta` after the date's; day 0 is the last of the one before.
tm DayOfMonth(const tm& date, int monthDelta, int day) {
  tm d = AtMidnight(date);
  d.tm_mday = day;
  d.tm_mon += monthDelta;
  CTimeUtility::normalizeTime(&d);
  return d;
}

}  // namespace

tm CTimeUtility::LocalFromUTC(const time_t& time) {
  tm local{};
  localtime_r(&time, &local);
  return local;
}

tm CTimeUtility::GetStartTimeOfDay(const time_t& time) { return AtMidnight(LocalFromUTC(time)); }

bool CTimeUtility::normalizeTime(tm* date) {
  if (!date) return false;
  time_t seconds = CalendarSeconds(*date);
  if (seconds < 0) {
    CMLOG('e', 10, "_mkgmtime() failed.");
    return false;
  }
  tm normal{};
  gmtime_r(&seconds, &normal);
  normal.tm_isdst = date->tm_isdst;
  *date = normal;
  return true;
}

tm CTimeUtility::GetFirstDayOfThisMonth(const tm& date) { return DayOfMonth(date, 0, 1); }

tm CTimeUtility::GetFirstDayOfNextMonth(const tm& date) { return DayOfMonth(date, 1, 1); }

tm CTimeUtility::GetLastDayOfThisMonth(const tm& date) { return DayOfMonth(date, 1, 0); }

tm CTimeUtility::GetLastDayOfLastMonth(const tm& date) { return DayOfMonth(date, 0, 0); }

tm CTimeUtility::GetSameDayLastMonth(const tm& date) {
  tm firstOfLast = date;
  firstOfLast.tm_mday = 1;
  firstOfLast.tm_mon -= 1;
  normalizeTime(&firstOfLast);
  tm lastOfLast = GetLastDayOfThisMonth(firstOfLast);
  if (date.tm_mday > lastOfLast.tm_mday) return lastOfLast;
  tm d = date;
  d.tm_mon -= 1;
  normalizeTime(&d);
  return d;
}

tm CTimeUtility::GetPeriodStartDate(const tm& date, int startDay) {
  const time_t t = CalendarSeconds(date);
  tm last = GetLastDayOfThisMonth(date);
  if (date.tm_mday == last.tm_mday && last.tm_mday < startDay) return AtMidnight(date);
  tm day = GetSameDayLastMonth(date);
  day.tm_mday += 1;
  normalizeTime(&day);
  while (CalendarSeconds(day) <= t) {
    if (day.tm_mday == startDay) return day;
    day.tm_mday += 1;
    if (!normalizeTime(&day)) break;
  }
  return GetLastDayOfLastMonth(date);
}

long CTimeUtility::ConvertFromLocalDateToUTCTime(const tm& localDate) {
  tm copy = localDate;
  copy.tm_isdst = -1;
  time_t seconds = mktime(&copy);
  if (seconds < 0) {
    CMLOG('e', 10, "_mkgmtime() failed.");
    return seconds == -1 ? -1 : static_cast<long>(seconds);
  }
  return static_cast<long>(seconds);
}

bool CTimeUtility::UnixTimeToLocalDate(long time, char* buffer, unsigned long size, const char* format,
                                       unsigned) {
  if (!buffer) return false;
  if (time < 0) {
    CMLOG('e', 8, "invalid parameter.");
    return false;
  }
  const time_t t = time;
  tm local{};
  // A time whose year does not fit the calendar fields cannot be converted.
  if (!localtime_r(&t, &local)) {
    CMLOG('e', 10, "failed localtime_r().");
    return false;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  size_t n = std::strftime(buffer, size, format ? format : "%Y/%m/%d", &local);
#pragma GCC diagnostic pop
  if (n == 0) {
    CMLOG('e', 10, "failed U_STRFTIME().");
    return false;
  }
  return true;
}
