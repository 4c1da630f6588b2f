// CCostCalcPrinter: the printer search on threads of its own, through the discovery plug-in.
#include <chrono>
#include <cstring>

#include "ActionLogWriter.h"
#include "CostCalcPrinterSearch.h"
#include "DeviceID1284.h"

namespace {

// N is deduced from the array, so the size given to strcpy_s cannot drift from the field's real
// size when a result field is resized.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  strcpy_s(field, N, text.c_str());
}

// A plug-in field that fills all N bytes has no terminator; strnlen stops at N, so such a field is
// read whole and not past its end.
template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Kinds 6, 2 and 1 name the connection by themselves. For the rest the service name decides:
// without one the text is "usb", with one it is "frnd".
const char* ConnectionText(uint32_t portKind, const std::string& serviceName) {
  switch (portKind) {
    case 6: return "bonjour";
    case 2: return "ipv6";
    case 1: return "ipv4";
    default: return serviceName.empty() ? "usb" : "frnd";
  }
}

}  // namespace

// Prepares the request that the next FindPrinter copies. Whatever an earlier call left is wiped
// first, so a null address or community really means none. Kind 2, for example, gives search type
// 0x10002, and an unlisted kind falls back to 0x10000.
void CCostCalcPrinter::SetSearchInfo(int kind, const char* address, int notifyEach, unsigned, const char* community) {
  m_searchInfo = {};
  m_searchCommunity.reset();
  bool network = true;
  switch (kind) {
    case 1: m_searchInfo.searchType = 0x10001; break;
    case 2: m_searchInfo.searchType = 0x10002; break;
    case 3: m_searchInfo.searchType = 3; network = false; break;
    case 4: m_searchInfo.searchType = 6; network = false; break;
    default: m_searchInfo.searchType = 0x10000; break;
  }
  // Kinds 3 and 4 clear the network flag, so a community passed with them is ignored. The name is
  // kept as an owned string because the caller's pointer need not outlive this call.
  if (network && community) m_searchCommunity = std::make_unique<std::string>(community);
  if (address) strcpy_s(m_searchInfo.ipaddr, sizeof m_searchInfo.ipaddr, address);
  m_searchInfo.isEachNotify = static_cast<uint32_t>(notifyEach);
  m_searchInfo.cancelInterval = static_cast<uint16_t>(m_retry.cancelInterval);
  m_searchInfo.searchTimeout = static_cast<uint32_t>(m_retry.searchTimeOut);
  m_searchInfo.ttl = static_cast<uint32_t>(m_retry.searchTtl);
}

// Starts a search and returns at once: 0 means that the thread runs, -1 that the plug-in check or
// the thread start failed. Printers and the end are reported through the callbacks, on the new
// thread.
int CCostCalcPrinter::FindPrinter(PRINTER_SEARCH_END_CALLBACK end, PRINTER_SEARCH_RESULT_CALLBACK result) {
  if (!CheckDllMethodPointer()) return -1;
  auto search = std::make_unique<Search>();
  search->manager = this;
  search->request = m_searchInfo;
  search->community = std::move(m_searchCommunity);  // a search consumes the parameters' name
  // The request points into the string that this Search owns, so the pointer holds for as long as
  // the Search does.
  search->request.communityName = search->community ? search->community->c_str() : nullptr;
  search->end = end;
  search->result = result;
  try {
    // The thread gets the raw address. Moving the unique_ptr into m_searches afterwards does not
    // move the Search itself, and a failed start frees it before it reaches the list.
    search->thread = std::thread(RunSearch, search.get());
  } catch (const std::system_error&) {
    CORE_LOG_ERROR(0, "StartThread() failed.");
    return -1;
  }
  m_searches.push_back(std::move(search));
  return 0;
}

// Body of the search thread. The plug-in gets the Search as its context and hands it back to
// OnPrinterFound and OnSearchCancelQuery, which is how these static callbacks find their search.
void CCostCalcPrinter::RunSearch(Search* search) {
  if (PD_SEARCHPRINTER fn = search->manager->m_fn.searchPrinter) {
    _tagPDSearchInfo request = search->request;
    fn(&request, OnPrinterFound, OnSearchCancelQuery, search);
    if (search->end) search->end(0);
  }
  // Set last, also when there is no search function, because MonitoringFindPrinter takes it as the
  // sign that the callbacks are over and the thread can be joined.
  search->ended.set_value();
}

// Only raises the flags and does not wait. A search notices at its next cancel query or found
// printer; MonitoringFindPrinter is what collects the ended threads.
long CCostCalcPrinter::FindPrinterStop() {
  for (const auto& search : m_searches) search->stop = 1;
  return 0;
}

// Joins and removes the ended searches. The deadline is shared, so three searches with 1000 ms
// wait about 1000 ms together, not 3000. A search still running stays in the list for a later call
// and makes the result -1.
int CCostCalcPrinter::MonitoringFindPrinter(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int rc = 0;
  for (auto it = m_searches.begin(); it != m_searches.end();) {
    Search& search = **it;
    if (search.endedFuture.wait_until(deadline) != std::future_status::ready) {
      rc = -1;
      ++it;
      continue;
    }
    // The join must come before the erase: destroying a std::thread that is still joinable ends
    // the process.
    search.thread.join();
    it = m_searches.erase(it);
  }
  return rc;
}

int CCostCalcPrinter::OnSearchCancelQuery(int, int* cancel, void* context) {
  auto* search = static_cast<Search*>(context);
  if (cancel && search) *cancel = search->stop;
  return 0;
}

int CCostCalcPrinter::OnPrinterFound(const _tagPDPrinterInfo* printers, int32_t count, void* context) {
  auto* search = static_cast<Search*>(context);
  // A stopped search reports no further printers, even if the plug-in still delivers some.
  if (!search || search->stop == 1 || !search->result || !printers) return false;
  for (int32_t i = 0; i < count; ++i) search->manager->ReportPrinter(*search, printers[i]);
  return true;
}

// Passes a found printer on only if its device ID names both ZEPH and PRXA. Kind 6 asks for the ID
// by service name and takes the model and serial number from it; other kinds use the pairs
// delivered with the printer, if there are any.
void CCostCalcPrinter::ReportPrinter(const Search& search, const _tagPDPrinterInfo& printer) {
  std::string name = Text(printer.deviceName), serial = Text(printer.serialNo), address = Text(printer.port);
  const std::string service = Text(printer.serviceInstanceName);
  const uint32_t portKind = printer.portType;
  if (portKind == 6) address = service;
  CDeviceID1284 id;
  if (portKind == 6) {
    char buffer[1024] = {};
    if (!GetDeviceID(6, service.c_str(), 0, 0, buffer, sizeof buffer, 0)) {
      CORE_LOG_ERROR(0, ("GetDeviceID() failed. printer=" + address).c_str());
      return;
    }
    if (!id.Parse(buffer)) {
      CORE_LOG_ERROR(0, ("CDeviceID1284 Parse() failed. printer=" + address).c_str());
      return;
    }
    name = id.GetValue({"MODEL", "MDL"});
    serial = id.GetValue({"SERIALNUMBER", "PSE"});
  } else if (const _tagPDDeviceId* pairs = printer.deviceId) {
    std::string text;
    // Rebuilds the "key:value;" text that the parser reads: the pairs MDL/A1 and CMD/ZEPH become
    // "MDL:A1;CMD:ZEPH;". A pair lacking either half is left out.
    for (uint64_t i = 0; pairs->pairs && i < pairs->count; ++i)
      if (pairs->pairs[i].key && pairs->pairs[i].value)
        text += std::string(pairs->pairs[i].key) + ":" + pairs->pairs[i].value + ";";
    if (!id.Parse(text.c_str())) {
      CORE_LOG_ERROR(0, ("CDeviceID1284 Parse() failed. printer=" + address).c_str());
      return;
    }
  }
  if (!id.Find({"COMMAND SET", "CMD"}, "ZEPH")) {
    CORE_LOG_INFO(0, ("ZEPH is not Supported. printer=" + address).c_str());
    return;
  }
  if (!id.Find({"SOJ"}, "PRXA")) {
    CORE_LOG_INFO(0, ("PRXA is not Supported. printer=" + address).c_str());
    return;
  }
  tagPRINTER_SEARCH_RESULT_t result{};
  Put(result.printerName, name);
  Put(result.serialNumber, serial);
  Put(result.connection, address);
  result.driverUseFlag = printer.reserved1 != 0;
  result.unUseDriverFlag = portKind == 0xFFFFFFFFu;
  result.portType = portKind;
  Put(result.connectIF, ConnectionText(portKind, service));
  result.locationId = printer.locationId;
  result.nicIndex = static_cast<int32_t>(printer.nicIndex);
  // The result lives on this stack frame, so the callback must copy what it wants to keep.
  search.result(&result);
}
