#include "CTimeUtility.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <limits>
#include <string>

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

// The local day, or else the local hour, of the last time converted on this thread: a page
// converts many times of the same day, and localtime_r costs far more than the fields'
// arithmetic, the more so as it takes a lock every thread converting at once waits on. A span is
// kept only when its first and last second have the same offset, daylight flag and zone name as
// the time and read 00:00:00 and 23:59:59 (mm:ss 00:00 and 59:59 for an hour) of the same date,
// so a span with an offset change or a leap second is never kept: a day of a change falls back to
// its hours, and the hour of the change is always converted directly. It is dropped when TZ or
// the zone tzset loaded changes.
struct LocalSpan {
  bool valid = false;
  time_t start = 0;
  time_t length = 0;  // 86400 or 3600
  tm first{};
  bool tzSet = false;
  // A fixed buffer, so that the per-thread span has no destructor: it lives in plug-ins that are
  // unloaded at run time. A longer TZ is never kept.
  char tz[256] = {};
  const char* names[2] = {nullptr, nullptr};
  long zone = 0;
  int daylight = 0;
};

static_assert(std::is_trivially_destructible_v<LocalSpan>);
thread_local LocalSpan t_span;

bool SameZone(const LocalSpan& span) {
  const char* tz = std::getenv("TZ");
  return span.tzSet == (tz != nullptr) && (!tz || std::strcmp(span.tz, tz) == 0) && span.names[0] == tzname[0] &&
         span.names[1] == tzname[1] && span.zone == timezone && span.daylight == daylight;
}

bool SameDateAndZone(const tm& a, const tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_wday == b.tm_wday &&
         a.tm_yday == b.tm_yday && a.tm_isdst == b.tm_isdst && a.tm_gmtoff == b.tm_gmtoff && a.tm_zone &&
         b.tm_zone && std::strcmp(a.tm_zone, b.tm_zone) == 0;
}

// The day (86400) or hour (3600) span of `local`, the fields of `time`, from its start; false
// when it is not one whole span of the same offset and zone.
bool WholeSpan(time_t time, const tm& local, time_t length, time_t* start, tm* first) {
  const time_t into = (length == 86400 ? local.tm_hour * 3600 : 0) + local.tm_min * 60 + local.tm_sec;
  if (local.tm_hour < 0 || local.tm_min < 0 || local.tm_sec < 0 || local.tm_sec > 59 || into > time ||
      time - into > std::numeric_limits<time_t>::max() - (length - 1))
    return false;
  *start = time - into;
  const time_t end = *start + length - 1;
  tm last{};
  if (!localtime_r(start, first) || !localtime_r(&end, &last) || !SameDateAndZone(*first, local) ||
      !SameDateAndZone(last, local) || first->tm_min != 0 || first->tm_sec != 0 || last.tm_min != 59 ||
      last.tm_sec != 59)
    return false;
  if (length == 86400) return first->tm_hour == 0 && last.tm_hour == 23;
  return first->tm_hour == local.tm_hour && last.tm_hour == local.tm_hour;
}

// localtime_r's fields of `time`; false where localtime_r fails.
bool LocalFields(time_t time, tm* local) {
  LocalSpan& span = t_span;
  if (span.valid && time >= span.start && time - span.start < span.length && SameZone(span)) {
    const int into = static_cast<int>(time - span.start);
    *local = span.first;
    local->tm_hour = span.length == 86400 ? into / 3600 : span.first.tm_hour;
    local->tm_min = into / 60 % 60;
    local->tm_sec = into % 60;
    return true;
  }
  if (!localtime_r(&time, local)) return false;
  span.valid = false;
  time_t start = 0;
  tm first{};
  time_t length = 86400;
  if (!WholeSpan(time, *local, length, &start, &first)) {
    length = 3600;
    if (!WholeSpan(time, *local, length, &start, &first)) return true;
  }
  const char* tz = std::getenv("TZ");
  if (tz && std::strlen(tz) >= sizeof span.tz) return true;
  span.tzSet = tz != nullptr;
  std::strcpy(span.tz, tz ? tz : "");
  span.names[0] = tzname[0];
  span.names[1] = tzname[1];
  span.zone = timezone;
  span.daylight = daylight;
  span.start = start;
  span.length = length;
  span.first = first;
  span.valid = true;
  return true;
}

char* TwoDigits(char* at, int value) {
  *at++ = static_cast<char>('0' + value / 10);
  *at++ = static_cast<char>('0' + value % 10);
  return at;
}

// strftime's "%Y/%m/%d %H:%M:%S" for a four-digit year (strftime's own text elsewhere); false
// where the text and its terminator do not fit, as strftime gives 0.
bool FormatDateTime(const tm& local, char* buffer, unsigned long size) {
  char text[40];
  char* at = std::to_chars(text, text + 16, local.tm_year + 1900).ptr;
  *at++ = '/';
  at = TwoDigits(at, local.tm_mon + 1);
  *at++ = '/';
  at = TwoDigits(at, local.tm_mday);
  *at++ = ' ';
  at = TwoDigits(at, local.tm_hour);
  *at++ = ':';
  at = TwoDigits(at, local.tm_min);
  *at++ = ':';
  at = TwoDigits(at, local.tm_sec);
  const size_t length = static_cast<size_t>(at - text);
  if (length >= size) return false;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return true;
}

constexpr const char* kDateTimeFormat = "%Y/%m/%d %H:%M:%S";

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
  if (!LocalFields(t, &local)) {
    CMLOG('e', 10, "failed localtime_r().");
    return false;
  }
  size_t n = 0;
  if (format && std::strcmp(format, kDateTimeFormat) == 0 && local.tm_year >= 1000 - 1900 &&
      local.tm_year <= 9999 - 1900) {
    n = FormatDateTime(local, buffer, size) ? 1 : 0;
  } else {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    n = std::strftime(buffer, size, format ? format : "%Y/%m/%d", &local);
#pragma GCC diagnostic pop
  }
  if (n == 0) {
    CMLOG('e', 10, "failed U_STRFTIME().");
    return false;
  }
  return true;
}
