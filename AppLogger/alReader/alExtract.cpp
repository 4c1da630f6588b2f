/*
 * Scans a log under its lock and passes the matching records to a callback. alExtract reads line
 * by line; log_should_be_extracted tests the level first and then the time, which from_rfc3339
 * turns into Unix seconds. A matching line loses its record separator before the callback sees it.
 * The lock is held from before the open until after the close, callbacks included, so a slow
 * callback keeps writers of that log waiting.
 */
#include "alExtract.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "CLogReader.h"
#include "DogfoodLog.h"
#include "LogLocker.h"

namespace {

constexpr unsigned kExtractLockTimeoutMs = 1000;
// A stamp such as 2024-05-06T10:20:30+09:00 fills indexes 0 to 24 and a one-character separator
// takes 25, so the level is at 26.
constexpr size_t kLevelIndex = 26;

// Reads at least one digit; false on none or on overflow past `max`.
bool ReadNumber(const char*& p, long long max, long long* out) {
  if (*p < '0' || *p > '9') return false;
  long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    // Checked after each digit, so value stays close to max and cannot overflow however many
    // digits follow.
    if (value > max) return false;
    ++p;
  }
  *out = value;
  return true;
}

bool Expect(const char*& p, char c) {
  if (*p != c) return false;
  ++p;
  return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last.
  // 1970-01-01 gives era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(long long y, unsigned m) {
  static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

int64_t Fail(const char* message) {
  ALDF_LOG('e', message);
  return -1;
}

}  // namespace

int64_t from_rfc3339(const char* text) {
  if (!text) return Fail("from_rfc3339() received null pointer.");
  const char* p = text;
  long long year, month, day, hour, minute, second;
  if (!ReadNumber(p, 9999, &year) || !Expect(p, '-')) return Fail("from_rfc3339() failed to read year.");
  if (!ReadNumber(p, 99, &month) || !Expect(p, '-')) return Fail("from_rfc3339() failed to read month.");
  if (!ReadNumber(p, 99, &day) || (*p != 'T' && *p != 't' && *p != ' '))
    return Fail("from_rfc3339() failed to read date.");
  ++p;
  if (!ReadNumber(p, 99, &hour) || !Expect(p, ':')) return Fail("from_rfc3339() failed to read hour.");
  if (!ReadNumber(p, 99, &minute) || !Expect(p, ':')) return Fail("from_rfc3339() failed to read minute.");
  if (!ReadNumber(p, 99, &second)) return Fail("from_rfc3339() failed to read second.");
  if (*p == '.') {
    ++p;
    if (*p < '0' || *p > '9') return Fail("from_rfc3339() failed to read milli second.");
    while (*p >= '0' && *p <= '9') ++p;
  }
  long long offset = 0;
  if (*p == 'Z' || *p == 'z') {
    offset = 0;
  } else if (*p == '+' || *p == '-') {
    const long long sign = *p == '-' ? -1 : 1;
    ++p;
    long long oh, om;
    if (!ReadNumber(p, 23, &oh) || !Expect(p, ':')) return Fail("from_rfc3339() failed to read hour offset.");
    if (!ReadNumber(p, 59, &om)) return Fail("from_rfc3339() failed to minute offset.");
    offset = sign * (oh * 3600 + om * 60);
  } else {
    return Fail("from_rfc3339() failed to read time offset.");
  }
  // The month is tested first because DaysInMonth uses it as an array index; second 60 is let
  // through for leap seconds.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, static_cast<unsigned>(month)) || hour > 23 ||
      minute > 59 || second > 60)
    return -1;
  const long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // Subtracting the offset gives UTC: 2024-05-06T10:20:30+09:00 is day 19849, so 1714953600 +
  // 37230 - 32400 = 1714958430. Text after the offset is not looked at, which lets a whole record
  // be passed in.
  return days * 86400 + hour * 3600 + minute * 60 + second - offset;
}

bool log_should_be_extracted(const char* record, const char* levels, int64_t from, int64_t to) {
  // The length check also means the level is not NUL, which strchr would find in any string.
  if (!record || std::strlen(record) <= kLevelIndex) {
    ALDF_LOG('d', "Record string is null or too short.");
    return false;
  }
  if (!levels || !*levels) return false;
  if (!std::strchr(levels, record[kLevelIndex]) && !std::strchr(levels, '*')) return false;
  int64_t t = from_rfc3339(record);
  return t != -1 && from <= t && t <= to;
}

void remove_trailing_record_separator(char* record, const char* separator) {
  if (!record) return;
  const char* sep = separator && *separator ? separator : "\r\n";
  const size_t n = std::strlen(sep);
  size_t length = std::strlen(record);
  // n is at least 1 because an empty separator was replaced above, so each pass shortens the
  // record and the loop ends.
  while (length >= n && std::memcmp(record + length - n, sep, n) == 0) {
    length -= n;
    record[length] = '\0';
  }
}

ZARVET_EXPORT int alExtract(const tagAPPLOGGER_INFO_t* info, const char* levels, int64_t from, int64_t to,
                            int* count, ALEXTRACT_CALLBACK callback, void* user) {
  if (!info) {
    ALDF_LOG('e', "NULL LOGGERINFO received in alExtract.");
    return 3;
  }
  if (to < from) {
    ALDF_LOG('w', "swapping \"from\" and \"to\" parameter in alExtract.");
    std::swap(from, to);
  }
  LogLocker::Handle lock = nullptr;
  int locked = LogLocker::Lock(info, &lock, kExtractLockTimeoutMs);
  if (locked == 1) return 4;
  if (locked != 0) return 2;

  const std::string path(info->path, strnlen(info->path, sizeof info->path));
  const std::string separator(info->RecordSep, strnlen(info->RecordSep, 2));
  CLogReader reader;
  if (!reader.start(path.c_str())) {
    if (count) *count = 0;
    LogLocker::Unlock(lock);
    return 2;
  }
  int matches = 0;
  int status = 0;
  char* line = nullptr;
  // lineNumber counts lines read, matching or not, so the callback gets the position in the file.
  for (unsigned lineNumber = 1; reader.readLine(&line, &status); ++lineNumber) {
    bool keepGoing = true;
    if (log_should_be_extracted(line, levels, from, to)) {
      ++matches;
      if (callback) {
        remove_trailing_record_separator(line, separator.c_str());
        keepGoing = callback(line, lineNumber, user) != 0;
      }
    }
    std::free(line);
    line = nullptr;
    if (!keepGoing) break;
  }
  reader.end();
  int rc = 0;
  // A stop by the callback leaves status 1 and the end of the file leaves 0, so -1 means the
  // reading itself failed.
  if (status == -1) {
    ALDF_LOG('e', "error occured while reading log.");
    rc = 2;
  }
  LogLocker::Unlock(lock);
  if (count) *count = matches;
  return rc;
}
