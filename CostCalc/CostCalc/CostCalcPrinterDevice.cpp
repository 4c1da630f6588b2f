// CCostCalcPrinter: what a printer tells about itself through the device plug-in, and the
// password test through the job-log plug-in.
#include <cstdlib>
#include <cstring>

#include "ActionLogWriter.h"
#include "CostCalcPrinter.h"
#include "CostCalcProgress.h"
#include "VeruduTransport.h"

namespace {

// Width of one text slot, terminator included. Readers of a list step through it by this width, so
// it cannot change on one side alone.
constexpr size_t kSlot = 256;

// The transport's cancel query: the user's cancel button.
int QueryProgressCancel(void*) { return costcalcprogress::IsCanceled() ? 1 : 0; }

// One 256-byte slot per text; a text that does not fit leaves its slot empty.
void FillSlots(const std::vector<std::string>& texts, tagCCVector_t* list) {
  *list = {};
  // No texts, and equally a failed allocation below, leave a null block with count 0; the caller
  // cannot tell the two apart.
  if (texts.empty()) return;
  char* items = static_cast<char*>(std::calloc(texts.size(), kSlot));
  if (!items) return;
  for (size_t i = 0; i < texts.size(); ++i) strcpy_s(items + i * kSlot, kSlot, texts[i].c_str());
  list->items = items;
  list->count = texts.size();
}

}  // namespace

// The comparison is exact and case-sensitive: "usb" gives 3, but "USB" falls through to 4 like any
// other unknown text. Only a null text gives 0.
uint32_t CCostCalcPrinter::ConnectTypeStrToInt(const char* text) {
  if (!text) return 0;
  if (std::strcmp(text, "ipv4") == 0) return 1;
  if (std::strcmp(text, "ipv6") == 0) return 2;
  if (std::strcmp(text, "usb") == 0) return 3;
  if (std::strcmp(text, "bonjour") == 0) return 6;
  return 4;
}

// Starts from zeroed settings, so whatever is not set here reaches the plug-in as 0. After a false
// result the settings are only partly filled, without retries and indexes, and the callers in this
// file drop them.
bool CCostCalcPrinter::MakeSettings(uint32_t portType, const char* address, uint32_t locationId, uint32_t nicIndex,
                                    bool withCancel, _tagRizaConfig* settings) {
  *settings = {};
  settings->connectInfo.portType = portType;
  // A null address is accepted and leaves the port name empty.
  if (address) {
    if (errno_t rc = strcpy_s(settings->connectInfo.portName, sizeof settings->connectInfo.portName, address);
        rc != 0) {
      CORE_LOG_ERROR(rc, "U_STRCPY_S2() failed.");
      return false;
    }
  }
  if (withCancel) {
    // The query and its context travel as raw pointer bytes inside the reserved area, at offsets
    // shared with the transport. Without withCancel both places stay zero. QueryProgressCancel
    // ignores the context it is given.
    const VERUDU_CANCEL_QUERY query = QueryProgressCancel;
    void* context = this;
    std::memcpy(settings->reserved + kVeruduCancelQueryOffset, &query, sizeof query);
    std::memcpy(settings->reserved + kVeruduCancelContextOffset, &context, sizeof context);
  }
  settings->locationId = locationId;
  settings->nicIndex = nicIndex;
  settings->commRetryCount = static_cast<uint32_t>(m_retry.netRetryCount);
  settings->commRetryInterval = static_cast<uint32_t>(m_retry.netRetryInterval);
  settings->usbRetryCount = static_cast<uint32_t>(m_retry.usbRetryCount);
  settings->usbRetryInterval = static_cast<uint32_t>(m_retry.usbRetryInterval);
  return true;
}

// Belongs between MakeSettings and the plug-in call, because it works on the finished settings in
// place. The result only tells whether a tracker was bound; the tracker's own return code is
// dropped.
bool CCostCalcPrinter::IpTracker_Track(_tagRizaConfig* settings) {
  if (!m_fn.iptTrack) {
    CORE_LOG_INFO(0, "ipTracker_IptTrackIF is NULL");
    return false;
  }
  m_fn.iptTrack(m_tracker, settings);
  return true;
}

bool CCostCalcPrinter::GetDeviceID(uint32_t portType, const char* address, uint32_t locationId, uint32_t nicIndex,
                                   char* buffer, uint32_t size, uint32_t flags) {
  // Stricter than MakeSettings, which would take a null address.
  if (!address || !buffer || size == 0) {
    CORE_LOG_ERROR(0, "invalid parameter.");
    return false;
  }
  _tagRizaConfig settings;
  // Built without the cancel query, so the user's cancel button does not reach this call.
  if (!MakeSettings(portType, address, locationId, nicIndex, false, &settings)) return false;
  // A function that is not bound fails without a log entry, unlike a plug-in error below.
  if (!m_fn.getDeviceId) return false;
  IpTracker_Track(&settings);
  if (uint32_t rc = m_fn.getDeviceId(&settings, buffer, size, flags); rc != 0) {
    CORE_LOG_ERROR(rc, "PDGetDeviceId() failed.");
    return false;
  }
  return true;
}

// Asks for the MAC address and then the services, each with its own result code, so one can fail
// while the other succeeds. A null serviceList makes GetSupportService return early, which leaves
// the names and with them the service text empty.
void CCostCalcPrinter::GetDeviceInfo(int connectionType, const char* address, tagCCVector_t* macList,
                                     tagCCVector_t* serviceList, char* serviceText, int serviceTextSize,
                                     uint32_t locationId, uint32_t nicIndex, unsigned* macResult,
                                     unsigned* serviceResult) {
  static constexpr uint32_t kPortTypes[] = {1, 2, 3, 4, 4, 6};
  // Type 5 reads index 4 and gives port type 4, type 6 gives 6, and anything outside 1 to 6, such
  // as 0 or 7, gives 4.
  const uint32_t portType = connectionType >= 1 && connectionType <= 6 ? kPortTypes[connectionType - 1] : 4;
  // Both helpers write their result unconditionally, so a null result pointer of the caller is
  // replaced by this variable.
  unsigned ignored = 0;
  GetMacAddress(portType, address, macList, locationId, nicIndex, macResult ? macResult : &ignored);
  std::vector<std::string> names;
  GetSupportService(portType, address, serviceList, locationId, nicIndex, serviceResult ? serviceResult : &ignored,
                    &names);
  std::string text;
  // Only the joined text is used here; whether both services are present is not passed on.
  SearchSupportZephService(names, &text);
  if (serviceText && serviceTextSize > 0) strcpy_s(serviceText, static_cast<size_t>(serviceTextSize), text.c_str());
}

// The result starts at 1 and keeps that value when the list is null, the address does not fit or
// the function is not bound; otherwise it becomes the plug-in's code.
void CCostCalcPrinter::GetMacAddress(uint32_t portType, const char* address, tagCCVector_t* list,
                                     uint32_t locationId, uint32_t nicIndex, unsigned* result) {
  *result = 1;
  if (!list) return;
  *list = {};
  _tagRizaConfig settings;
  if (!MakeSettings(portType, address, locationId, nicIndex, false, &settings) || !m_fn.getMacAddress) return;
  IpTracker_Track(&settings);
  _tagPDMacAddressInfo* entries = nullptr;
  uint32_t count = 0;
  *result = m_fn.getMacAddress(&settings, &entries, &count);
  // The address of the interface whose key sorts first (en0 before en1); the earliest of equal keys.
  const _tagPDMacAddressInfo* first = nullptr;
  for (uint32_t i = 0; entries && i < count; ++i) {
    // A missing key counts as an empty text and so sorts before every named interface. With en1
    // listed before en0, the second entry replaces the first.
    const char* key = entries[i].key ? entries[i].key : "";
    if (!first || std::strcmp(key, first->key ? first->key : "") < 0) first = &entries[i];
  }
  // The list gets at most one slot. An entry without an address still gives one empty slot with
  // count 1, while no entries give count 0.
  if (first) FillSlots({first->macAddress ? first->macAddress : ""}, list);
  // Has to follow FillSlots, since first points into the entries being released. It runs whatever
  // code the plug-in returned.
  if (m_fn.releaseMacAddress) m_fn.releaseMacAddress(entries, count);
}

// Appends to names without clearing it, and the list is filled from the whole vector, so the
// caller passes an empty one. The preset result of 1 works as in GetMacAddress.
void CCostCalcPrinter::GetSupportService(uint32_t portType, const char* address, tagCCVector_t* list,
                                         uint32_t locationId, uint32_t nicIndex, unsigned* result,
                                         std::vector<std::string>* names) {
  *result = 1;
  if (!list) return;
  *list = {};
  _tagRizaConfig settings;
  if (!MakeSettings(portType, address, locationId, nicIndex, false, &settings) || !m_fn.querySupportService) return;
  IpTracker_Track(&settings);
  _tagPDSupportService services{};
  *result = m_fn.querySupportService(&settings, &services);
  for (uint32_t i = 0; services.names && i < services.count; ++i)
    names->push_back(services.names[i] ? services.names[i] : "");
  FillSlots(*names, list);
  // The names were copied into strings above, so the plug-in's memory can go now.
  if (m_fn.releaseSupportService) m_fn.releaseSupportService(&services);
}

// {"joblog", "status", "media"} gives "joblog,status,media" and true; {"joblog"} alone gives
// false. Names must match exactly, and text may be null when only the verdict matters.
bool CCostCalcPrinter::SearchSupportZephService(const std::vector<std::string>& names, std::string* text) {
  bool jobLog = false, media = false;
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    // The comma depends on the position and not on the text, so an empty name keeps its place:
    // {"", "media"} gives ",media".
    if (i > 0) joined += ",";
    joined += name;
    jobLog = jobLog || name == "joblog";
    media = media || name == "media";
  }
  if (text) *text = joined;
  return jobLog && media;
}

// Copies the plug-in's names, a null one as an empty text, and leaves the release of services to
// the caller.
bool CCostCalcPrinter::SearchSupportZephService(const _tagPDSupportService& services, std::string* text) {
  std::vector<std::string> names;
  for (uint32_t i = 0; services.names && i < services.count; ++i)
    names.push_back(services.names[i] ? services.names[i] : "");
  return SearchSupportZephService(names, text);
}

// -1 means the test could not be made: no connection, no bound function, an address that does not
// fit or a plug-in error. Any other value is the plug-in's verdict, handed on unchanged. Unlike
// the queries above, the settings carry the cancel query.
int CCostCalcPrinter::CheckPassword(const tagPRINTER_CONNECTION_INFO_t* connection, const char* password) {
  if (!connection || !m_fn.testAuthentication) return -1;
  _tagRizaConfig settings;
  if (!MakeSettings(ConnectTypeStrToInt(connection->connectionType), connection->address, connection->locationId,
                    connection->nicIndex, true, &settings))
    return -1;
  IpTracker_Track(&settings);
  uint32_t verdict = 0;
  if (m_fn.testAuthentication(&settings, password, &verdict) != 0) return -1;
  return static_cast<int>(verdict);
}
