#include "DateExtends.h"

namespace DateExtends {

time_t dateByAdjustingTimes(time_t date, int hour, int minute, int second) {
  tm local{};
  if (!localtime_r(&date, &local)) return -1;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;  // the zone's offset at that time of day, not at the date's
  return mktime(&local);
}

time_t dateBybegginingOfDay(time_t date) { return dateByAdjustingTimes(date, 0, 0, 0); }
time_t dateByEndOfDay(time_t date) { return dateByAdjustingTimes(date, 23, 59, 59); }

}  // namespace DateExtends
