// Exports of the job-cost engine: thin forwarders to the job-cost maker.
#include <cstdlib>
#include <cstring>

#include "ActionLogWriter.h"
#include "CoreNumberText.h"
#include "JobCostMaker.h"
#include "zarvetCoreIF.h"

namespace {

// Passes calls from a C-style interface to the job-cost maker and converts between its C++
// containers and the caller's buffers. Name lists are read in two steps: a count call gives the
// range, then an indexed call copies one name into the caller's buffer. Arrays handed out here or
// attached to a record are freed by a matching release call, which also clears the pointer, so
// that repeating it does nothing.
CJobCostMaker* Maker() { return CJobCostMaker::GetJobCostMaker(); }

int CopyName(const std::vector<std::string>& names, char* buffer, unsigned size, unsigned index) {
  if (!buffer) {
    CORE_LOG_ERROR(-1, "pNameBuf is NULL.");
    return -1;
  }
  if (index >= names.size()) {
    CORE_LOG_ERROR(-1, "index is out of ragne.");
    return -1;
  }
  const std::string& name = names[index];
  // The terminator needs a place too: a name of 5 characters fits a size of 6 but not of 5. A name
  // that does not fit leaves an empty text, except at size 0, where not even a terminator may be
  // written.
  if (size == 0 || name.size() >= size) {
    if (size > 0) buffer[0] = '\0';
    CORE_LOG_ERROR(34, "U_STRCPY_S() failed.");
    return -1;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return 0;
}

}  // namespace

// Takes the address of the caller's pointer so that it can be set to null after the free. The
// buffer must come from the malloc family.
ZARVET_EXPORT void ReleaseJobLogIF(void** buffer) {
  if (!buffer) return;
  std::free(*buffer);
  *buffer = nullptr;
}

ZARVET_EXPORT int ChangeManagePrinterIF(const tagJOBLOGDB_MNGPRINTER_t* list) { return Maker()->ChangeManagePrinter(list); }

ZARVET_EXPORT int GetJobLogExportCountIF(const tagJOBLOGDB_FILTER_t* filter) {
  return Maker()->GetJobLogExportCount(filter);
}

ZARVET_EXPORT void GetJobCostDataOnPointerIF(int, tagCCJOBCOST_DATA_t* record) {
  // Zeroing overwrites the record's pointers without freeing them, so ink arrays from an earlier
  // fill have to go through ReleaseInkDetailInfoIF first.
  if (record) std::memset(record, 0, sizeof *record);
}

// Hands out the maker's map as one array that the caller gives back through
// ReleaseUnKnownDataMapIF. An empty map and a failed allocation look the same to the caller: null
// entries and a count of 0.
ZARVET_EXPORT void GetUnKnownDataMapIF(int index, tagCCMap_t* out) {
  if (!out) return;
  // Set before any early return below, so out is defined on those paths too. Entries from an
  // earlier call are not freed here.
  out->entries = nullptr;
  out->count = 0;
  const auto map = Maker()->GetUnKnownDataMap(index);
  if (map.empty()) return;
  auto* entries = static_cast<tagCCMapPair_t*>(std::calloc(map.size(), sizeof(tagCCMapPair_t)));
  if (!entries) return;
  size_t i = 0;
  for (const auto& [key, value] : map) {
    // The array starts zeroed, so a key or value too long for its field stays an empty text while
    // its pair still takes a place and is counted. The strict comparison leaves room for the
    // terminator.
    if (key.size() < sizeof entries[i].key) std::memcpy(entries[i].key, key.c_str(), key.size() + 1);
    if (value.size() < sizeof entries[i].value) std::memcpy(entries[i].value, value.c_str(), value.size() + 1);
    ++i;
  }
  out->entries = entries;
  out->count = static_cast<int32_t>(i);
}

ZARVET_EXPORT void ReleaseUnKnownDataMapIF(tagCCMap_t* map) {
  if (!map) return;
  std::free(map->entries);
  map->entries = nullptr;
  map->count = 0;
}

ZARVET_EXPORT int GetUnKnownDataCountIF(int index) { return Maker()->GetUnKnownDataCount(index); }

ZARVET_EXPORT void GetUnKnownFindListIF(tagCCMap_t* out) {
  if (!out) return;
  out->entries = nullptr;
  out->count = 0;
}

ZARVET_EXPORT void ReleaseUnKnownFindListIF(void** array) {
  if (!array) return;
  std::free(*array);
  *array = nullptr;
}

ZARVET_EXPORT int GetJobCountIF() { return 0; }

ZARVET_EXPORT void SetJobEventNameIF(const char* name) { Maker()->SetJobEventName(name); }
ZARVET_EXPORT int64_t GetJobLogOldestTimeIF() { return Maker()->GetJobLogOldestTime(); }
ZARVET_EXPORT int64_t GetJobLogLatestTimeIF() { return Maker()->GetJobLogLatestTime(); }

// One entry point serves two kinds of list, chosen by the filter type. Any other type is logged
// and gives 1, with the list left untouched.
ZARVET_EXPORT int GetSectionIDIF(tagJOBLOGDB_USERLIST_t* list, int otherFilterType) {
  if (otherFilterType == OTHER_FILTER_TYPE_SECTION) return Maker()->GetSectionID(list);
  if (otherFilterType == OTHER_FILTER_TYPE_ACCOUNTID2) return Maker()->GetAccountId2ID(list);
  CORE_LOG_ERROR(1, ("receive illegal otherfilterType. otherfilterType=" + corenumber::Format(otherFilterType)).c_str());
  return 1;
}

ZARVET_EXPORT int GetOwnerIDIF(tagJOBLOGDB_USERLIST_t* list) { return Maker()->GetOwnerID(list); }
ZARVET_EXPORT int ReleaseUserIF(tagJOBLOGDB_USERLIST_t* list) { return Maker()->ReleaseUser(list); }
ZARVET_EXPORT int ClosingJobCostMakerIF() { return Maker()->CloseJobCostMaker(); }
ZARVET_EXPORT int GetLoadJobCostMasterErrorIndexIF() { return Maker()->GetLoadJobCostMasterErrorIndex(); }

ZARVET_EXPORT int SetCurrentJobLogFilterIF(const tagJOBLOGDB_FILTER_t* filter) {
  return Maker()->SetCurrentJobLogFilter(filter);
}

ZARVET_EXPORT int CreateCacheIF(int start, int pageSize, int* count, uint16_t language, const char* sortKey,
                                JOBLOG_SORT_ORDER order, JOBCOST_SORT_VALUE_CALLBACK callback) {
  return Maker()->CreateCache(start, pageSize, count, language, sortKey, order, callback);
}

ZARVET_EXPORT void ParseCostDataIF(int index, tagCCJOBCOST_DATA_t* record) { Maker()->ParseCostData(index, record); }

ZARVET_EXPORT void SetPrinterCostDataIF(tagPRINTER_INFO_t* printer, tagUNIT_COST_t cost, tagPRINTER_CAPS_t caps,
                                        int inkCount, int paperCount, int otherCount, int capsInkCount,
                                        int capsPaperCount1, int capsPaperCount2, uint16_t language) {
  // The printer is dereferenced for the call below, so null has to stop here.
  if (!printer) return;
  Maker()->PriceBooks().SetPrinterCostData(*printer, cost, caps, inkCount, paperCount, otherCount, capsInkCount,
                                           capsPaperCount1, capsPaperCount2, language);
}

ZARVET_EXPORT void ClearPrinterCacheIF() { Maker()->ClearPrinterCache(); }

ZARVET_EXPORT int BuildJobLogDBPrinterListIF(tagJOBLOGDB_PRINTERLIST_t* list) {
  return Maker()->BuildJobLogDBPrinterList(list);
}
ZARVET_EXPORT int DestroyJobLogDBPrinterListIF(tagJOBLOGDB_PRINTERLIST_t* list) {
  return Maker()->DestroyJobLogDBPrinterList(list);
}

ZARVET_EXPORT int GetUnknownDataFieldSizeIF() { return static_cast<int>(Maker()->GetUnknownVec().size()); }

// A name that does not fit gives true with an empty buffer, whereas CopyName reports that case as
// -1. False is kept for a null buffer, a size of 0 or less and an index outside the list.
ZARVET_EXPORT bool GetUnknownDataFieldsIF(char* buffer, int size, int index) {
  const auto names = Maker()->GetUnknownVec();
  if (!buffer || index < 0 || static_cast<size_t>(index) >= names.size() || size <= 0) return false;
  const std::string& name = names[static_cast<size_t>(index)];
  if (name.size() >= static_cast<size_t>(size)) {
    buffer[0] = '\0';
    return true;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return true;
}

// The list is fetched anew for the count and for each name, so an index is good only while the
// list stays the same between the calls.
ZARVET_EXPORT int GetInkUsedFieldNameListCountIF() { return static_cast<int>(Maker()->GetInkUsedVec().size()); }
ZARVET_EXPORT int GetInkUsedFieldNameIF(char* buffer, unsigned size, unsigned index) {
  return CopyName(Maker()->GetInkUsedVec(), buffer, size, index);
}
ZARVET_EXPORT int GetInkCostFieldNameListCountIF() { return static_cast<int>(Maker()->GetInkCostVec().size()); }
ZARVET_EXPORT int GetInkCostFieldNameIF(char* buffer, unsigned size, unsigned index) {
  return CopyName(Maker()->GetInkCostVec(), buffer, size, index);
}

// Frees the two ink arrays and leaves the record itself and its other fields to the caller.
ZARVET_EXPORT void ReleaseInkDetailInfoIF(tagCCJOBCOST_DATA_t* record) {
  if (!record) return;
  std::free(record->inkCostDetails.pairs);
  record->inkCostDetails.pairs = nullptr;
  record->inkCostDetails.count = 0;
  std::free(record->inkUsedDetails.pairs);
  record->inkUsedDetails.pairs = nullptr;
  record->inkUsedDetails.count = 0;
}

ZARVET_EXPORT int CopyJobCostDataIF(const tagCCJOBCOST_DATA_t* source, tagCCJOBCOST_DATA_t* target) {
  if (!source) {
    CORE_LOG_ERROR(-1, "pSrcJobCost is NULL.");
    return -1;
  }
  // The source is dereferenced here, hence the null test above. The maker's true and false become
  // 0 and -1.
  if (!Maker()->CopyJobCostData(*source, target)) {
    CORE_LOG_ERROR(-1, "CopyJobCostData() failed.");
    return -1;
  }
  return 0;
}
