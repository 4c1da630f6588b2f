/*
 * Runs one helper process on a worker thread and files its outcome for one printer. Run first
 * turns the settings, printer data and retry values into a single comma-separated argument, and
 * starts the thread only if that worked. The thread then hands the argument and the password to
 * the helper, maps the exit status to a message result and stores it through m_results under the
 * printer id. The result manager is held by pointer, so it must outlive the thread.
 */
#include "CJobLogGetThread.h"

#include <utility>
#include <vector>

#include "CBntLog.h"
#include "CCommonUtility.h"
#include "CDetchDictionary.h"
#include "CStringUtils.h"
#include "MacUtility.h"

namespace {

// Sixteen bytes hold the longest 32-bit int in base 10, eleven characters with its sign, and the
// terminating zero.
std::string Decimal(int value) {
  char buffer[16] = {};
  u_itoa(value, buffer, 10);
  return buffer;
}

}  // namespace

CJobLogGetThread::CJobLogGetThread(const std::string& printerId, const std::string& interfaceType,
                                   const std::string& address, const std::string& password, int usbRetryCount,
                                   int usbRetryInterval, int commRetryCount, int commRetryInterval,
                                   unsigned locationId, int nicIndex, const CDetchInfo& settings,
                                   CJobLogGetResultManager& results, tagEXIT_EVENT_t* exitEvent)
    : m_settings(settings),
      m_printerId(printerId),
      m_address(address),
      m_password(password),
      m_interfaceType(interfaceType),
      m_usbRetryCount(usbRetryCount),
      m_usbRetryInterval(usbRetryInterval),
      m_commRetryCount(commRetryCount),
      m_commRetryInterval(commRetryInterval),
      m_locationId(locationId),
      m_nicIndex(nicIndex),
      m_results(&results),
      m_exitEvent(exitEvent) {
  if (m_printerId.empty() || !m_exitEvent) BNTLOG(BNT_LOGOWNER_DETCHTHRD, BNT_LOGLEVEL_ERROR, "invalid parameter.");
}

int CJobLogGetThread::CreateDetchCommandParam(std::string* out) const {
  if (!out) return 0;
  // Every value is encoded, so that a "," or "=" in a path or an address cannot make an item of
  // its own; the helper decodes them.
  const std::string volume = m_settings.jobLogDbVolume.empty() ? "0" : m_settings.jobLogDbVolume;
  // The order matters: DETCH_KEY_SECTION_CMD is a marker, not a value, so the paths and log
  // settings above it belong to the first section and the printer, address and retry items below
  // it to the second.
  const std::vector<std::pair<_DETCH_COMMAND_KEYS, std::string>> items = {
      {DETCH_KEY_PIPSDEVICE_PATH, m_settings.pipsDevicePath},
      {DETCH_KEY_RIZAJOBLOG_PATH, m_settings.rizaJoblogPath},
      {DETCH_KEY_JOBLOGDB_PATH, m_settings.jobLogDbPath},
      {DETCH_KEY_JOBLOGDB_VOLUME, volume},
      {DETCH_KEY_JOBLOGDBDRIVER_PATH, m_settings.jobLogDbDriverPath},
      {DETCH_KEY_IPTRACKER_PATH, m_settings.ipTrackerPath},
      {DETCH_KEY_PRINTERLIST_PATH, m_settings.printerListPath},
      {DETCH_KEY_EXECLOG_PATH, m_settings.execLogPath},
      {DETCH_KEY_EXECLOG_LEVEL, m_settings.execLogLevel},
      {DETCH_KEY_APPLOGGER_PATH, m_settings.appLoggerPath},
      {DETCH_KEY_SECTION_CMD, {}},
      {DETCH_KEY_PRINTERID, m_printerId},
      {DETCH_KEY_IFTYPE, m_interfaceType},
      {DETCH_KEY_ADDRESS, m_address},
      {DETCH_KEY_LOCATION_ID, std::to_string(m_locationId)},
      {DETCH_KEY_NIC_INDEX, std::to_string(m_nicIndex)},
      {DETCH_KEY_USBRETRY_COUNT, Decimal(m_usbRetryCount)},
      {DETCH_KEY_USBRETRY_INTERVAL, Decimal(m_usbRetryInterval)},
      {DETCH_KEY_COMMURETRY_COUNT, Decimal(m_commRetryCount)},
      {DETCH_KEY_COMMURETRY_INTERVAL, Decimal(m_commRetryInterval)},
  };
  const std::string first = CDetchDictionary::FindCommand(DETCH_KEY_SECTION_DETCHINFO);
  if (first.empty()) return 0;
  std::string text = "setcion=" + first;
  for (const auto& [key, value] : items) {
    const std::string keyText = CDetchDictionary::FindCommand(key);
    // One unknown key gives up the whole argument; the text is built in a local string, so the
    // caller's string is still as it was.
    if (keyText.empty()) return 0;
    text += ",";
    text += key == DETCH_KEY_SECTION_CMD ? "setcion=" + keyText : keyText + CStringUtils::EncodeCommandValue(value);
  }
  *out = text;
  return static_cast<int>(text.size());
}

bool CJobLogGetThread::Run() {
  std::string argument;
  if (CreateDetchCommandParam(&argument) == 0 || argument.empty()) {
    BNTLOG(BNT_LOGOWNER_DETCHTHRD, BNT_LOGLEVEL_ERROR, "Run():CreateDetchCommandParam()");
    return false;
  }
  // Stored before the thread starts, because JobLogGetThreadProc reads it there without a lock.
  // The password is not part of it and goes to ExecuteProcess as a separate parameter.
  m_argument = argument;
  return CThreadBase::Run();
}

unsigned CJobLogGetThread::ThreadProc() { return JobLogGetThreadProc(this); }

BNT_MESSAGE_RESULT CJobLogGetThread::ResultOfExitStatus(int status) {
  // Only the low byte counts: 259 (0x103) gives 3 and so FAILURE_INCOMP, while -1 gives 255 and
  // falls to the default. NONE marks a status outside 0 to 5 and is left to the caller to replace.
  switch (status & 0xFF) {
    case 0: return BNT_MESSAGE_RESULT_SUCCESS_NEW;
    case 1: return BNT_MESSAGE_RESULT_SUCCESS_NONE;
    case 2: return BNT_MESSAGE_RESULT_FAILURE;
    case 3: return BNT_MESSAGE_RESULT_FAILURE_INCOMP;
    case 4: return BNT_MESSAGE_RESULT_LOCK_TIMEOUT;
    case 5: return BNT_MESSAGE_RESULT_LOCK_TIMEOUT_INCOMP;
    default: return BNT_MESSAGE_RESULT_NONE;
  }
}

unsigned CJobLogGetThread::JobLogGetThreadProc(void* worker) {
  auto* self = static_cast<CJobLogGetThread*>(worker);
  if (!self) return 0;
  // A helper ended by a signal comes back as 128 + n and is a failure like any other stray status.
  const int status = CCommonUtility::ExecuteProcess(self->m_settings.detchPath, self->m_argument, self->m_password);
  BNT_MESSAGE_RESULT result = ResultOfExitStatus(status);
  // NONE must not reach the session as a result, so a stray status such as 137 (128 + signal 9) is
  // logged and filed as a plain failure.
  if (result == BNT_MESSAGE_RESULT_NONE) {
    BNTLOG_CODE(BNT_LOGOWNER_DETCHTHRD, BNT_LOGLEVEL_ERROR, status & 0xFF, "receive illegal detchResult.");
    result = BNT_MESSAGE_RESULT_FAILURE;
  }
  // Bit 8 of an 8-bit exit status is never set, so no run reports a changed address.
  const bool ipChanged = status >= 0 && (status & 0x100) != 0;
  self->m_results->SetResult(self->m_printerId, result, ipChanged);
  // The return value carries nothing; the outcome travels through m_results.
  return 0;
}
