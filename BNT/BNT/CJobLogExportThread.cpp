/*
 * Runs the export program for one period on a worker thread and records the outcome. The
 * constructor enters the period in a task-wide set, Run builds the argument text and starts the
 * thread, and the thread appends the program's status to the history log. The destructor takes the
 * period out of the set again.
 */
#include "CJobLogExportThread.h"

#include <cerrno>
#include <ctime>
#include <mutex>
#include <set>

#include "CBntLog.h"
#include "CCommonUtility.h"
#include "CScheduledExportHistory.h"
#include "CStringUtils.h"

namespace {

std::mutex g_progressLock;
// A multiset, because two workers may hold equal bounds; the period then counts as in progress
// until both are gone.
std::multiset<std::pair<int64_t, int64_t>> g_inProgress;

}  // namespace

CJobLogExportThread::CJobLogExportThread(const PROCESS_START_PARAM& start, const CJobLogExportStatus& period,
                                         const char* logPath)
    : m_threadProc(&CJobLogExportThread::JobLogExportThreadProc),
      m_start(start),
      m_period(period),
      m_logPath(logPath ? logPath : "") {
  // Entered here and not in the thread, so that a check made before Run already finds the period.
  std::lock_guard<std::mutex> hold(g_progressLock);
  g_inProgress.emplace(m_period.GetStartTime(), m_period.GetEndTime());
}

CJobLogExportThread::~CJobLogExportThread() {
  std::lock_guard<std::mutex> hold(g_progressLock);
  auto it = g_inProgress.find({m_period.GetStartTime(), m_period.GetEndTime()});
  // Erasing by iterator removes one entry; erasing by value would also drop that of another worker
  // with the same bounds.
  if (it != g_inProgress.end()) g_inProgress.erase(it);
}

bool CJobLogExportThread::IsPeriodInProgress(int64_t start, int64_t end) {
  std::lock_guard<std::mutex> hold(g_progressLock);
  return g_inProgress.count({start, end}) > 0;
}

bool CJobLogExportThread::CreateCommand(const std::vector<std::pair<std::string, std::string>>& items,
                                        std::string* out) const {
  if (!out) {
    BNTLOG(BNT_LOGOWNER_TEDITHRD, BNT_LOGLEVEL_ERROR, "invalid parameter.");
    return false;
  }
  std::string text;
  for (const auto& [key, value] : items) {
    // The comma goes only between items: {a, 1} and {b, 2} give "a=1,b=2". Keys and values are
    // taken as they are, so the caller has to encode them.
    if (!text.empty()) text += ",";
    text += key + "=" + value;
  }
  *out = text;
  return true;
}

bool CJobLogExportThread::CreateProcessStartCommand(std::string* out) const {
  // Works on a copy, so the history log keeps the commas: "A,B" is passed to the program as "A_B".
  std::string printerIds = m_period.GetPrinterId();
  for (char& c : printerIds)
    if (c == ',') c = '_';
  // Values are encoded so that none can add, split or change another item.
  auto e = [](const std::string& value) { return CStringUtils::EncodeCommandValue(value); };
  const std::vector<std::pair<std::string, std::string>> items = {
      {"execlog_path", e(m_start.execLogPath)},
      {"execlog_level", e(m_start.execLogLevel)},
      {"applogger_path", e(m_start.appLoggerPath)},
      {"costcalc_path", e(m_start.costCalcPath)},
      {"destination_path", e(m_period.GetFilePath())},
      {"end_time", std::to_string(m_period.GetEndTime())},
      {"start_time", std::to_string(m_period.GetStartTime())},
      {"resource_path", e(m_start.resourcePath)},
      {"language", e(m_start.language)},
      {"costsetting_path", e(m_start.costSettingPath)},
      {"printerid", e(printerIds)},
  };
  if (!CreateCommand(items, out)) {
    BNTLOG(BNT_LOGOWNER_TEDITHRD, BNT_LOGLEVEL_ERROR, "CreateCommand() failed.");
    return false;
  }
  return true;
}

bool CJobLogExportThread::Run() {
  std::string argument;
  if (!CreateProcessStartCommand(&argument)) {
    BNTLOG(BNT_LOGOWNER_TEDITHRD, BNT_LOGLEVEL_ERROR, "CreateProcessStartCommand() failed.");
    return false;
  }
  // Must be set before the thread starts, as the thread reads it without a lock.
  m_argument = argument;
  if (!CThreadBase::Run()) {
    BNTLOG_CODE(BNT_LOGOWNER_TEDITHRD, BNT_LOGLEVEL_ERROR, errno, "CCommonUtility::StartThread() failed.");
    return false;
  }
  return true;
}

unsigned CJobLogExportThread::ThreadProc() { return m_threadProc(this); }

unsigned CJobLogExportThread::JobLogExportThreadProc(void* worker) {
  auto* self = static_cast<CJobLogExportThread*>(worker);
  if (!self) return 1;
  const int status = CCommonUtility::ExecuteProcess(self->m_start.programPath, self->m_argument);
  // Kept at once, since time() and the writing of the history may change errno before it is
  // logged.
  const int startError = errno;
  self->m_period.SetResultCode(status);
  self->m_period.SetExecutionTime(static_cast<int64_t>(time(nullptr)));
  // A failed start is written too, with its negative status. A failed write is only logged and
  // does not change the thread's exit code.
  if (!CScheduledExportHistory(self->m_logPath.c_str()).Write({self->m_period}))
    BNTLOG(BNT_LOGOWNER_TEDITHRD, BNT_LOGLEVEL_ERROR, "Write() failed. logFilePath=" + self->m_logPath);
  if (status < 0) {
    BNTLOG_CODE(BNT_LOGOWNER_TEDITHRD, BNT_LOGLEVEL_ERROR, startError, "CCommonUtility::ExecuteProcess() failed. ");
    return 1;
  }
  return static_cast<unsigned>(status);
}
