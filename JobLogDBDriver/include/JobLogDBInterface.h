// Result codes and records of the job-log database plug-in, shared by the driver and its callers
// (the core and the fetch helper). Little-endian, natural alignment; sizes and offsets are part
// of the interface and pinned below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "JobLogDBCallback.h"

// ---- result codes -------------------------------------------------------------------------------

constexpr uint32_t JOBLOGDB_SUCCESS = 0;
constexpr uint32_t JOBLOGDB_ERR_PARAM = 5000;          // bad argument or unusable state
constexpr uint32_t JOBLOGDB_ERR_NOT_OPEN = 5001;
constexpr uint32_t JOBLOGDB_ERR_DUPLICATE = 5002;      // AddJobLog: record already stored
constexpr uint32_t JOBLOGDB_ERR_DISK_FULL = 5003;
constexpr uint32_t JOBLOGDB_ERR_FOLDER = 5004;
constexpr uint32_t JOBLOGDB_ERR_FILE = 5005;           // export or import file
constexpr uint32_t JOBLOGDB_ERR_COMMIT = 5006;
constexpr uint32_t JOBLOGDB_ERR_MEMORY = 5007;
constexpr uint32_t JOBLOGDB_ERR_UNMANAGED = 5008;      // inside the driver only; callers see 5000
constexpr uint32_t JOBLOGDB_ERR_LOCK = 5100;
constexpr uint32_t JOBLOGDB_ERR_LOCK_TIMEOUT = 5101;
constexpr uint32_t JOBLOGDB_ERR_CANCEL = 5200;
constexpr uint32_t JOBLOGDB_ERR_NO_TOTAL = 5201;       // progress counter with a total below 1
constexpr uint32_t JOBLOGDB_ERR_NO_JOBLOG = 5500;      // nothing to delete or export

// The named lock StartJobLogDB takes and EndJobLogDB lets go: one user of the database at a time.
constexpr const char* kJobLogDBAccessLockName = "T5M3XW8QKR.KW.zarvet/DBACCES";

// Longest stored record, terminating zero included; every reader's record buffer has this size.
constexpr uint32_t JOBLOGDB_MAX_RECORD_SIZE = 8192;

extern "C" {

// One record handed to AddJobLog; the caller keeps `data`.
struct tagJOBLOGDB_DATA_t {
  char printerId[256];  // may contain ':'
  int64_t execTime;     // Unix seconds
  uint64_t fieldSetId;  // from GetFieldSetId; low 32 bits used
  uint64_t size;        // bytes of `data` including its terminating zero; low 32 bits used
  const char* data;     // one CSV line
};

// start <= t <= end, Unix seconds.
struct tagJOBLOGDB_TERM_t {
  int64_t start;
  int64_t end;
};

struct tagJOBLOGDB_PRINTER_t {
  char printerId[256];
};

// A section, account-id-2 or owner name, UTF-8.
struct tagJOBLOGDB_USER_t {
  char name[256];
};

struct tagJOBLOGDB_FILTER_t {
  bool allPrinters;
  uint32_t printerCount;
  tagJOBLOGDB_PRINTER_t* printers;
  bool isSection;     // names are sections (account id 1)
  bool isAccountId2;  // names are account-id-2 values; both clear: owners
  bool allNames;
  uint32_t nameCount;
  tagJOBLOGDB_USER_t* names;
  bool allTerms;
  uint32_t termCount;
  tagJOBLOGDB_TERM_t* terms;
};

struct tagJOBLOGDB_FIELD_t {
  char name[64];
  char type[32];  // e.g. "datetime"
  char unit[32];
  uint32_t factor;
  uint32_t meta;
};

// Filled by GetFieldSet / GetMergedFieldSet; freed by ReleaseFieldSet.
struct tagJOBLOGDB_FIELDSET_t {
  int32_t count;
  tagJOBLOGDB_FIELD_t* fields;
};

// Filled by GetSectionList / GetOwnerList / GetAccountId2List; freed by ReleaseUser.
struct tagJOBLOGDB_USERLIST_t {
  int32_t count;
  tagJOBLOGDB_USER_t* users;
};

struct tagJOBLOGDB_VIEWDATA_t {
  char printerId[256];
  uint32_t fieldSetId;
  uint32_t size;  // not filled by the driver
  char* data;     // unscrambled, zero-terminated; freed by ReleaseJobLog / ReleaseRange /
                  // ReleaseSingleJobLog
};

// Filled by GetJobLog; freed by ReleaseJobLog.
struct tagJOBLOGDB_VIEW_t {
  int32_t count;
  tagJOBLOGDB_VIEWDATA_t* data;
};

struct tagJOBLOGDB_MNGPRINTER_DATA_t {
  char printerId[256];
  bool managed;
  bool erase;
};

// Built by the caller for ChangeManagePrinter.
struct tagJOBLOGDB_MNGPRINTER_t {
  int32_t count;
  tagJOBLOGDB_MNGPRINTER_DATA_t* printers;
};

struct tagJOBLOGDB_PRINTERLIST_DATA_t {
  char printerId[256];
  bool managed;
  bool hasJobLog;
};

// Filled by BuildPrinterList; freed by DestroyPrinterList.
struct tagJOBLOGDB_PRINTERLIST_t {
  int32_t count;
  tagJOBLOGDB_PRINTERLIST_DATA_t* printers;
};

// Header of one stored record: the same 24 bytes begin every record of a printer's file.
struct tagJOBLOG_DATA_HEADER_t {
  int64_t execTime;
  uint16_t sectionId;
  uint16_t accountId2Id;
  uint32_t ownerId;
  uint32_t fieldSetId;
  uint32_t size;  // stored (scrambled) bytes
};

// Per-record part of the driver-side filter; name ids of sections and account-id-2 values use the
// low 16 bits.
struct tagFILTER_PRINTER_t {
  bool isSection;
  bool isAccountId2;
  bool allNames;
  uint32_t nameCount;
  uint32_t* nameIds;
  bool allTerms;
  uint32_t termCount;
  tagJOBLOGDB_TERM_t* terms;
};

// Driver-side filter: the caller provides the storage, the driver fills it
// (GetCurrentJobLogFilter) and frees its arrays (ReleaseJobLogFilter).
struct tagFILTER_JOBLOG_t {
  bool allPrinters;
  uint32_t printerCount;
  char** printerIds;
  tagFILTER_PRINTER_t printer;
};

}  // extern "C"

static_assert(sizeof(bool) == 1);

static_assert(sizeof(tagJOBLOGDB_DATA_t) == 288);
static_assert(offsetof(tagJOBLOGDB_DATA_t, execTime) == 256);
static_assert(offsetof(tagJOBLOGDB_DATA_t, fieldSetId) == 264);
static_assert(offsetof(tagJOBLOGDB_DATA_t, size) == 272);
static_assert(offsetof(tagJOBLOGDB_DATA_t, data) == 280);

static_assert(sizeof(tagJOBLOGDB_TERM_t) == 16);
static_assert(offsetof(tagJOBLOGDB_TERM_t, end) == 8);
static_assert(sizeof(tagJOBLOGDB_PRINTER_t) == 256);
static_assert(sizeof(tagJOBLOGDB_USER_t) == 256);

static_assert(sizeof(tagJOBLOGDB_FILTER_t) == 48);
static_assert(offsetof(tagJOBLOGDB_FILTER_t, printerCount) == 4);
static_assert(offsetof(tagJOBLOGDB_FILTER_t, printers) == 8);
static_assert(offsetof(tagJOBLOGDB_FILTER_t, isSection) == 16);
static_assert(offsetof(tagJOBLOGDB_FILTER_t, isAccountId2) == 17);
static_assert(offsetof(tagJOBLOGDB_FILTER_t, allNames) == 18);
static_assert(offsetof(tagJOBLOGDB_FILTER_t, nameCount) == 20);
static_assert(offsetof(tagJOBLOGDB_FILTER_t, names) == 24);
static_assert(offsetof(tagJOBLOGDB_FILTER_t, allTerms) == 32);
static_assert(offsetof(tagJOBLOGDB_FILTER_t, termCount) == 36);
static_assert(offsetof(tagJOBLOGDB_FILTER_t, terms) == 40);

static_assert(sizeof(tagJOBLOGDB_CALLBACK_t) == 24);

static_assert(sizeof(tagJOBLOGDB_FIELD_t) == 136);
static_assert(offsetof(tagJOBLOGDB_FIELD_t, type) == 64);
static_assert(offsetof(tagJOBLOGDB_FIELD_t, unit) == 96);
static_assert(offsetof(tagJOBLOGDB_FIELD_t, factor) == 128);
static_assert(offsetof(tagJOBLOGDB_FIELD_t, meta) == 132);

static_assert(sizeof(tagJOBLOGDB_FIELDSET_t) == 16);
static_assert(offsetof(tagJOBLOGDB_FIELDSET_t, fields) == 8);
static_assert(sizeof(tagJOBLOGDB_USERLIST_t) == 16);
static_assert(offsetof(tagJOBLOGDB_USERLIST_t, users) == 8);

static_assert(sizeof(tagJOBLOGDB_VIEWDATA_t) == 272);
static_assert(offsetof(tagJOBLOGDB_VIEWDATA_t, fieldSetId) == 256);
static_assert(offsetof(tagJOBLOGDB_VIEWDATA_t, size) == 260);
static_assert(offsetof(tagJOBLOGDB_VIEWDATA_t, data) == 264);
static_assert(sizeof(tagJOBLOGDB_VIEW_t) == 16);
static_assert(offsetof(tagJOBLOGDB_VIEW_t, data) == 8);

static_assert(sizeof(tagJOBLOGDB_MNGPRINTER_DATA_t) == 258);
static_assert(offsetof(tagJOBLOGDB_MNGPRINTER_DATA_t, managed) == 256);
static_assert(offsetof(tagJOBLOGDB_MNGPRINTER_DATA_t, erase) == 257);
static_assert(sizeof(tagJOBLOGDB_MNGPRINTER_t) == 16);
static_assert(offsetof(tagJOBLOGDB_MNGPRINTER_t, printers) == 8);

static_assert(sizeof(tagJOBLOGDB_PRINTERLIST_DATA_t) == 258);
static_assert(offsetof(tagJOBLOGDB_PRINTERLIST_DATA_t, managed) == 256);
static_assert(offsetof(tagJOBLOGDB_PRINTERLIST_DATA_t, hasJobLog) == 257);
static_assert(sizeof(tagJOBLOGDB_PRINTERLIST_t) == 16);
static_assert(offsetof(tagJOBLOGDB_PRINTERLIST_t, printers) == 8);

static_assert(sizeof(tagJOBLOG_DATA_HEADER_t) == 24);
static_assert(offsetof(tagJOBLOG_DATA_HEADER_t, sectionId) == 8);
static_assert(offsetof(tagJOBLOG_DATA_HEADER_t, accountId2Id) == 10);
static_assert(offsetof(tagJOBLOG_DATA_HEADER_t, ownerId) == 12);
static_assert(offsetof(tagJOBLOG_DATA_HEADER_t, fieldSetId) == 16);
static_assert(offsetof(tagJOBLOG_DATA_HEADER_t, size) == 20);

static_assert(sizeof(tagFILTER_PRINTER_t) == 32);
static_assert(offsetof(tagFILTER_PRINTER_t, nameCount) == 4);
static_assert(offsetof(tagFILTER_PRINTER_t, nameIds) == 8);
static_assert(offsetof(tagFILTER_PRINTER_t, allTerms) == 16);
static_assert(offsetof(tagFILTER_PRINTER_t, termCount) == 20);
static_assert(offsetof(tagFILTER_PRINTER_t, terms) == 24);
static_assert(sizeof(tagFILTER_JOBLOG_t) == 48);
static_assert(offsetof(tagFILTER_JOBLOG_t, printerCount) == 4);
static_assert(offsetof(tagFILTER_JOBLOG_t, printerIds) == 8);
static_assert(offsetof(tagFILTER_JOBLOG_t, printer) == 16);

// ---- bound function types ----------------------------------------------------------------------
// The exports of zarvetDbdrv as the core binds them by name. Beside each that hands out memory:
// ReleaseJobLog (GetJobLog), ReleaseFieldSet (GetFieldSet, GetMergedFieldSet), ReleaseUser (the
// name lists), ReleaseJobLogFilter (GetCurrentJobLogFilter), ReleaseRange (GetRange),
// DisposeJobLogIterator (CreateJobLogIterator), DestroyPrinterList (BuildPrinterList).

extern "C" {
typedef int (*JOBLOGDB_START_FN)(const char* folder, unsigned long long volume);
typedef int (*JOBLOGDB_END_FN)();
typedef int (*JOBLOGDB_COMMIT_FN)();
typedef int (*JOBLOGDB_GETTIME_FN)(int64_t* time);
typedef int (*JOBLOGDB_GETCOUNT_FN)(const tagJOBLOGDB_FILTER_t* filter, int32_t* count);
typedef int (*JOBLOGDB_GETUSERLIST_FN)(tagJOBLOGDB_USERLIST_t* out);
typedef int (*JOBLOGDB_GETJOBLOG_FN)(const tagJOBLOGDB_FILTER_t* filter, tagJOBLOGDB_VIEW_t* view);
typedef int (*JOBLOGDB_IMPORT_FN)(const char* path, const tagJOBLOGDB_CALLBACK_t* callback);
typedef int (*JOBLOGDB_EXPORT_FN)(const char* path, const char* printerId, const tagJOBLOGDB_TERM_t* term,
                                  const tagJOBLOGDB_CALLBACK_t* callback);
typedef int (*JOBLOGDB_MOVE_FN)(const char* newFolder, const tagJOBLOGDB_CALLBACK_t* callback);
typedef int (*JOBLOGDB_DELETE_FN)(const char* printerId, const tagJOBLOGDB_TERM_t* term,
                                  const tagJOBLOGDB_CALLBACK_t* callback);
typedef int (*JOBLOGDB_GETFIELDSET_FN)(unsigned fieldSetId, tagJOBLOGDB_FIELDSET_t* out);
typedef int (*JOBLOGDB_GETMERGEDFIELDSET_FN)(tagJOBLOGDB_FIELDSET_t* out);
typedef void (*JOBLOGDB_RELEASEJOBLOG_FN)(tagJOBLOGDB_VIEW_t* view);
typedef void (*JOBLOGDB_RELEASEFIELDSET_FN)(tagJOBLOGDB_FIELDSET_t* set);
typedef void (*JOBLOGDB_RELEASEUSER_FN)(tagJOBLOGDB_USERLIST_t* list);
typedef int (*JOBLOGDB_CHANGEMANAGEPRINTER_FN)(const tagJOBLOGDB_MNGPRINTER_t* list);
typedef void (*JOBLOGDB_RELEASESINGLEJOBLOG_FN)(tagJOBLOGDB_VIEWDATA_t* entry);
typedef int (*JOBLOGDB_GETFILTER_FN)(const tagJOBLOGDB_FILTER_t* filter, tagFILTER_JOBLOG_t* prepared);
typedef void (*JOBLOGDB_RELEASEFILTER_FN)(tagFILTER_JOBLOG_t* prepared);
typedef int (*JOBLOGDB_GETRANGE_FN)(const tagFILTER_JOBLOG_t* filter, unsigned start, unsigned count,
                                    tagJOBLOGDB_VIEWDATA_t* views, int32_t* read, bool countOnly);
typedef void (*JOBLOGDB_RELEASERANGE_FN)(tagJOBLOGDB_VIEWDATA_t* views, int32_t count);
typedef int (*JOBLOGDB_CREATEITERATOR_FN)(void** handle);
typedef void (*JOBLOGDB_DISPOSEITERATOR_FN)(void* handle);
typedef const char* (*JOBLOGDB_NEXTPRINTERID_FN)(void* handle);
typedef const tagJOBLOG_DATA_HEADER_t* (*JOBLOGDB_NEXTJOBLOG_FN)(void* handle);
typedef const char* (*JOBLOGDB_CURRENTJOBLOGDATA_FN)(void* handle);
typedef uint32_t (*JOBLOGDB_OWNERID_FN)(const char* name);
typedef uint16_t (*JOBLOGDB_ACCOUNTID_FN)(const char* name);
typedef int (*JOBLOGDB_BUILDPRINTERLIST_FN)(tagJOBLOGDB_PRINTERLIST_t* list);
typedef int (*JOBLOGDB_DESTROYPRINTERLIST_FN)(tagJOBLOGDB_PRINTERLIST_t* list);
}  // extern "C"
