/*
 * Lists the recent errors of the application log that the user has not yet confirmed. GetLogger
 * has the run-time loaded alExtract pass records from the confirmation time up to now to
 * ReadLogCallBack, which keeps those with a code from 4000 to 4999 in m_records. GetLogData then
 * reduces them to the latest of each category and code and copies these into an array for the
 * caller, released through FreeLogger. SetTime moves the confirmation time, and with it the start
 * of the next fetch.
 */
#include "Logger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>

#include "ActionLogWriter.h"
#include "CCommonBNTUtility.h"
#include "CCommonUtility.h"
#include "CommonXmlPxd.h"
#include "CoreNumberText.h"

namespace {

constexpr const char* kConfirmTimeName = "ErrorLogConfirmTime";
constexpr long kFirstFetchErrorCode = 4000;
constexpr long kLastFetchErrorCode = 4999;
// Fields of a log record: time, level, pid, process, application, category, sub-category, value, ...
constexpr size_t kTimeField = 0;
constexpr size_t kCategoryField = 5;
constexpr size_t kValueField = 7;

// Empty fields are kept, so later ones hold their position: "a,,b" gives three fields, and an
// empty record gives one empty field.
std::vector<std::string> SplitAtCommas(const char* record) {
  std::vector<std::string> fields;
  const char* start = record;
  for (const char* at = record;; ++at) {
    if (*at == ',' || *at == '\0') {
      fields.emplace_back(start, static_cast<size_t>(at - start));
      if (*at == '\0') break;
      start = at + 1;
    }
  }
  return fields;
}

// The value field as a whole decimal number; false for anything else.
bool ReadCode(const std::string& text, long* code) {
  if (text.empty()) return false;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // The end pointer must have reached the terminator, so "4001x" is refused rather than read as
  // 4001.
  if (end == text.c_str() || *end != '\0') return false;
  *code = value;
  return true;
}

}  // namespace

CLogger::CLogger() {
  m_module = LoadLibrary(CCommonUtility::GetLibPath(PATH_KIND_APPLOGGER).c_str());
  // Without the library the rest of the set-up is skipped; GetLogger tests both the function and
  // the path before it uses them.
  if (!m_module) return;
  m_alExtract = reinterpret_cast<ALEXTRACT_FN>(GetProcAddress(m_module, "alExtract"));
  std::string path, level;
  if (LoadXmlData(&path, &level)) FillCoreLogBlock(path, level, &m_block);
  std::string stored;
  if (CCommonUtility::GetRegistryHKCUValue(kRegistryKey, kConfirmTimeName, &stored) && !stored.empty())
    m_confirmTime = std::strtol(stored.c_str(), nullptr, 10);
}

CLogger::~CLogger() { FreeLibrary(m_module); }

bool CLogger::LoadXmlData(std::string* path, std::string* level) {
  CCommonXmlPxd* raw = nullptr;
  if (!CCommonBNTUtility::CreateXmlPxd(&raw)) return false;
  // The object goes back to the utility that created it on every way out, whichever of the two
  // reads fails.
  std::unique_ptr<CCommonXmlPxd, void (*)(CCommonXmlPxd*)> xml(raw, &CCommonBNTUtility::DeleteXmlPxd);
  return xml->GetErrLogFilePath(path) && xml->GetErrLogLevel(level);
}

int CLogger::GetLogger(tagLOG_INFO_t** out) {
  if (!out) return 0;
  *out = nullptr;
  if (!m_alExtract || m_block.path[0] == '\0') return 0;
  const long now = static_cast<long>(std::time(nullptr));
  // A confirmation later than now (a clock set back) leaves nothing unconfirmed; the logger would
  // otherwise take the two bounds the other way round.
  if (m_confirmTime > now) return 0;
  // ReadLogCallBack returns 1 while this is set and 0 otherwise, so it must be set before
  // alExtract starts.
  m_busy = true;
  m_records.clear();
  int count = 0;
  m_alExtract(&m_block, "e", m_confirmTime, now, &count, &CLogger::ReadLogCallBack, this);
  int kept = GetLogData(out);
  m_busy = false;
  return kept;
}

int CLogger::ReadLogCallBack(const char* record, unsigned /*lineNo*/, void* user) {
  auto* self = static_cast<CLogger*>(user);
  if (!self || !record) return 0;
  std::vector<std::string> fields = SplitAtCommas(record);
  long code = 0;
  // The size test comes first because a record with fewer than eight fields has no value field to
  // read.
  if (fields.size() > kValueField && ReadCode(fields[kValueField], &code) && code >= kFirstFetchErrorCode &&
      code <= kLastFetchErrorCode)
    self->m_records.push_back({fields[kTimeField], fields[kCategoryField], fields[kValueField]});
  return self->m_busy ? 1 : 0;
}

int CLogger::GetLogData(tagLOG_INFO_t** out) {
  // Times are compared as text, which is right only for a fixed-width format with the largest unit
  // first. Being stable, the sort leaves records of equal time in the order they arrived.
  std::stable_sort(m_records.begin(), m_records.end(),
                   [](const Record& a, const Record& b) { return a.time < b.time; });
  // The latest record of each category and code, ordered by the two.
  std::map<std::pair<std::string, std::string>, const Record*> latest;
  // Later records overwrite earlier ones under the same key: code 4001 at 10:00 and 11:00 in one
  // category leaves only the 11:00 one. The map points into m_records, which must not change until
  // the copy below is done.
  for (const Record& r : m_records) latest[{r.category, r.detail}] = &r;
  const int count = static_cast<int>(latest.size());
  if (count == 0) return 0;
  // Allocated with calloc because FreeLogger releases the list with free.
  auto* list = static_cast<tagLOG_INFO_t*>(std::calloc(latest.size(), sizeof(tagLOG_INFO_t)));
  if (!list) return count;
  size_t i = 0;
  for (const auto& [key, r] : latest) {
    strcpy_s(list[i].detail, sizeof list[i].detail, r->detail.c_str());
    strcpy_s(list[i].time, sizeof list[i].time, r->time.c_str());
    strcpy_s(list[i].category, sizeof list[i].category, r->category.c_str());
    ++i;
  }
  *out = list;
  return count;
}

void CLogger::FreeLogger(tagLOG_INFO_t** list) {
  if (!list) return;
  std::free(*list);
  *list = nullptr;
}

void CLogger::SetTime(long time) {
  // The registry value serves the next CLogger, the member the next GetLogger of this one.
  CCommonUtility::SetRegistryValue(kRegistryKey, kConfirmTimeName, corenumber::Format(static_cast<int64_t>(time)));
  m_confirmTime = time;
}

// A null or unreadable time becomes 0, which makes the next fetch start from the epoch.
void CLogger::SetTime(const char* localTime) { SetTime(ChangeStringToTimeT(localTime ? localTime : "")); }

long CLogger::ChangeStringToTimeT(const std::string& text) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%Y/%m/%d %H:%M:%S", &tm);
  if (!end || *end != '\0') return 0;
  // -1 lets mktime work out daylight saving for the date; the 0 left by the initialiser would mean
  // standard time and shift summer times by the daylight-saving offset.
  tm.tm_isdst = -1;
  std::time_t seconds = std::mktime(&tm);
  return seconds < 0 ? 0 : static_cast<long>(seconds);
}
