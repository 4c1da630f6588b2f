// Internal codes of the job-log response readers; the exports map them onto result codes.
#pragma once

enum : int {
  JOBLOG_READ_OK = 8769,
  JOBLOG_READ_MALFORMED = 789,
  JOBLOG_READ_RANGE_EMPTY = 8761,
  JOBLOG_READ_INVALID = 9991,  // invalid argument, value missing or memory shortage
  JOBLOG_READ_NO_RESPONSE = 7600123,
};

// Every element of the job-log service is matched only with this format attribute.
constexpr const char* kJoblogFormatAttr = "format";
constexpr const char* kJoblogFormat = "PrintJobLog";
