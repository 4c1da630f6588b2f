// The application's side of the job-log fetch: which registered printers are asked for, the
// request and its answer through the core, the managed-printer list of the job-log database,
// and the refresh that brings the printer list and filters up to date.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CLogManager.h"
#include "CostCalculateManager.h"

namespace {

// A message with a second text (the detail the record carries beside it).
void LogWithDetail(unsigned line, int code, char level, const char* message, const std::string& detail) {
  // The detail goes before the message in WriteLog, the reverse of this helper's own parameter
  // order.
  CLogManager::getInstance()->WriteLog(__FILE__, line, code, level, "", detail.c_str(), message);
}

// For blocks obtained with calloc, which must go back through free and not delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

}  // namespace

// Narrows a core list to the registered printers that the job-log filter allows. The result holds
// copies of the records, so the caller may release the core's list straight afterwards.
std::vector<tagPRINTER_INFO_t> CCostCalculateManager::SelectPrinters(const tagPRINTER_INFO_t* list, int count) const {
  const BasicFilterList filter = CConfigManager::getInstance()->GetPrinterFilter(FILTERING_TYPE_JOBLOG);
  std::vector<tagPRINTER_INFO_t> selected;
  for (int i = 0; list && i < count; ++i) {
    const tagPRINTER_INFO_t& printer = list[i];
    if (!printer.regist) continue;
    // An empty filter lets each registered printer through, while a filter whose entries are all
    // unchecked lets none through. With A checked and B unchecked, registered printers A, B and C
    // give only A, since C has no entry.
    bool marked = filter.empty();
    for (const auto& [id, checked] : filter)
      if (checked && strncasecmp(id.c_str(), printer.printerId, sizeof printer.printerId) == 0) marked = true;
    if (marked) selected.push_back(printer);
  }
  return selected;
}

void CCostCalculateManager::ReloadChangedPrinterList() {
  // The entry point is tested before use, so a library without it costs a log line and not a
  // crash. A failed reload is also just logged, and callers go on.
  auto reload = CORE_FN(m_costCalcLibWrapper, ReLoadPrinterListIF);
  if (!reload) {
    Log(__LINE__, 1, "ReLoadPrinterListIF is NULL.");
    return;
  }
  if (reload() != 0) Log(__LINE__, 10, "ReLoadPrinterListIF failed.");
}

// Returns -1 when there is no usable list, otherwise 0. A failed send or receive still returns 0
// and shows only in m_bntFailed, so callers must look at both. On success *printers belongs to the
// caller, who releases it.
int CCostCalculateManager::RequestJobLogDataForBnt(int* count, tagPRINTER_INFO_t** printers, int mode) {
  if (!m_costCalcLibWrapper.IsInitialized()) return -1;
  // Reset on each request, so that a failure from an earlier run can't colour this result.
  m_bntFailed = false;
  // Modes 0 and 3 import the printers before the list is read; in the other order the list would
  // lack what the import brought.
  if (mode == 0 || mode == 3) {
    const CString language = CConfigManager::getInstance()->GetLanguageWrap();
    if (CORE_FN(m_costCalcLibWrapper, PrinterImportIF)(language, nullptr) != 0) {
      Log(__LINE__, 6, "Read Printer List is failed.");
      return -1;
    }
  }
  *count = CORE_FN(m_costCalcLibWrapper, GetPrinterListIF)(1, printers);
  // *count stays 0 here, which lets Initialize tell an empty list from the other failures that
  // also return -1.
  if (*count == 0) {
    Log(__LINE__, 4, "Printer is 0 Count.", 'i');
    return -1;
  }
  if (*count < 0) {
    // Asking for a negative number of printers would hand the core a list it does not have.
    Log(__LINE__, 10, "GetPrinterList is  Fail.");
    return -1;
  }
  // Other modes need only the list. Mode 3, for instance, imports and reads the printers but sends
  // no job-log request.
  if (mode != 0 && mode != 1 && mode != 4) return 0;
  if (CORE_FN(m_costCalcLibWrapper, ReqJobLogIF)(*printers, *count) != 0) {
    Log(__LINE__, 5, "zarvetbnt Send Fail.");
    m_bntFailed = true;
  }
  int changed = 0;
  // Runs even after a failed send. The send failure stays recorded, since m_bntFailed is only ever
  // set from here on.
  if (CORE_FN(m_costCalcLibWrapper, RecvJobLogIF)(&changed) == -1) {
    Log(__LINE__, 5, "zarvetbnt Recv Fail.", 'w');
    m_bntFailed = true;
  }
  // Comes after the list was fetched, so *printers still holds the records from before the reload.
  if (changed != 0) ReloadChangedPrinterList();
  return 0;
}

int CCostCalculateManager::Initialize(int mode) {
  // Starts at -1 so that a failure before the list is read isn't taken for an empty list below.
  int count = -1;
  tagPRINTER_INFO_t* printers = nullptr;
  const bool loaded = m_costCalcLibWrapper.IsInitialized();
  if (RequestJobLogDataForBnt(&count, &printers, mode) < 0) {
    if (loaded && printers) CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF)(&printers);
    // With no printer left the lists must still drop the printers that went.
    if (loaded && count == 0) UpdatePrinterFilter(nullptr);
    // The result combines two facts. -3 and -2 mean the preparation failed, with and without a
    // job-log failure; -1 and 0 mean it succeeded, again with and without one.
    return m_bntFailed ? -3 : -2;
  }
  UpdatePrinterFilter(nullptr);
  // Selection follows the filter update, so it works with current entries, and precedes the
  // release, because it reads the core's array.
  std::vector<tagPRINTER_INFO_t> selected = SelectPrinters(printers, count);
  CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF)(&printers);
  if (mode == 3) m_tabulationPeriod = GetTabulationPeriod();
  if (selected.empty()) return m_bntFailed ? -1 : 0;
  // Only these modes pass the selection to the job-log database. Of them, just mode 1 also
  // requested job logs above.
  if (mode == 1 || mode == 5 || mode == 7) {
    if (ChangeManagePrinter(selected.size(), selected.data()) != 0) return m_bntFailed ? -3 : -2;
  }
  return m_bntFailed ? -1 : 0;
}

bool CCostCalculateManager::SendRequestGetJobToBnt() {
  if (!m_costCalcLibWrapper.IsInitialized()) return false;
  // Refreshed before the filter is read, so that the request doesn't work from an outdated list.
  UpdatePrinterFilter(nullptr);
  const BasicFilterList filter = CConfigManager::getInstance()->GetPrinterFilter(FILTERING_TYPE_JOBLOG);
  tagPRINTER_INFO_t* list = nullptr;
  int count = 0;
  if (filter.empty()) {
    count = CORE_FN(m_costCalcLibWrapper, GetPrinterListIF)(1, &list);
  } else {
    // Each filter entry is handed over, checked or not; SelectPrinters below drops the unchecked
    // ones.
    for (const auto& entry : filter) CORE_FN(m_costCalcLibWrapper, SetFilterPrinterIdIF)(entry.first.c_str());
    count = CORE_FN(m_costCalcLibWrapper, GetPrinterListIF)(1, &list);
    // The ID filter is state inside the core. Left in place, it would also narrow later
    // GetPrinterListIF calls made for other purposes.
    CORE_FN(m_costCalcLibWrapper, ClearFilterPrinterIdIF)();
  }
  if (count == -1) Log(__LINE__, 10, "GetPrinterList Alloc Error.", 'w');
  // Turns false only when the core rejects a request. Having no printer to ask counts as success.
  bool sent = true;
  if (count == 0) {
    Log(__LINE__, 4, "Printer is 0 Count.", 'i');
  } else if (count > 0) {
    std::vector<tagPRINTER_INFO_t> selected = SelectPrinters(list, count);
    if (!selected.empty()) {
      const int result =
          CORE_FN(m_costCalcLibWrapper, ReqJobLogIF)(selected.data(), static_cast<int>(selected.size()));
      if (result != 0) {
        LogWithDetail(__LINE__, 5, 'e', "zarvetbnt Send Fail.", "ret=" + std::to_string(result));
        sent = false;
      }
    }
  }
  if (list) CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF)(&list);
  return sent;
}

// Asks for exactly the given printers, without consulting the job-log filter. Returns 0 when sent,
// 1 when the library, the list or one of the IDs is missing, 2 for an empty set, 3 for lack of
// memory or a null list, and 4 when the core rejects the request.
int CCostCalculateManager::RequestJobLogAcquisitionByPrinterId(std::set<std::string>& printerIds) {
  if (printerIds.empty()) return 2;
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 10, "CCostCalcLibWrapper is not initialized.", 'w');
    return 1;
  }
  tagPRINTER_INFO_t* list = nullptr;
  const int count = CORE_FN(m_costCalcLibWrapper, GetPrinterListIF)(1, &list);
  // Shared by the exits below, since each return after this point has to give the list back.
  auto release = [&] {
    if (list) CORE_FN(m_costCalcLibWrapper, ReleasePrinterListIF)(&list);
  };
  int result = 0;
  if (count == 0) {
    Log(__LINE__, 10, "printer is not registered.", 'w');
    result = 1;
  } else if (count < 0) {
    Log(__LINE__, 10, "GetPrinterListIF alloc error.", 'w');
    result = 1;
  } else if (!list) {
    Log(__LINE__, 10, "PRINTER_INFO alloc error.", 'w');
    result = 3;
  }
  if (result != 0) {
    release();
    return result;
  }
  // One slot per requested ID is enough, because each ID adds at most one record.
  std::unique_ptr<tagPRINTER_INFO_t, FreeDeleter> copies(
      static_cast<tagPRINTER_INFO_t*>(std::calloc(printerIds.size(), sizeof(tagPRINTER_INFO_t))));
  if (!copies) {
    Log(__LINE__, 10, "no memory.", 'w');
    release();
    return 3;
  }
  size_t next = 0;
  for (const std::string& id : printerIds) {
    const tagPRINTER_INFO_t* found = nullptr;
    // Stops at the first match and ignores case, comparing no further than the width of the ID
    // field.
    for (int i = 0; i < count && !found; ++i)
      if (strncasecmp(list[i].printerId, id.c_str(), sizeof list[i].printerId) == 0) found = &list[i];
    // A single unknown ID cancels the whole request: with A known and B unknown, nothing is sent
    // for A either.
    if (!found) {
      Log(__LINE__, 10, "printer is not found.", 'w');
      release();
      return 1;
    }
    copies.get()[next++] = *found;
  }
  const int sent = CORE_FN(m_costCalcLibWrapper, ReqJobLogIF)(copies.get(), static_cast<int>(next));
  // The request used the copies, so the list can go before the result is examined, covering both
  // outcomes.
  release();
  if (sent != 0) {
    LogWithDetail(__LINE__, 5, 'e', "zarvetbnt Send Fail.", "retRequest=" + std::to_string(sent));
    return 4;
  }
  return 0;
}

// The receiving half that goes with SendRequestGetJobToBnt and
// RequestJobLogAcquisitionByPrinterId, neither of which waits for an answer itself.
bool CCostCalculateManager::ReceiveResponseFromBnt() {
  if (!m_costCalcLibWrapper.IsInitialized()) {
    Log(__LINE__, 5, "zarvetbnt Recv Fail.(Not initialized)");
    return false;
  }
  int changed = 0;
  if (CORE_FN(m_costCalcLibWrapper, RecvJobLogIF)(&changed) == -1) {
    Log(__LINE__, 5, "zarvetbnt Recv Fail.");
    return false;
  }
  // The core reports through this flag that its printers changed, and the reload follows before
  // the caller sees success.
  if (changed != 0) ReloadChangedPrinterList();
  return true;
}

int CCostCalculateManager::ChangeManagePrinter(unsigned long count, tagPRINTER_INFO_t* printers) {
  // -2 marks unusable input or an unloaded library; -1 below marks a failure while building or
  // sending the list.
  if (count == 0 || !printers || !m_costCalcLibWrapper.IsInitialized()) return -2;
  std::unique_ptr<tagJOBLOGDB_MNGPRINTER_DATA_t, FreeDeleter> entries(
      static_cast<tagJOBLOGDB_MNGPRINTER_DATA_t*>(std::calloc(count, sizeof(tagJOBLOGDB_MNGPRINTER_DATA_t))));
  // Without the list the database never learns the managed printers: that is a failure.
  if (!entries) return -1;
  for (unsigned long i = 0; i < count; ++i) {
    // Copies at most one byte less than the target holds. calloc zeroed the entry, so the ID stays
    // terminated even when the source fills its whole field.
    std::memcpy(entries.get()[i].printerId, printers[i].printerId,
                strnlen(printers[i].printerId, sizeof entries.get()[i].printerId - 1));
    entries.get()[i].managed = printers[i].regist != 0;
    entries.get()[i].erase = false;
  }
  // The list only points at the entries, which therefore have to stay alive until the core call
  // returns.
  const tagJOBLOGDB_MNGPRINTER_t list{static_cast<int32_t>(count), entries.get()};
  if (CORE_FN(m_costCalcLibWrapper, ChangeManagePrinterIF)(&list) != 0) {
    Log(__LINE__, 7, "Managing printer Change , Failed Send JoblogDB.");
    return -1;
  }
  return 0;
}
