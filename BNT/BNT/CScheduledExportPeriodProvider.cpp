/*
 * Works out which export periods are due and what each output file is called.
 * GetPeriodsAndCostSettingPath leads: it reads the schedule, has CreateAllPeriods lay out the
 * series up to now, drops what has not ended, lets ExtractTargetPeriods compare the rest with the
 * export log, and names each survivor through CreateSaveFilePath. Times travel as Unix seconds but
 * are stepped as local calendar dates. The log is read under the same named lock that
 * CScheduledExportHistory writes it with.
 */
#include "CScheduledExportPeriodProvider.h"

#include <fcntl.h>
#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "CBntLog.h"
#include "CCommonBNTUtility.h"
#include "CNamedLock.h"
#include "CScheduledExportHistory.h"
#include "CTimeUtility.h"
#include "CommonXmlPxd.h"
#include "FileLayer.h"

namespace {

// 'D', 'W' or 'M' for a cycle text of that one letter in either case; 0 otherwise.
char CycleLetter(const char* cycle) {
  // Exactly one character is accepted, so "Day" gives 0 just as an empty text does.
  if (!cycle || !cycle[0] || cycle[1]) return 0;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(cycle[0])));
  return c == 'D' || c == 'W' || c == 'M' ? c : 0;
}

// 1: the file is there, 0: it is not (ENOENT), -1: that cannot be told (errno set). Asked through
// the file layer; an entry that cannot be looked at is not taken for a missing one.
int Presence(const char* path) {
  // O_PATH needs no read permission on the file, and O_NOFOLLOW makes a symbolic link count as
  // present even when its target is missing.
  const int fd = zfile::Files().Open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd < 0) return errno == ENOENT ? 0 : -1;
  zfile::Files().Close(fd);
  return 1;
}

using XmlPxdPtr = std::unique_ptr<CCommonXmlPxd, void (*)(CCommonXmlPxd*)>;

XmlPxdPtr NewXmlPxd() {
  CCommonXmlPxd* xml = nullptr;
  // On failure the pointer is set back to null, so the deleter has nothing to free and callers can
  // test for it.
  if (!CCommonBNTUtility::CreateXmlPxd(&xml)) xml = nullptr;
  return XmlPxdPtr(xml, &CCommonBNTUtility::DeleteXmlPxd);
}

// Checks the arguments and that the file is there, and makes the XML access object.
int OpenForReading(const char* path, bool hasOutput, XmlPxdPtr* xml) {
  if (!path || !hasOutput) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return CScheduledExportPeriodProvider::kInvalidParameter;
  }
  const int presence = Presence(path);
  if (presence == 0) {
    BNTLOG_CODE(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_INFO, ENOENT, std::string("file not found. pFilePath=") + path);
    return CScheduledExportPeriodProvider::kNotFound;
  }
  if (presence < 0) {
    // Only absence means "nothing recorded yet": a log that is there unseen may hold successes.
    const int error = errno;
    // Works on the saved copy of errno, because building the message and logging may change errno
    // itself.
    BNTLOG_CODE(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, error,
                std::string("file cannot be checked. pFilePath=") + path + " errno=" + std::to_string(error) + " (" +
                    std::strerror(error) + ")");
    return CScheduledExportPeriodProvider::kUnreadable;
  }
  *xml = NewXmlPxd();
  if (!*xml) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "CCommonBNTUtility::CreateXmlPxd() failed.");
    return CScheduledExportPeriodProvider::kFailed;
  }
  return CScheduledExportPeriodProvider::kDone;
}

bool ToUnixTime(const tm& date, int64_t* out) {
  const long t = CTimeUtility::ConvertFromLocalDateToUTCTime(date);
  // Negative means failure here, so a date before 1970 cannot be used as a period bound.
  if (t < 0) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "CTimeUtility::ConvertFromLocalDateToUTCTime() failed.");
    return false;
  }
  *out = t;
  return true;
}

}  // namespace

int CScheduledExportPeriodProvider::GetPeriodsAndCostSettingPath(const char* settingPath, const char* logPath,
                                                                 std::vector<CJobLogExportStatus>* periods,
                                                                 std::string* language,
                                                                 std::string* costSettingPath) const {
  if (!settingPath || !logPath || !periods || !language || !costSettingPath) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return kInvalidParameter;
  }
  COMMONXMLPXD_SCHEDULE_SETTING setting;
  // The code is passed on unchanged, so the caller can tell a missing schedule (kNotFound) from
  // one that cannot be read (kUnreadable).
  const int read = ReadScheduleSettingFile(settingPath, &setting);
  if (read != kDone) {
    BNTLOG_CODE(BNT_LOGOWNER_MAIN, read == kNotFound ? BNT_LOGLEVEL_INFO : BNT_LOGLEVEL_ERROR, read,
                "ReadScheduleSettingFile() failed.");
    return read;
  }
  // Without a log no export could be recorded, and every period would be exported again at every
  // request: nothing is exported.
  if (!logPath[0]) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "scheduled-export log path is empty; nothing is exported.");
    periods->clear();
    *language = setting.language;
    *costSettingPath = setting.costsetting_dirpath;
    return kDone;
  }
  const time_t now = Now();
  // Without an update time the series starts now: a daily schedule then yields just today, which
  // the filter below drops, so nothing is due yet.
  const int64_t seriesStart = setting.update_time.empty() ? now : std::atol(setting.update_time.c_str());
  const int day = std::atoi(setting.day.c_str());
  std::vector<std::pair<int64_t, int64_t>> all;
  if (!CreateAllPeriods(seriesStart, now, setting.cycle.c_str(), day, &all)) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "CreateAllPeriods() failed.");
    return kFailed;
  }
  int64_t today = 0;
  if (!ToUnixTime(CTimeUtility::GetStartTimeOfDay(now), &today)) return kFailed;
  std::vector<CJobLogExportStatus> ended;
  for (const auto& [start, end] : all) {
    // Only periods that ended before today's midnight stay. On 10 May the daily period of 9 May
    // ends at 23:59:59, one second before that midnight, and is kept; that of 10 May is dropped.
    if (end >= today) continue;
    CJobLogExportStatus period;
    period.SetStartTime(start);
    period.SetEndTime(end);
    period.SetCycle(setting.cycle);
    period.SetDay(day);
    ended.push_back(period);
  }
  std::vector<CJobLogExportStatus> targets;
  // Only "yes", in either case, turns deep recovery on; an empty or different text leaves it off.
  const bool deep = strcasecmp(setting.deep_recovery.c_str(), "yes") == 0;
  const int extracted = ExtractTargetPeriods(ended, logPath, deep, &targets);
  if (extracted != kDone) {
    BNTLOG_CODE(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, extracted, "ExtractTargetPeriods() failed.");
    return extracted;
  }
  std::vector<CJobLogExportStatus> named;
  for (CJobLogExportStatus& target : targets) {
    std::string path;
    // A period that gets no file name is left out of the result, and the others still go through.
    if (!CreateSaveFilePath(setting.destination_dirpath.c_str(), target.GetStartTime(), target.GetEndTime(), &path)) {
      BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "CreateSaveFilePath() failed.");
      continue;
    }
    target.SetFilePath(path);
    named.push_back(target);
  }
  *periods = std::move(named);
  *language = setting.language;
  *costSettingPath = setting.costsetting_dirpath;
  return kDone;
}

int CScheduledExportPeriodProvider::ExtractTargetPeriods(const std::vector<CJobLogExportStatus>& periods,
                                                         const char* logPath, bool deepRecovery,
                                                         std::vector<CJobLogExportStatus>* targets) const {
  if (!logPath || !targets) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return kInvalidParameter;
  }
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> entries;
  // The entries decide two things below: which periods are already exported, and which were tried
  // without success.
  const int read = ReadScheduledExportLogFile(logPath, &entries);
  if (read != kDone) {
    BNTLOG_CODE(BNT_LOGOWNER_MAIN, read == kNotFound ? BNT_LOGLEVEL_INFO : BNT_LOGLEVEL_ERROR, read,
                "ReadScheduledExportLogFile() failed.");
    // Only a log that does not exist yet is empty. A log that is there but cannot be read may
    // hold successful exports: exporting every period again would duplicate them.
    if (read != kNotFound) {
      // A lock that could not be taken (kFailed) ends here as well as an unreadable log. The
      // caller sees success with nothing due.
      targets->clear();
      return kDone;
    }
    entries.clear();
  }
  std::vector<CJobLogExportStatus> remaining;
  // Taken by value, because the log's execution time and result code are written into the copy
  // before it is kept.
  for (CJobLogExportStatus period : periods) {
    bool exported = false;
    for (const COMMONXMLPXD_SCHEDULED_EXPORT_LOG& entry : entries) {
      // Both bounds must match to the second. After a change of cycle or day the new periods have
      // other bounds, so old entries no longer cover them.
      if (std::atoll(entry.start_time.c_str()) != period.GetStartTime() ||
          std::atoll(entry.end_time.c_str()) != period.GetEndTime())
        continue;
      period.SetExecutionTime(std::atoll(entry.execution_time.c_str()));
      period.SetResultCode(std::atoi(entry.err_code.c_str()));
      // A failed entry does not end the search, since a later one for the same period may record
      // success. If none does, the period keeps the code and time of the last matching entry.
      if (period.GetResultCode() == 0) {
        exported = true;
        break;
      }
    }
    if (!exported) remaining.push_back(period);
  }
  // Deep recovery takes every period without a successful export, earlier failures and gaps
  // included.
  if (deepRecovery) {
    *targets = std::move(remaining);
    return kDone;
  }
  // Otherwise only the newest unbroken run of untried periods is taken. With A, B, C and D left
  // and B reported as executed, the walk goes from 4 to 2 and stops, so C and D are returned and A
  // and B are not. Periods exported with success are already gone from the list and do not end the
  // walk.
  size_t first = remaining.size();
  while (first > 0 && !remaining[first - 1].IsExecuted()) --first;
  targets->assign(remaining.begin() + static_cast<std::ptrdiff_t>(first), remaining.end());
  return kDone;
}

int CScheduledExportPeriodProvider::ReadScheduleSettingFile(const char* path,
                                                            COMMONXMLPXD_SCHEDULE_SETTING* setting) const {
  XmlPxdPtr xml(nullptr, &CCommonBNTUtility::DeleteXmlPxd);
  if (const int opened = OpenForReading(path, setting != nullptr, &xml); opened != kDone) return opened;
  // Parsed into a local first, so a file that fails halfway leaves the caller's setting unchanged.
  COMMONXMLPXD_SCHEDULE_SETTING read;
  if (!xml->ReadScheduleSettingFile(path, &read)) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "ReadScheduleSettingFile() failed.");
    return kUnreadable;
  }
  *setting = read;
  return kDone;
}

int CScheduledExportPeriodProvider::ReadScheduledExportLogFile(
    const char* path, std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG>* entries) const {
  XmlPxdPtr xml(nullptr, &CCommonBNTUtility::DeleteXmlPxd);
  if (const int opened = OpenForReading(path, entries != nullptr, &xml); opened != kDone) return opened;
  // Keeps this read apart from an append by CScheduledExportHistory::Write. The presence check
  // above comes first, so a missing log returns kNotFound at once instead of waiting for the lock.
  CNamedLock lock;
  if (lock.Lock(CScheduledExportHistory::kLockName, CScheduledExportHistory::LockTimeoutMs()) != CNamedLock::kLocked) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "Lock() failed.");
    return kFailed;
  }
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> read;
  const bool ok = xml->ReadScheduledExportLogFile(path, &read);
  // Released as soon as the file has been read; logging and handing over the entries need no lock.
  lock.Unlock();
  if (!ok) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "ReadScheduledExportLogFile() failed.");
    return kUnreadable;
  }
  *entries = std::move(read);
  return kDone;
}

bool CScheduledExportPeriodProvider::CreateAllPeriods(int64_t start, int64_t end, const char* cycle, int day,
                                                      std::vector<std::pair<int64_t, int64_t>>* periods) const {
  if (!periods || !cycle) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return false;
  }
  // A schedule whose update time lies in the future ends here as a failure, not as an empty list.
  if (start > end) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "startTime > endTime");
    return false;
  }
  // An empty cycle is a valid schedule with no periods, whereas an unknown letter fails in
  // GetPeriodStartDate.
  if (!cycle[0]) {
    periods->clear();
    return true;
  }
  const tm startDay = CTimeUtility::GetStartTimeOfDay(static_cast<time_t>(start));
  // The limit is the midnight that begins the end day, so it can be compared with period starts,
  // which are midnights too.
  int64_t endLimit = 0;
  if (!ToUnixTime(CTimeUtility::GetStartTimeOfDay(static_cast<time_t>(end)), &endLimit)) return false;
  tm periodStart{};
  if (!GetPeriodStartDate(startDay, cycle, day, &periodStart)) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "GetPeriodStartDate() failed.");
    return false;
  }
  std::vector<std::pair<int64_t, int64_t>> made;
  int64_t nextTime = 0;
  // Runs at least once, and again while the next period starts on or before the end day. For a
  // daily cycle from 9 May to 10 May, 15:00, it makes 9 May, goes on because 10 May equals the
  // limit, makes 10 May and stops at 11 May. The last period may therefore still be running; the
  // caller filters it.
  do {
    tm next{};
    if (!GetNextPeriodStartDate(periodStart, cycle, day, &next)) {
      BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "GetNextPeriodStartDate() failed.");
      return false;
    }
    tm last = next;
    // May give day 0, which normalizeTime has to carry back: 1 June becomes 0 June and then 31
    // May.
    last.tm_mday -= 1;
    last.tm_hour = 23;
    last.tm_min = 59;
    last.tm_sec = 59;
    if (!CTimeUtility::normalizeTime(&last)) {
      BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "CTimeUtility::normalizeTime() failed.");
      return false;
    }
    int64_t first = 0, lastSecond = 0;
    if (!ToUnixTime(periodStart, &first) || !ToUnixTime(last, &lastSecond) || !ToUnixTime(next, &nextTime))
      return false;
    made.emplace_back(first, lastSecond);
    // The next start is reused as it is, so periods join without a gap or an overlap.
    periodStart = next;
  } while (nextTime <= endLimit);
  *periods = std::move(made);
  return true;
}

bool CScheduledExportPeriodProvider::GetPeriodStartDate(const tm& date, const char* cycle, int day, tm* start) const {
  if (!start) return false;
  tm d = date;
  d.tm_hour = d.tm_min = d.tm_sec = 0;
  switch (CycleLetter(cycle)) {
    case 'D':
      break;
    case 'W':
      // Counts as tm_wday does, with 0 for Sunday and 6 for Saturday.
      if (day < 0 || day > 6) {
        BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter. day=" + std::to_string(day));
        return false;
      }
      // tm_wday must be right before the loop reads it, so the date is normalized here and after
      // each step back.
      if (!CTimeUtility::normalizeTime(&d)) return false;
      // Takes six steps at most and none when the date already falls on that weekday. From a
      // Wednesday (3) with day 1 it goes back two days to Monday.
      while (d.tm_wday != day) {
        d.tm_mday -= 1;
        if (!CTimeUtility::normalizeTime(&d)) return false;
      }
      break;
    case 'M':
      // Up to 31 is allowed even though some months are shorter; GetNextPeriodStartDate cuts the
      // day to the month's length.
      if (day < 1 || day > 31) {
        BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter. day=" + std::to_string(day));
        return false;
      }
      d = CTimeUtility::GetPeriodStartDate(d, day);
      break;
    default:
      BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, std::string("invalid parameter. pCycle=") + (cycle ? cycle : ""));
      return false;
  }
  *start = d;
  return true;
}

bool CScheduledExportPeriodProvider::GetNextPeriodStartDate(const tm& start, const char* cycle, int day,
                                                            tm* next) const {
  if (!next) return false;
  tm d = start;
  switch (CycleLetter(cycle)) {
    case 'D':
      d.tm_mday += 1;
      break;
    case 'W':
      d.tm_mday += 7;
      break;
    case 'M': {
      // The day goes to 1 before the month moves on. Otherwise 31 January would become 31
      // February, which normalizes into March and skips a month. December plus one is carried into
      // January of the next year.
      d.tm_mday = 1;
      d.tm_mon += 1;
      if (!CTimeUtility::normalizeTime(&d)) return false;
      const int last = CTimeUtility::GetLastDayOfThisMonth(d).tm_mday;
      // Uses the scheduled day, not the day of the previous start, so a cut does not stick: with
      // day 31 the starts run 31 January, 28 or 29 February, 31 March.
      d.tm_mday = day < last ? day : last;
      break;
    }
    default:
      BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, std::string("invalid parameter. pCycle=") + (cycle ? cycle : ""));
      return false;
  }
  if (!CTimeUtility::normalizeTime(&d)) return false;
  *next = d;
  return true;
}

bool CScheduledExportPeriodProvider::CreateSaveFilePath(const char* folder, int64_t start, int64_t end,
                                                        std::string* path) const {
  if (!folder || !path) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return false;
  }
  char from[32] = {}, to[32] = {};
  if (!CTimeUtility::UnixTimeToLocalDate(static_cast<long>(start), from, sizeof from, "%Y%m%d", 0)) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR,
           "CTimeUtility::UnixTimeToLocalDate() failed. startTime=" + std::to_string(start));
    return false;
  }
  // The end is the period's last second, so the name shows its last day: a week from 6 to 12 May
  // 2024 gives JobCostList_20240506-20240512.
  if (!CTimeUtility::UnixTimeToLocalDate(static_cast<long>(end), to, sizeof to, "%Y%m%d", 0)) {
    BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR,
           "CTimeUtility::UnixTimeToLocalDate() failed. endTime=" + std::to_string(end));
    return false;
  }
  const std::string base = (std::filesystem::path(folder) / ("JobCostList_" + std::string(from) + "-" + to)).string();
  std::string candidate = base + ".csv";
  // A name is taken as free only when Presence reports ENOENT; one that cannot be checked counts
  // as used. The plain name is tried first, then "(2)" up to "(999)", and after that the search
  // fails.
  for (unsigned n = 2; Presence(candidate.c_str()) != 0; ++n) {
    if (n > 999) {
      BNTLOG(BNT_LOGOWNER_MAIN, BNT_LOGLEVEL_ERROR, "failed to create unique file name.");
      return false;
    }
    candidate = base + "(" + std::to_string(n) + ").csv";
  }
  *path = candidate;
  return true;
}
