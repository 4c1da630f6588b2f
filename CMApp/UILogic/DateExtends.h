// Calendar-day helpers in the process's time zone. Each keeps the date's local year, month and
// day and sets the time of day by its fields, so a day with a clock change still ends at 23:59:59
// of that day.
#pragma once

#include <ctime>

namespace DateExtends {

// The same local day at hour:minute:second; -1 for a date that does not convert.
time_t dateByAdjustingTimes(time_t date, int hour, int minute, int second);
time_t dateBybegginingOfDay(time_t date);
time_t dateByEndOfDay(time_t date);

}  // namespace DateExtends
