/*
 * Fetches a printer's new job log records through the plug-ins and stores them in the database in
 * batches, saving a resume point after each one. Initialize must run first; GetJobLog then decides
 * which record numbers are new and registers them, and AddDB stores what was registered. The
 * registered entries refer to reshaped records inside m_records and m_olderRecords, so both sets
 * must stay untouched until AddDB is done. The resume point links one run to the next: its record
 * is fetched again and compared, to tell whether the log continues where the last run stopped.
 */
#include "CAccessPrinter.h"

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "CCMLibLogger.h"
#include "CNamedLock.h"
#include "JobLogDBInterface.h"
#include "CRizaJoblog.h"
#include "DetchSettings.h"
#include "DetchText.h"
#include "JobLogDBInterface.h"
#include "MacUtility.h"

namespace {

constexpr const char* kIpTrackerCallerId = "d0f1b301-41d1-4185-9e2d-566c295f95e7";

// Log code of a printer plug-in result.
int PrinterLogCode(int result) {
  switch (result) {
    case 2: return 4003;
    case 4: return 4002;
    case 5: return 4004;
    case 17: return 4005;
    case 18: return 4006;
    default: return 4001;
  }
}

// A number after optional leading blanks; text that does not begin with one gives 0.
unsigned long long UnsignedOf(const std::string& text) {
  // strtoull by itself accepts a minus sign and would turn "-1" into a huge number, so the first
  // character after the blanks must be a digit. Text after the digits is ignored: "12ab" gives 12.
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos || text[i] < '0' || text[i] > '9') return 0;
  return std::strtoull(text.c_str() + i, nullptr, 10);
}

// Like UnsignedOf, but one sign directly before a digit is allowed: " -5" gives -5, while "-" and
// "- 5" give 0.
long long SignedOf(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  const char c = text[i];
  const bool sign = c == '-' || c == '+';
  if (!(c >= '0' && c <= '9') && !(sign && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9'))
    return 0;
  return std::strtoll(text.c_str() + i, nullptr, 10);
}

// The steady clock only moves forward, so time limits measured with it hold even when the system
// time is changed during the run.
uint64_t MonotonicMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Letter case does not matter, and any unknown text gives 3. Initialize uses 0 instead when the
// setting is absent altogether.
uint32_t PortTypeOf(const std::string& text) {
  if (strcasecmp(text.c_str(), "ipv4") == 0) return 1;
  if (strcasecmp(text.c_str(), "ipv6") == 0) return 2;
  if (strcasecmp(text.c_str(), "bonjour") == 0) return 6;
  return 3;
}

}  // namespace

CAccessPrinter::CAccessPrinter(IDetchLogger* log)
    : m_log(log), m_records(log), m_olderRecords(log), m_fields(log) {}

// The record sets and fields are cleared before the plug-ins are finalized, so that whatever they
// give back through CRizaJoblog still finds it loaded.
CAccessPrinter::~CAccessPrinter() {
  m_records.Clear();
  m_olderRecords.Clear();
  m_registered.Clear();
  IpTracker_Terminate(m_ipTracker, m_ipTrackerLibrary);
  m_resume.reset();
  m_fieldSet.reset();
  m_db.reset();
  if (m_ipTrackerLibrary) FreeLibrary(m_ipTrackerLibrary);
  m_fields.Clear();
  CRizaJoblog::Finalize();
  CRizaDevice::Finalize();
}

// A missing plug-in path or printer id keeps the member's earlier value; other missing settings
// become empty or 0. Nothing is returned to the caller: failures are logged, or leave a null
// object that GetJobLog checks for.
void CAccessPrinter::Initialize(const std::map<std::string, std::string>& settings, const std::string& password) {
  // Null tells a missing key from one present with an empty value. The port type and the two path
  // warnings depend on that difference.
  auto value = [&settings](const char* key) -> const std::string* {
    auto it = settings.find(key);
    return it == settings.end() ? nullptr : &it->second;
  };
  auto text = [&value](const char* key, const std::string& fallback) {
    const std::string* v = value(key);
    return v ? *v : fallback;
  };
  m_joblogPluginPath = text("rizaJoblog_path", m_joblogPluginPath);
  m_devicePluginPath = text("pipsdevice_path", m_devicePluginPath);
  const std::string dbFolder = text("joblogdb_path", "");
  const unsigned long long volume = UnsignedOf(text("joblogdb_volume", ""));
  const std::string driverPath = text("joblogdbdriver_path", "");
  m_printerId = text("printerid", m_printerId);
  const std::string* ipTrackerPath = value("iptracker_path");
  const std::string* printerListPath = value("printerlist_path");

  std::memset(&m_config, 0, sizeof m_config);
  m_config.connectInfo.portType = value("iftype") ? PortTypeOf(*value("iftype")) : 0;
  CopyCut(m_config.connectInfo.portName, sizeof m_config.connectInfo.portName, text("address", ""));
  m_config.locationId = static_cast<uint32_t>(UnsignedOf(text("location_id", "")));
  // Goes through a signed 32-bit value so that a negative index keeps its bit pattern: "-1" is
  // stored as 4294967295.
  m_config.nicIndex = static_cast<uint32_t>(static_cast<int32_t>(SignedOf(text("nic_index", ""))));
  m_config.usbRetryCount = static_cast<uint32_t>(UnsignedOf(text("usbretry_count", "")));
  m_config.usbRetryInterval = static_cast<uint32_t>(UnsignedOf(text("usbretry_interval", "")));
  m_config.commRetryCount = static_cast<uint32_t>(UnsignedOf(text("commuretry_count", "")));
  m_config.commRetryInterval = static_cast<uint32_t>(UnsignedOf(text("commuretry_interval", "")));
  m_password = password;
  if (!ipTrackerPath) DETCHLOG(m_log, Id(), 0, 'e', "IpTrackerDllPathCMDKey is not exist in in_settingData.");
  if (!printerListPath) DETCHLOG(m_log, Id(), 0, 'e', "PrinterListPathCMDKey is not exist in in_settingData.");

  std::memset(m_config.reserved, 0, sizeof m_config.reserved);
  m_config.retryOverridePresent = 0;
  m_config.retryOverride = nullptr;

  // Debug lines only: the helper's standard output reaches the agent's, which is no place for them.
  DETCHLOG(m_log, Id(), 0, 'd', "m_CommConfig.connectInfo.portType[%d]",
           static_cast<int>(m_config.connectInfo.portType));
  DETCHLOG(m_log, Id(), 0, 'd', "m_CommConfig.connectInfo.portName[%s]", m_config.connectInfo.portName);

  // When memory is short these stay null instead of throwing, and GetJobLog then returns
  // kDetchMissingObject.
  m_resume.reset(new (std::nothrow) CConnectionJobLog(m_printerId, m_log));
  m_db.reset(new (std::nothrow) CAccessDB(dbFolder, volume, driverPath, m_log));
  m_fieldSet.reset(new (std::nothrow) CDetchFieldSet());

  // Comes before both plug-ins because they are handed m_ipTracker. The hook takes the log by
  // reference, hence the check for null.
  if (m_log) IpTracker_Initialize(printerListPath ? *printerListPath : "", kIpTrackerCallerId, &m_ipTracker,
                                  m_ipTrackerLibrary, *m_log);
  if (!CRizaJoblog::Initialize(m_joblogPluginPath.c_str(), m_log, m_ipTracker, m_ipTrackerLibrary))
    DETCHLOG(m_log, Id(), kDetchFailure, 'e', "Load DLL Error.[RizaJobLog]");
  if (!CRizaDevice::Initialize(m_devicePluginPath.c_str(), m_log, m_ipTracker, m_ipTrackerLibrary))
    DETCHLOG(m_log, Id(), kDetchFailure, 'e', "Load DLL Error.[RizaDevice]");
}

// Picks the entry whose key sorts first by byte value, so "en0" wins over "en1" but "10" also
// comes before "2". A null key counts as empty and therefore ranks first. The address is returned
// as a copy, which lets the caller release the list at once.
std::string CAccessPrinter::DeterminTopPriorityMacAddress(const _tagPDMacAddressInfo* list, unsigned count) {
  if (!list || count == 0) return {};
  const _tagPDMacAddressInfo* chosen = &list[0];
  // A text that is a prefix of another ranks before it; on equal texts the earlier entry stays.
  for (unsigned i = 1; i < count; ++i) {
    const char* key = list[i].key ? list[i].key : "";
    const char* held = chosen->key ? chosen->key : "";
    if (std::strcmp(key, held) < 0) chosen = &list[i];
  }
  return chosen->macAddress ? chosen->macAddress : "";
}

// Gives 0 when the printer id equals the chosen address, 1 when it differs and -1 when the
// addresses could not be read. The comparison is exact, letter case included.
int CAccessPrinter::CheckPrinterIdIsEqualToMacAddress() {
  _tagPDMacAddressInfo* list = nullptr;
  uint32_t count = 0;
  const uint32_t result = CRizaDevice::GetMacAddress(&m_config, &list, &count);
  if (result != 0) {
    DETCHLOG(m_log, Id(), result, 'e', "PDGetMacAddress error.");
    return -1;
  }
  const std::string mac = DeterminTopPriorityMacAddress(list, count);
  CRizaDevice::ReleaseMacAddress(list, count);
  return m_printerId == mac ? 0 : 1;
}

int CAccessPrinter::FetchSupportedRange(uint32_t* min, uint32_t* max) {
  const int result = CRizaJoblog::GetRangeCaps(&m_config, nullptr, min, max);
  if (result == 0) return 0;
  DETCHLOG(m_log, Id(), PrinterLogCode(result), 'e', "Get RangeCaps Error. return[%d]", result);
  return kDetchFailure;
}

// An empty log (result 11) is an ordinary outcome with its own code and an info line. GetJobLog
// hands any nonzero result straight on, so nothing is fetched after it.
int CAccessPrinter::FetchRange(uint32_t* first, uint32_t* last) {
  const int result = CRizaJoblog::GetRange(&m_config, m_password.c_str(), first, last);
  if (result == 0) return 0;
  if (result == 11) {
    DETCHLOG(m_log, Id(), kDetchNoNewRecords, 'i', "Get JobLog None.");
    return kDetchNoNewRecords;
  }
  DETCHLOG(m_log, Id(), PrinterLogCode(result), 'e', "Get JobLogRange Error. return[%d]", result);
  return kDetchFailure;
}

int CAccessPrinter::FetchFieldSet(CJoblogFields* fields) {
  const int result = fields->Fetch(m_config, m_password.c_str());
  if (result == 0) return 0;
  DETCHLOG(m_log, Id(), PrinterLogCode(result), 'e', "Get FieldSet Error. return[%d]", result);
  return kDetchFailure;
}

// A plug-in error does not stop the fetch: this machine's offset from GMT takes the place of the
// printer's. The switch only chooses how the error is logged, and a level of 0 means no line at
// all.
int32_t CAccessPrinter::FetchTimeZone() {
  int32_t offset = 0;
  const uint32_t result = CRizaDevice::GetTimeZone(&m_config, &offset);
  if (result == 0) return offset;
  struct Line {
    char level;
    int code;
  } line{'w', kDetchFailure};
  switch (result) {
    case 2: line = {'w', 4003}; break;
    case 4: line = {'e', 4002}; break;
    case 5: line = {'e', 4004}; break;
    case 17: line = {'w', 4005}; break;
    case 18: line = {'w', 4006}; break;
    case 10: line = {0, 0}; break;  // the printer tells no offset: nothing to report
    default: break;
  }
  if (line.level) DETCHLOG(m_log, Id(), line.code, line.level, "Get TimeZone Error.");
  return static_cast<int32_t>(GetSecondsFromGMT());
}

// Receives the range, decrypts it and reshapes it, in that order, since each step works on the
// result of the one before. m_queue must exist already, as it tells how many numbers the range
// holds. `keep` points to the number whose decrypted form has to survive for the comparison in
// GetJobLog, or is null.
int CAccessPrinter::FetchJoblogRecords(CJoblogRecords& records, uint32_t from, uint32_t to, const uint32_t* keep,
                                       bool registeredWhole) {
  int result = records.FetchRecords(m_config, m_password.c_str(), from, to, m_queue->GetCountInRange(from, to));
  if (result != 0) {
    DETCHLOG(m_log, Id(), PrinterLogCode(result), 'e', "Get JobLog Error. return[%u]", static_cast<unsigned>(result));
    return kDetchFailure;
  }
  if ((result = records.CheckUnobfuscate(m_printerId.c_str())) != 0) {
    DETCHLOG(m_log, Id(), PrinterLogCode(result), 'e', "Unobfuscate JobLog Error. return[%u]",
             static_cast<unsigned>(result));
    return kDetchFailure;
  }
  bool invalid = false;
  // Of the decrypted forms only the resume point's is looked at again: the others are not kept.
  // A set registered whole from its first record needs only its batch ends' received forms for
  // the resume file; they are the ones kept while the records come in order.
  const CJoblogRecords::Release release{m_queue.get(), from, kBatchSize, JOBLOGDB_MAX_RECORD_SIZE};
  if ((result = records.ModifyRowsInTurn(m_printerId.c_str(), m_fields, m_timeZoneOffset, keep, &invalid,
                                         registeredWhole ? &release : nullptr)) != 0) {
    DETCHLOG(m_log, Id(), PrinterLogCode(result), 'e', "Modify Row JobLog Error. return[%u]",
             static_cast<unsigned>(result));
    return kDetchFailure;
  }
  if (invalid) {
    // Invalid records do not fail the fetch; the others are still registered. AddDB reads this
    // flag when nothing is left to store.
    m_invalidSeen = true;
    DETCHLOG(m_log, Id(), 4104, 'e', "Invalid Record Exists.");
  }
  return 0;
}

// The fields always come from m_records, even when older records are registered too, so one field
// set serves the whole run and m_records must have been fetched first.
void CAccessPrinter::FillFieldSet() {
  m_fieldSet->SetData(m_records.ModifiedFieldCount(), m_records.ModifiedFields(), true);
}

// Used when there is no usable resume point. Registering starts at the first fetched record, which
// lets the fetch release the received forms that no batch end will need.
int CAccessPrinter::GetJobLogRange(uint32_t first, uint32_t last) {
  if (!m_fieldSet || !m_resume || m_printerId.empty() || !m_log || !m_queue) {
    CMLOG('e', 0, "receive wrong parameter.");
    return kDetchMissingObject;
  }
  const int result = FetchJoblogRecords(m_records, first, last, nullptr, true);
  if (result != 0) return result;
  RegisterJobLog(m_records, first, last);
  FillFieldSet();
  return 0;
}

// Follows the queue's order of numbers instead of adding one, and registers both ends. A number
// without a record, or with an empty one, is passed over. If memory runs short, what is registered
// so far stays and can still be stored; the resume point then ends there, so the next run can
// continue after it.
int CAccessPrinter::RegisterJobLog(const CJoblogRecords& records, uint32_t from, uint32_t to) {
  // The range's records take no room of their own in the store, only its stretches do.
  m_registered.Reserve(m_queue->GetCountInRange(from, to));
  for (uint32_t number = from;;) {
    int64_t time = 0;
    const tagJOBLOG_RECORD_t* record = records.GetModifiedRecordByNumber(number, &time);
    uint64_t size = 0;
    // Copied with memcpy because this makes no assumption about the field's alignment.
    if (record) std::memcpy(&size, &record->size, sizeof size);
    if (!record) {
      CMLOG('e', 0, "GetModifiedRecordByNumber() failed (ignored). num[%u]", number);
    } else if (size != 0) {
      // By the time's address: the set's records and times lie one after the other, so a range
      // registered in order is held as one stretch.
      if (!m_registered.Add(records.TimeOf(record), record)) {
        CMLOG('e', 0, "new CJobLog() failed.");
        return 0;
      }
      // The database refuses a longer record, and refusing it would stop this printer's storing
      // at that record for good: its longest values are cut to fit instead.
      if (size > JOBLOGDB_MAX_RECORD_SIZE) {
        if (m_registered.FitLast(JOBLOGDB_MAX_RECORD_SIZE)) {
          DETCHLOG(m_log, Id(), 4105, 'w', "Oversized record cut to fit. num[%u] size[%llu]", number,
                   static_cast<unsigned long long>(size));
        } else {
          DETCHLOG(m_log, Id(), 4105, 'e', "Oversized record left out. num[%u] size[%llu]", number,
                   static_cast<unsigned long long>(size));
          // FitLast left the record at its full size, so it has to be taken out again, or it would
          // reach the database too long.
          m_registered.RemoveLast();
        }
      }
    }
    if (number == to) break;
    if (!m_queue->GetNextNumber(number, &number)) {
      CMLOG('e', 0, "GetNextNumber() failed. num[%u]", number);
      break;
    }
  }
  return 0;
}

// Chooses the range by the resume point. With numbers 100 to 150 held and a resume point at 120,
// records 120 to 150 are fetched first. If 120 is still the same record, 121 to 150 are
// registered. If not, 100 to 119 are fetched as well and everything from 100 to 150 is registered,
// oldest first.
int CAccessPrinter::GetJobLog() {
  if (!m_resume || !m_fieldSet || !m_db) return kDetchMissingObject;
  uint32_t min = 0, max = 0, first = 0, last = 0;
  int result = FetchSupportedRange(&min, &max);
  if (result != 0) return result;
  if ((result = FetchRange(&first, &last)) != 0) return result;
  // Built before any records are fetched, because FetchJoblogRecords and RegisterJobLog both step
  // and count through it.
  m_queue = std::make_unique<CJoblogQueue>(first, last, min, max);
  if (!m_queue->IsValid()) {
    DETCHLOG(m_log, Id(), 4001, 'e', "JobLog range error.");
    return kDetchFailure;
  }
  if ((result = FetchFieldSet(&m_fields)) != 0) return result;
  m_timeZoneOffset = FetchTimeZone();
  m_records.Clear();
  m_olderRecords.Clear();

  if (m_resume->IsFirstTime()) return GetJobLogRange(first, last);
  if (m_resume->IsFailed()) {
    DETCHLOG(m_log, Id(), 4101, 'e', "Check Error. Lost by JobLog.");
    return GetJobLogRange(first, last);
  }
  const uint32_t n = m_resume->GetJobLogNo();
  // The printer no longer holds the record to continue from, so records after it may be gone too.
  // This is logged as a loss and everything still held is taken.
  if (!CJoblogQueue::IsNumberInRange(n, first, last)) {
    DETCHLOG(m_log, Id(), 4101, 'e', "Check Error. Lost by JobLog.");
    return GetJobLogRange(first, last);
  }
  // Starts at n itself, not after it: the record at the resume point is needed once more for the
  // comparison.
  if ((result = FetchJoblogRecords(m_records, n, last, &n)) != 0) return result;
  const tagJOBLOG_RECORD_t* stored = m_records.GetUnobfuscatedRecordByNumber(n);
  uint64_t size = 0;
  uint8_t* data = nullptr;
  if (stored) {
    std::memcpy(&size, &stored->size, sizeof size);
    std::memcpy(&data, &stored->data, sizeof data);
  }
  // The number alone does not prove that this is the record stored last time, so its size and
  // content are compared as well.
  if (stored && m_resume->IsMatch(size, data)) {
    uint32_t next = 0;
    // No number follows n, so nothing has been added since the last run.
    if (!m_queue->GetNextNumber(n, &next)) return kDetchNoNewRecords;
    RegisterJobLog(m_records, next, last);
    FillFieldSet();
    return 0;
  }
  DETCHLOG(m_log, Id(), 4101, 'e', "Check Error. Lost by JobLog.");
  // When n is the first number there is nothing older to fetch, and no previous number to ask for.
  if (n != first) {
    uint32_t previous = 0;
    m_queue->GetPreviousNumber(n, &previous);
    if ((result = FetchJoblogRecords(m_olderRecords, first, previous)) != 0) return result;
    RegisterJobLog(m_olderRecords, first, previous);
  }
  // Here n is registered as well, since it turned out not to be the record stored before. This
  // comes after the older records to keep the storing order.
  RegisterJobLog(m_records, n, last);
  FillFieldSet();
  return 0;
}

// The returned code tells whether anything was committed: a is 0 until the first batch is
// complete, and each failure or timeout has one code for before that and another for after it.
int CAccessPrinter::AddDB() {
  const unsigned limitMs = ShortenedWaitMs("ZARVET_DETCH_STORE_LIMIT_MS", kStoreTimeLimitMs);
  const unsigned pauseMs = ShortenedWaitMs("ZARVET_DETCH_RETRY_PAUSE_MS", kStoreRetryPauseMs);
  const uint64_t startMs = MonotonicMs();
  if (m_registered.Empty()) {
    if (!m_invalidSeen) return 0;
    // New records that all had to be left out are a failure, not "nothing new".
    DETCHLOG(m_log, Id(), 4104, 'e', "No valid record to store.");
    return kDetchFailure;
  }
  const unsigned long total = m_registered.Count();
  for (unsigned long a = 0;;) {
    // The range runs from a up to but not including b. With 2500 records the batches are 0 to
    // 1000, 1000 to 2000 and 2000 to 2500.
    const unsigned long b = a + kBatchSize < total ? a + kBatchSize : total;
    // The limit covers all batches together and is looked at only before connecting, so a batch
    // already begun is not cut off by it.
    if (MonotonicMs() - startMs > limitMs) {
      DETCHLOG(m_log, Id(), a == 0 ? 4106 : 4107, 'e', "total TimeOut.");
      return a == 0 ? kDetchTimeoutBeforeCommit : kDetchTimeoutAfterCommit;
    }
    const int connected = m_db->ConnectDB();
    if (connected == 0) {
      int stored = AddDBInternal(a, b);
      // Called even when the batch failed, so that the database does not stay open and locked.
      const int closed = m_db->DisconnectDB();
      // The resume point still follows the batch's commit, but with the database closed: the syncs
      // of its file need not hold up the other helpers waiting for the lock.
      if (stored == 0) stored = WriteResumePoint(b);
      if (stored != 0 || closed != 0) {
        if (stored != 0) DETCHLOG(m_log, Id(), 4102, 'e', "Connect JobLogDB Error.");
        if (closed != 0) DETCHLOG(m_log, Id(), kDetchFailure, 'w', "Disconnect DB Error.");
        return a > 0 ? kDetchFailedAfterCommit : kDetchFailure;
      }
      if (b == total) return 0;
      GiveWayToWaitingUsers();
      a = b;
    } else if (connected == kDetchTimeoutBeforeCommit) {
      CMLOG('d', 0, "ConnectDB() timeout.");
      // a is unchanged, so the same batch is tried again. Until a first batch is stored the next
      // attempt follows without a pause.
      if (a > 0) Sleep(pauseMs);
    } else {
      CMLOG('e', connected, "ConnectDB() failed.");
      return a > 0 ? kDetchFailedAfterCommit : kDetchFailure;
    }
  }
}

// Must be called after DisconnectDB: while this run still held the lock, IsTaken would end the
// wait at once.
void CAccessPrinter::GiveWayToWaitingUsers() {
  // The pause between batches lets another user of the database in; with nobody waiting for its
  // lock it would only slow the store down. It ends once one of them holds the lock: this run then
  // waits for it like the others.
  const uint64_t startMs = MonotonicMs();
  while (MonotonicMs() - startMs < kBatchPauseMs && CNamedLock::HasWaiters(kJobLogDBAccessLockName) &&
         !CNamedLock::IsTaken(kJobLogDBAccessLockName))
    Sleep(kWaiterCheckMs);
}

// Stores the records from `from` up to but not including `to` under a single commit. An error
// returns before that commit, and the resume point then stays at the previous batch.
int CAccessPrinter::AddDBInternal(unsigned long from, unsigned long to) {
  if (m_fieldSet->GetFieldNum() == 0 || !m_fieldSet->GetFieldPointer()) {
    DETCHLOG(m_log, Id(), kDetchFailure, 'e', "Not Regist FieldSet.");
    return kDetchFailure;
  }
  if (m_db->AddFieldSet(m_fieldSet.get()) != 0) {
    DETCHLOG(m_log, Id(), 4102, 'e', "Add FieldSet Error.");
    return kDetchFailure;
  }
  // Holding the shared pointer keeps the field array alive for all the calls in the loop.
  const std::shared_ptr<const tagJoblogField_t> fields = m_fieldSet->GetFieldPointer();
  for (unsigned long i = from; i < to; ++i) {
    const CDetchJobLog record = m_registered.At(i);
    const int result =
        m_db->AddJobLog(m_printerId, record, fields.get(), static_cast<unsigned long>(m_fieldSet->GetFieldNum()));
    // A record may come a second time, for instance when an earlier run committed its batch but
    // could not write the resume point. Treating that as an error would stop the storing at the
    // same place every time.
    if (result == 0 || result == kDetchAlreadyStored) continue;
    const time_t when = static_cast<time_t>(record.GetTime());
    std::tm t{};
    gmtime_r(&when, &t);
    DETCHLOG(m_log, Id(), 4102, 'e', "Add JobLog Error. JobTime[%04d/%02d/%02d %02d:%02d:%02d]", t.tm_year + 1900,
             t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return kDetchFailure;
  }
  if (m_db->Commit() != 0) {
    DETCHLOG(m_log, Id(), 4102, 'e', "Commit Error.");
    return kDetchFailure;
  }
  return 0;
}

// `to` is the end of the batch just committed, so its last record is at to - 1. AddDB returns
// early when nothing is registered, which keeps `to` above 0.
int CAccessPrinter::WriteResumePoint(unsigned long to) {
  // The resume point keeps the hints of the fetch its record came from: only those decrypt it.
  const uint32_t number = m_registered.NumberAt(to - 1);
  const CJoblogRecords* source = &m_records;
  // The two sets cover separate ranges, so a number is found in one of them at most. Which one
  // matters for the hints passed on below.
  const tagJOBLOG_RECORD_t* original = m_records.GetOriginalRecordByNumber(number);
  if (!original) {
    source = &m_olderRecords;
    original = m_olderRecords.GetOriginalRecordByNumber(number);
  }
  // The received form must still be held at this point. FetchJoblogRecords gives the release the
  // same kBatchSize that AddDB steps by; changing one without the other would drop forms that are
  // looked up here.
  if (!original) {
    CMLOG('e', 0, "cann't find Original JOBLOG_RECORD.");
    return kDetchFailure;
  }
  uint64_t size = 0;
  uint8_t* data = nullptr;
  std::memcpy(&size, &original->size, sizeof size);
  std::memcpy(&data, &original->data, sizeof data);
  m_resume->SetData(number, size, data, source->Hints(), source->HintCount());
  const int written = m_resume->Write();
  if (written != 0) {
    DETCHLOG(m_log, Id(), written, 'e', "Set ConnectionJobLog Error.");
    return kDetchFailure;
  }
  return 0;
}
