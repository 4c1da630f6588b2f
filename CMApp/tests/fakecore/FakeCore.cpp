// A fake core plug-in for the application's tests: it exports every name the application binds,
// keeps the settings the application reads and writes, answers as the test scripts it, and
// records every call. The test opens the fake before the application's loader, so both reach the
// same instance. Built in variants that each lack one export.
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FakeCoreRecord.h"
#include "zarvetCoreCostCsvIF.h"
#include "zarvetCoreIF.h"

// Control functions fill global tables, and the exported core functions answer from them, so a
// test scripts first, runs the application, then reads the call log. Numeric results sit in one
// map keyed by export name, copy-out texts in a second, and lists such as printers, columns and
// jobs in vectors. The tables are guarded by one recursive mutex, because helpers call each other
// while holding it and a printer search runs on its own thread. Arrays handed to the application
// are fresh allocations that go back through the matching release or free export. FakeReset
// returns the tables to their defaults, and FakeResetPage clears the job-cost page part alone.
#define FAKE_CONTROL extern "C" __attribute__((visibility("default")))

namespace {

// Recursive because locked helpers nest: StoreText holds it while Record and Answer each lock it
// again, which would deadlock on a plain mutex.
std::recursive_mutex g_mutex;
// The call log in order of arrival; FakeCall reads it by position, so a test can check the
// sequence as well as the presence of calls.
std::vector<std::string> g_calls;
// A benchmark turns the call log off: its growth is no cost of the application under measure.
std::atomic<bool> g_recording{true};
// Keyed by export name, or by the name with a suffix where one call has several results, such as
// "RecvJobLogIF.changed". A few number settings live here too: CC_SetAggregationStartIF writes the
// entry its getter reads.
std::map<std::string, long> g_answers;
// The transparent comparator lets CopyText search with a string_view; with the default comparator
// each lookup would first have to build a std::string.
std::map<std::string, std::string, std::less<>> g_texts;
// A column's id is its position here. FakeAddColumn numbers from 0, and CC_SetJobCostIF replaces
// or appends by id, so the two stay equal.
std::vector<tagJOBCOST_VIEWDATA_t> g_columns;
// The value -1 means that no read fails: CC_GetJobCostIF refuses negative ids before it compares
// with this.
int g_failingColumn = -1;
int g_jobsPerPage = 1000;
// Index 0 holds codes, 1 names and 2 localizations, the order in which
// AdmUtil_GetSupportedLanguagesIF fills its three maps.
std::vector<std::pair<std::string, std::string>> g_languages[3];
// One list of name and value pairs shared by every job: GetUnKnownDataMapIF returns it whatever
// the index, and CreateCacheIF passes it to the sort callback.
std::vector<std::pair<std::string, std::string>> g_unknown;
std::vector<std::string> g_inkUsedNames;
// printer id -> (media type, name) pairs, in the order added.
std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> g_capsNames;
int g_failingInkUsedName = -1;
// Parallel lists, one position for each entry. A basic filter uses texts for its names and leaves
// texts2 empty; a span filter keeps the start in texts and the end in texts2.
struct StoredFilter {
  std::vector<std::string> texts, texts2;
  std::vector<bool> selected;
};
// Keyed by FilterKey, so the cost filters and the others are stored apart, for example "printer1"
// and "printer0".
std::map<std::string, StoredFilter> g_filters;
// Index 1 belongs to FILTERING_TYPE_COST and index 0 to any other filtering type; both begin as
// the section choice.
OTHER_FILTER_TYPE g_otherFilter[2] = {OTHER_FILTER_TYPE_SECTION, OTHER_FILTER_TYPE_SECTION};
std::vector<tagPRINTER_INFO_t> g_printers;
std::vector<tagPRINTER_INFO_t> g_importPrinters;
std::vector<tagPRINTER_SEARCH_RESULT_t> g_searchResults;
// The running search; joined before the next, on reset and when the fake is unloaded.
struct SearchThread {
  std::thread thread;
  // The joinable test allows a call before the first search and repeated calls after one. A join
  // must come before a new thread is assigned, since assigning over a joinable std::thread
  // terminates the process.
  void Join() {
    if (thread.joinable()) thread.join();
  }
  // Destroying a std::thread that is still joinable terminates the process, so unloading waits for
  // a running search to finish.
  ~SearchThread() { Join(); }
} g_search;
std::vector<tagLOG_INFO_t> g_fetchErrors;
std::vector<tagJOBLOGDB_PRINTERLIST_DATA_t> g_dbPrinters;
std::vector<std::string> g_filterIds;  // SetFilterPrinterIdIF: the list names only these
std::map<std::string, std::vector<std::string>> g_users;  // "section", "accountid2", "owner"

using Lock = std::lock_guard<std::recursive_mutex>;

// The fallback applies only when nothing was scripted; a scripted 0 is returned as 0.
// CC_InitInstance relies on this: its fallback is 1, so scripting 0 makes it report failure.
long Answer(const char* name, long fallback = 0) {
  Lock lock(g_mutex);
  auto it = g_answers.find(name);
  return it == g_answers.end() ? fallback : it->second;
}

void Record(const std::string& call) { FakeRecordCall(call.c_str()); }
// Relaxed order is enough, as the flag merely decides whether a call is logged and no other data
// is published through it.
bool Recording() { return g_recording.load(std::memory_order_relaxed); }

// Copies the whole text or nothing of it. "1.2.3" needs 6 bytes with its terminator, so a size of
// 5 yields an empty string and not "1.2.". A null destination or a size of 0 or less leaves the
// destination untouched.
void CopyOut(const std::string& text, char* destination, int size) {
  if (!destination || size <= 0) return;
  if (text.size() + 1 > static_cast<size_t>(size)) {
    destination[0] = '\0';
    return;
  }
  std::memcpy(destination, text.c_str(), text.size() + 1);
}

// Serves the text getters from g_texts under the getter's own name. Recording is tested here,
// before the log text is built, so that a benchmark does not pay for the string; FakeRecordCall
// tests it again for its other callers.
void CopyText(const char* getter, char* destination, int size) {
  Lock lock(g_mutex);
  if (Recording()) Record(std::string(getter) + "()");
  // Found without making a key text: settings are read several times a table row.
  auto it = g_texts.find(std::string_view(getter));
  // A getter with no text yet is entered with an empty one, so the caller receives an empty string
  // and the next read finds the entry.
  if (it == g_texts.end()) it = g_texts.emplace(getter, std::string()).first;
  CopyOut(it->second, destination, size);
}

// Logs the call first, then applies the scripted answer: a nonzero answer is returned and the old
// text stays, so a test can check that a refused setting did not change. A null text is logged as
// "(null)" but stored as empty.
int StoreText(const char* setter, const char* getter, const char* text) {
  Lock lock(g_mutex);
  Record(std::string(setter) + "(" + (text ? text : "(null)") + ")");
  long result = Answer(setter);
  if (result == 0) g_texts[getter] = text ? text : "";
  return static_cast<int>(result);
}

// For example the owner list of the cost filter becomes "owner1", and the same list of another
// filtering type "owner0".
std::string FilterKey(const char* list, FILTERING_TYPE type) {
  return std::string(list) + (type == FILTERING_TYPE_COST ? "1" : "0");
}

// Builds a complete new filter and replaces the stored one, so entries are never merged with
// earlier ones and a count of 0 empties the list. A null name is kept as an empty text.
void SetBasic(const std::string& key, const tagBASIC_FILTER_t* entries, unsigned count) {
  Lock lock(g_mutex);
  Record("store " + key + "(" + std::to_string(count) + ")");
  StoredFilter f;
  for (unsigned i = 0; i < count; ++i) {
    f.texts.push_back(entries[i].name ? entries[i].name : "");
    f.selected.push_back(entries[i].selected);
  }
  g_filters[key] = f;
}

// Hands out a new array that CC_FreeBasicFilterIF frees, while the names in it point into the
// stored filter. Those pointers hold until that filter is stored again or the fake is reset, so a
// caller must copy the names before either. A key never stored gives a count of 0 and a null
// array.
void GetBasic(const std::string& key, tagBASIC_FILTER_t** entries, unsigned* count) {
  Lock lock(g_mutex);
  const StoredFilter& f = g_filters[key];
  *count = static_cast<unsigned>(f.texts.size());
  *entries = f.texts.empty() ? nullptr : static_cast<tagBASIC_FILTER_t*>(std::calloc(f.texts.size(), sizeof **entries));
  for (size_t i = 0; i < f.texts.size(); ++i) (*entries)[i] = {f.texts[i].c_str(), f.selected[i]};
}

// Fills fixed-size key and value buffers through CopyOut, so a text too long for its buffer
// arrives empty. No pairs give a null array with a count of 0; the array is released by
// ReleaseUnKnownDataMapIF.
void FillMap(const std::vector<std::pair<std::string, std::string>>& pairs, tagCCMap_t* map) {
  if (!map) return;
  map->count = static_cast<int32_t>(pairs.size());
  map->entries = pairs.empty() ? nullptr : static_cast<tagCCMapPair_t*>(std::calloc(pairs.size(), sizeof(tagCCMapPair_t)));
  for (size_t i = 0; i < pairs.size(); ++i) {
    CopyOut(pairs[i].first, map->entries[i].key, sizeof map->entries[i].key);
    CopyOut(pairs[i].second, map->entries[i].value, sizeof map->entries[i].value);
  }
}

}  // namespace

// The flag is tested before the lock, so with recording off a call neither waits for the mutex nor
// grows the log.
void FakeRecordCall(const char* call) {
  if (!Recording()) return;
  Lock lock(g_mutex);
  g_calls.push_back(call);
}
std::recursive_mutex& FakeMutex() { return g_mutex; }
// Tells a scripted 0 from an unscripted name, which Answer cannot do without a special fallback.
// When it returns false, the caller's value is left as it was.
bool FakeScriptedAnswer(const std::string& name, long* value) {
  Lock lock(g_mutex);
  auto it = g_answers.find(name);
  if (it == g_answers.end()) return false;
  *value = it->second;
  return true;
}
void FakeCopyOut(const std::string& text, char* destination, int size) { CopyOut(text, destination, size); }
long FakeAnswer(const char* name, long fallback) { return Answer(name, fallback); }

// ---- control ------------------------------------------------------------------------------------

FAKE_CONTROL void FakeSetRecording(bool on) { g_recording = on; }
// Declared ahead of its definition because FakeReset calls it while the page's tables are defined
// further down.
FAKE_CONTROL void FakeResetPage();
// Clears the page through FakeResetPage and the remaining tables here. The defaults are recording
// on, 1000 jobs a page, no failing column or ink name, and the section choice for both filtering
// types. The running search is joined, so no result of an earlier test arrives in the next.
FAKE_CONTROL void FakeReset() {
  FakeResetPage();
  Lock lock(g_mutex);
  g_recording = true;
  g_calls.clear();
  g_answers.clear();
  g_texts.clear();
  g_columns.clear();
  g_failingColumn = -1;
  g_jobsPerPage = 1000;
  for (auto& l : g_languages) l.clear();
  g_unknown.clear();
  g_inkUsedNames.clear();
  g_capsNames.clear();
  g_failingInkUsedName = -1;
  g_filters.clear();
  g_otherFilter[0] = g_otherFilter[1] = OTHER_FILTER_TYPE_SECTION;
  g_printers.clear();
  g_filterIds.clear();
  g_importPrinters.clear();
  g_fetchErrors.clear();
  g_dbPrinters.clear();
  g_search.Join();
  g_searchResults.clear();
  g_users.clear();
}
// A printer of the import list (GetPrinterListIF kind 2).
FAKE_CONTROL void FakeAddImportPrinter(const char* id, const char* name, const char* interface, const char* port) {
  Lock lock(g_mutex);
  tagPRINTER_INFO_t p{};
  // The record starts zeroed and at most size minus 1 bytes are copied, so the last byte stays a
  // terminator. Unlike CopyOut, this shortens a long text and does not drop it.
  std::strncpy(p.printerId, id, sizeof p.printerId - 1);
  std::strncpy(p.name, name, sizeof p.name - 1);
  std::strncpy(p.connectionIF, interface, sizeof p.connectionIF - 1);
  std::strncpy(p.portName, port, sizeof p.portName - 1);
  g_importPrinters.push_back(p);
}
FAKE_CONTROL void FakeAddFetchError(const char* id, const char* time, const char* detail) {
  Lock lock(g_mutex);
  tagLOG_INFO_t r{};
  std::strncpy(r.category, id, sizeof r.category - 1);
  std::strncpy(r.time, time, sizeof r.time - 1);
  std::strncpy(r.detail, detail, sizeof r.detail - 1);
  g_fetchErrors.push_back(r);
}
// The password of the last printer added.
FAKE_CONTROL void FakeSetPassword(const char* password) {
  Lock lock(g_mutex);
  if (!g_printers.empty()) std::strncpy(g_printers.back().password, password, sizeof g_printers.back().password - 1);
}
// A printer of the core's list (GetPrinterListIF kind 1); disclosure 0 shows its extra fields.
FAKE_CONTROL void FakeAddPrinter(const char* id, const char* name, unsigned disclosure, bool registered) {
  // Only the id, name, disclosure and registered state vary between printers; the port,
  // connection, location and network index are the same constants for each one added here.
  // Printers are listed in the order they are added.
  Lock lock(g_mutex);
  tagPRINTER_INFO_t p{};
  std::strncpy(p.printerId, id, sizeof p.printerId - 1);
  std::strncpy(p.name, name, sizeof p.name - 1);
  std::strncpy(p.portName, "192.0.2.10", sizeof p.portName - 1);
  std::strncpy(p.connectionIF, "NET", sizeof p.connectionIF - 1);
  p.regist = registered;
  p.locationId = 7;
  p.nicIndex = 2;
  p.defaultFieldDisclosure = disclosure;
  g_printers.push_back(p);
}
// A name the database lists: kind "section", "accountid2" or "owner".
FAKE_CONTROL void FakeAddUser(const char* kind, const char* name) {
  Lock lock(g_mutex);
  g_users[kind].push_back(name);
}
// The answer of an export (its result, or the index a load-error query reports).
FAKE_CONTROL void FakeSetAnswer(const char* name, long value) {
  // Each export decides what a value means. GetPrinterListIF takes only a negative value as a
  // refusal, StoreText takes anything but 0, and others return the number as it is.
  Lock lock(g_mutex);
  g_answers[name] = value;
}
// The text a CC_ copy-out getter hands out (its setter stores it too).
FAKE_CONTROL void FakeSetText(const char* getter, const char* text) {
  Lock lock(g_mutex);
  g_texts[getter] = text;
}
FAKE_CONTROL void FakeAddColumn(const char* name, bool visible, int width) {
  Lock lock(g_mutex);
  tagJOBCOST_VIEWDATA_t c{};
  // The id is the list's size before the push, so the first column gets 0 and the next 1, matching
  // their positions.
  c.id = static_cast<int32_t>(g_columns.size());
  c.visible = visible;
  std::strncpy(c.name, name, sizeof c.name - 1);
  c.width = width;
  g_columns.push_back(c);
}
// Makes CC_GetJobCostIF return -1 for this one column while the column count still includes it, so
// a caller meets the failure partway through its loop. A negative position turns it off.
FAKE_CONTROL void FakeFailColumnRead(int position) {
  Lock lock(g_mutex);
  g_failingColumn = position;
}
// Reads a column for the test itself: it is not logged and ignores the failing position, so a test
// can inspect what was stored even while the application's read is made to fail.
FAKE_CONTROL bool FakeColumn(int position, int* id, char* name, int size, bool* visible, int* width) {
  Lock lock(g_mutex);
  if (position < 0 || position >= static_cast<int>(g_columns.size())) return false;
  const auto& c = g_columns[static_cast<size_t>(position)];
  *id = c.id;
  CopyOut(c.name, name, size);
  *visible = c.visible;
  *width = c.width;
  return true;
}
FAKE_CONTROL int FakeJobsPerPage() { return g_jobsPerPage; }
// list 0 codes, 1 names, 2 localizations.
FAKE_CONTROL void FakeAddLanguage(int list, const char* id, const char* text) {
  Lock lock(g_mutex);
  g_languages[list].emplace_back(id, text);
}
FAKE_CONTROL void FakeAddUnknown(const char* name, const char* value) {
  Lock lock(g_mutex);
  g_unknown.emplace_back(name, value);
}
FAKE_CONTROL void FakeAddInkUsedName(const char* name) {
  Lock lock(g_mutex);
  g_inkUsedNames.push_back(name);
}
// One media-type name of a printer's capabilities; a new printer id opens a new entry.
FAKE_CONTROL void FakeAddCapsMediaName(const char* printerId, const char* mediaType, const char* name) {
  Lock lock(g_mutex);
  // Only the last entry is compared, so a printer's names must be added one after another. Adding
  // for A, B and A again gives three entries, the third a second one for A.
  if (g_capsNames.empty() || g_capsNames.back().first != printerId) g_capsNames.push_back({printerId, {}});
  g_capsNames.back().second.emplace_back(mediaType, name);
}
FAKE_CONTROL void FakeFailInkUsedName(int index) {
  Lock lock(g_mutex);
  g_failingInkUsedName = index;
}
FAKE_CONTROL int FakeCallCount() {
  Lock lock(g_mutex);
  return static_cast<int>(g_calls.size());
}
FAKE_CONTROL bool FakeCall(int i, char* text, int size) {
  Lock lock(g_mutex);
  if (i < 0 || i >= static_cast<int>(g_calls.size())) return false;
  // The text is cut to size minus 1 before CopyOut sees it, because CopyOut would return an empty
  // string for one that does not fit. With a size of 10, a call of 30 characters comes back as its
  // first 9. The size must be at least 1.
  CopyOut(g_calls[static_cast<size_t>(i)].substr(0, static_cast<size_t>(size) - 1), text, size);
  return true;
}

// ---- loading ------------------------------------------------------------------------------------

int GetLoadErrorIndexIF() {
  Record("GetLoadErrorIndexIF()");
  return static_cast<int>(Answer("GetLoadErrorIndexIF"));
}
int GetLoadJobCostMasterErrorIndexIF() {
  Record("GetLoadJobCostMasterErrorIndexIF()");
  return static_cast<int>(Answer("GetLoadJobCostMasterErrorIndexIF"));
}

// ---- usage, languages, help ---------------------------------------------------------------------

long AdmUtil_InitializeIF(void** handle, const char* appName, const char* version, const char** counterNames,
                          unsigned counterCount, const char** stringNames, unsigned stringCount) {
  // Each count is followed by its names: a colon before the first and a bar between the rest, with
  // the string names in braces. Counters a and b and one string s give "2:a|b,1:{s}"; a count of 0
  // stands alone.
  std::string call = std::string("AdmUtil_InitializeIF(") + appName + "," + version + "," + std::to_string(counterCount);
  for (unsigned i = 0; i < counterCount; ++i) call += std::string(i ? "|" : ":") + counterNames[i];
  call += "," + std::to_string(stringCount);
  for (unsigned i = 0; i < stringCount; ++i) call += std::string(i ? "|" : ":") + "{" + stringNames[i] + "}";
  Record(call + ")");
  // Its address serves as a handle that is not null; nothing is stored in it. The caller gets a
  // null handle whenever the scripted answer is not 0.
  static int usage;
  *handle = Answer("AdmUtil_InitializeIF") == 0 ? &usage : nullptr;
  return Answer("AdmUtil_InitializeIF");
}
long AdmUtil_TerminateIF(void** handle) {
  Record("AdmUtil_TerminateIF()");
  *handle = nullptr;
  return 0;
}
long AdmUtil_CountUpIF(void*, const char* name) {
  Record(std::string("AdmUtil_CountUpIF(") + name + ")");
  return Answer("AdmUtil_CountUpIF");
}
long AdmUtil_SetCountExIF(void*, const char* name, unsigned a, unsigned b, unsigned c) {
  Record(std::string("AdmUtil_SetCountExIF(") + name + "," + std::to_string(a) + "," + std::to_string(b) + "," +
         std::to_string(c) + ")");
  return Answer("AdmUtil_SetCountExIF");
}
// The three maps are filled whatever the scripted answer is, so a caller that sees a failure still
// holds allocations to release.
int AdmUtil_GetSupportedLanguagesIF(tagCCMap_t* codes, tagCCMap_t* names, tagCCMap_t* localizations) {
  Lock lock(g_mutex);
  Record("AdmUtil_GetSupportedLanguagesIF()");
  FillMap(g_languages[0], codes);
  FillMap(g_languages[1], names);
  FillMap(g_languages[2], localizations);
  return static_cast<int>(Answer("AdmUtil_GetSupportedLanguagesIF"));
}
// Frees the array that FillMap allocated and clears pointer and count, so a second release of the
// same map frees only a null pointer.
void ReleaseUnKnownDataMapIF(tagCCMap_t* map) {
  Record("ReleaseUnKnownDataMapIF()");
  if (!map) return;
  std::free(map->entries);
  map->entries = nullptr;
  map->count = 0;
}
int ShowHelpIF(int languageId, void*) {
  Record("ShowHelpIF(" + std::to_string(languageId) + ")");
  return static_cast<int>(Answer("ShowHelpIF"));
}
void GetVersionDataIF(void* buffer, int size) {
  Record("GetVersionDataIF()");
  // Needs a buffer of at least 6 bytes; a smaller one receives an empty string from CopyOut.
  CopyOut("1.2.3", static_cast<char*>(buffer), size);
}
void SetNowLangIdIF(int languageId) { Record("SetNowLangIdIF(" + std::to_string(languageId) + ")"); }
void SetJobEventNameIF(const char* name) { Record(std::string("SetJobEventNameIF(") + name + ")"); }

// ---- extra fields -------------------------------------------------------------------------------

void GetUnKnownDataMapIF(int index, tagCCMap_t* out) {
  Lock lock(g_mutex);
  Record("GetUnKnownDataMapIF(" + std::to_string(index) + ")");
  FillMap(g_unknown, out);
}
int GetInkUsedFieldNameListCountIF() {
  Lock lock(g_mutex);
  return static_cast<int>(g_inkUsedNames.size());
}
int GetInkUsedFieldNameIF(char* buffer, unsigned size, unsigned index) {
  Lock lock(g_mutex);
  // An index past the end and the index chosen with FakeFailInkUsedName look alike to the caller:
  // -1, with the buffer untouched. The count export still includes the failing name.
  if (index >= g_inkUsedNames.size() || static_cast<int>(index) == g_failingInkUsedName) return -1;
  CopyOut(g_inkUsedNames[index], buffer, static_cast<int>(size));
  return 0;
}

// ---- settings -----------------------------------------------------------------------------------

bool CC_InitInstance() {
  Record("CC_InitInstance()");
  // Success is a nonzero answer here, hence the fallback of 1; for most other exports the
  // unscripted 0 means success.
  return Answer("CC_InitInstance", 1) != 0;
}
bool CC_InitInstance2ndEDIF(bool base, bool system, bool db, bool user, bool language) {
  // The five flags are logged as adjoining digits in parameter order, so base, system and user set
  // with the others clear reads "11010".
  Record("CC_InitInstance2ndEDIF(" + std::to_string(base) + std::to_string(system) + std::to_string(db) +
         std::to_string(user) + std::to_string(language) + ")");
  return true;
}
int CC_GetJobCostColumnCountIF() {
  Lock lock(g_mutex);
  return static_cast<int>(g_columns.size());
}
int CC_GetJobCostIF(int id, tagJOBCOST_VIEWDATA_t* column) {
  Lock lock(g_mutex);
  if (id < 0 || id >= static_cast<int>(g_columns.size()) || id == g_failingColumn) return -1;
  *column = g_columns[static_cast<size_t>(id)];
  return 0;
}
// Replaces the column with the given id or appends one directly behind the last. With 3 columns,
// id 3 appends and id 4 is refused, so no gap can arise between ids and positions. The call is
// logged even when it is refused.
int CC_SetJobCostIF(const tagJOBCOST_VIEWDATA_t* column) {
  Lock lock(g_mutex);
  Record("CC_SetJobCostIF(" + std::to_string(column->id) + "," + std::to_string(column->visible) + "," + column->name +
         "," + std::to_string(column->width) + ")");
  // A scripted refusal comes before any change, so the stored columns stay as they were.
  if (long refused = Answer("CC_SetJobCostIF"); refused != 0) return static_cast<int>(refused);
  if (column->id < 0 || column->id > static_cast<int>(g_columns.size())) return -1;
  if (column->id == static_cast<int>(g_columns.size())) g_columns.push_back(*column);
  else g_columns[static_cast<size_t>(column->id)] = *column;
  return 0;
}
int CC_SetJobCostCountIF(int count) {
  Lock lock(g_mutex);
  Record("CC_SetJobCostCountIF(" + std::to_string(count) + ")");
  // Any other page size is refused and the earlier one stays in force. Scripted answers are not
  // consulted here, so the result depends on the count alone.
  if (count != 500 && count != 1000 && count != 2500 && count != 5000 && count != 10000) return -1;
  g_jobsPerPage = count;
  return 0;
}
int CC_GetJobCostCountIF() { return g_jobsPerPage; }
bool CC_GetJobLogErrorNotifyIF() { return Answer("CC_GetJobLogErrorNotifyIF") != 0; }
int CC_SetJobLogErrorNotifyIF(bool notify) {
  Record(std::string("CC_SetJobLogErrorNotifyIF(") + (notify ? "1" : "0") + ")");
  // The setting is kept as the getter's scripted answer, so a test can preset it with
  // FakeSetAnswer, and it reads as off until something sets it.
  FakeSetAnswer("CC_GetJobLogErrorNotifyIF", notify);
  return 0;
}

// Defines a getter and its setter as a pair. The getter's name, turned into text, is the key for
// both, so FakeSetText under that name presets what the getter returns, and an answer under the
// setter's name makes the setter refuse.
#define FAKE_TEXT_SETTING(get, set)                                            \
  void get(char* destination, int size) { CopyText(#get, destination, size); } \
  int set(const char* text) { return StoreText(#set, #get, text); }
FAKE_TEXT_SETTING(CC_GetDateIF, CC_SetDateIF)
FAKE_TEXT_SETTING(CC_GetCurrencyIF, CC_SetCurrencyIF)
FAKE_TEXT_SETTING(CC_GetSeparatorIF, CC_SetSeparatorIF)
FAKE_TEXT_SETTING(CC_GetDecimalpointMarkIF, CC_SetDecimalpointMarkIF)
FAKE_TEXT_SETTING(CC_GetPaperWidthIF, CC_SetPaperWidthIF)
FAKE_TEXT_SETTING(CC_GetPaperLengthIF, CC_SetPaperLengthIF)
FAKE_TEXT_SETTING(CC_GetAreaIF, CC_SetAreaIF)
FAKE_TEXT_SETTING(CC_GetLanguageIF, CC_SetLanguageIF)
#undef FAKE_TEXT_SETTING
// The settings file: every stored text setting, the rows per page and the other-filter choices,
// so that an import replaces them all as the core's does. A scripted answer fails the call.
int CC_ExportFileIF(const char* path) {
  Lock lock(g_mutex);
  Record(std::string("CC_ExportFileIF(") + (path ? path : "") + ")");
  // Tested before the file is opened: opening truncates, so a scripted failure leaves an existing
  // file with its contents.
  if (long refused = Answer("CC_ExportFileIF"); refused != 0) return static_cast<int>(refused);
  std::ofstream out(path ? path : "", std::ios::trunc);
  if (!path || !*path || !out) return -1;
  // The format is one item a line, with fields split by tabs: the marker line, then J for jobs per
  // page, O for each other-filter choice and T for each text setting. CC_ImportFileIF reads the
  // same letters, so both must change together.
  out << "fake-settings\n" << "J\t" << g_jobsPerPage << "\n";
  for (int i = 0; i < 2; ++i) out << "O\t" << i << "\t" << static_cast<int>(g_otherFilter[i]) << "\n";
  // Only keys that begin with "CC_Get" are settings; others, such as "GetDeviceInfoIF.mac", are
  // texts a test scripted. A value that contains a line break is left out, since the importer
  // reads line by line and would take its remainder for another item.
  for (const auto& [key, value] : g_texts)
    if (key.rfind("CC_Get", 0) == 0 && value.find('\n') == std::string::npos) out << "T\t" << key << "\t" << value << "\n";
  return out.good() ? 0 : -1;
}
int CC_ImportFileIF(const char* path) {
  Lock lock(g_mutex);
  Record(std::string("CC_ImportFileIF(") + (path ? path : "") + ")");
  if (long refused = Answer("CC_ImportFileIF"); refused != 0) return static_cast<int>(refused);
  std::ifstream in(path ? path : "");
  std::string line;
  // The marker is checked before anything is erased, so a missing file or one of another kind
  // leaves the current settings in place.
  if (!in || !std::getline(in, line) || line != "fake-settings") return -1;
  // All text settings go first, so one that the file does not mention reads as empty afterwards
  // and does not keep its old value. Scripted texts with other keys survive. The iterator returned
  // by erase is needed because the erased one is no longer valid.
  for (auto it = g_texts.begin(); it != g_texts.end();)
    it = it->first.rfind("CC_Get", 0) == 0 ? g_texts.erase(it) : std::next(it);
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string kind = line.substr(0, tab), rest = line.substr(tab + 1);
    // Only the first tab behind the kind splits key from value, so a value may itself hold tabs.
    // For "O", a tab, "1", a tab and "2", rest is "1", tab, "2": atoi stops at the tab and gives
    // index 1, and the text behind it gives choice 2.
    const size_t tab2 = rest.find('\t');
    if (kind == "J") g_jobsPerPage = std::atoi(rest.c_str());
    if (kind == "O" && tab2 != std::string::npos)
      g_otherFilter[std::atoi(rest.c_str()) == 1 ? 1 : 0] = static_cast<OTHER_FILTER_TYPE>(std::atoi(rest.c_str() + tab2 + 1));
    if (kind == "T" && tab2 != std::string::npos) g_texts[rest.substr(0, tab2)] = rest.substr(tab2 + 1);
  }
  return 0;
}
void CC_GetActionLogFilePathIF(char* destination, int size) { CopyText("CC_GetActionLogFilePathIF", destination, size); }
void CC_GetActionLogLevelIF(char* destination, int size) { CopyText("CC_GetActionLogLevelIF", destination, size); }

// ---- filters ------------------------------------------------------------------------------------

void CC_SetPrinterFilterIF(FILTERING_TYPE type, const tagBASIC_FILTER_t* entries, unsigned count) {
  SetBasic(FilterKey("printer", type), entries, count);
}
void CC_GetPrinterFilterIF(FILTERING_TYPE type, tagBASIC_FILTER_t** entries, unsigned* count) {
  GetBasic(FilterKey("printer", type), entries, count);
}
void CC_SetOwnerFilterIF(FILTERING_TYPE type, const tagBASIC_FILTER_t* entries, unsigned count) {
  SetBasic(FilterKey("owner", type), entries, count);
}
void CC_GetOwnerFilterIF(FILTERING_TYPE type, tagBASIC_FILTER_t** entries, unsigned* count) {
  GetBasic(FilterKey("owner", type), entries, count);
}
void CC_SetSectionFilterIF(FILTERING_TYPE type, OTHER_FILTER_TYPE other, const tagBASIC_FILTER_t* entries,
                           unsigned count) {
  // Only the second account id has a list of its own; any other choice, the owner type included,
  // is stored under the section key. CC_GetSectionFilterIF chooses in the same way, so a list is
  // read back from where it was stored.
  SetBasic(FilterKey(other == OTHER_FILTER_TYPE_ACCOUNTID2 ? "accountid2" : "section", type), entries, count);
}
void CC_GetSectionFilterIF(FILTERING_TYPE type, OTHER_FILTER_TYPE other, tagBASIC_FILTER_t** entries,
                           unsigned* count) {
  GetBasic(FilterKey(other == OTHER_FILTER_TYPE_ACCOUNTID2 ? "accountid2" : "section", type), entries, count);
}
// Works as SetBasic does, with two texts for each entry: the whole list is replaced and logged as,
// for example, "store span1(3)".
void CC_SetSpanDateFilterIF(FILTERING_TYPE type, const tagSPAN_FILTER_t* entries, unsigned count) {
  Lock lock(g_mutex);
  Record("store " + FilterKey("span", type) + "(" + std::to_string(count) + ")");
  StoredFilter f;
  for (unsigned i = 0; i < count; ++i) {
    f.texts.push_back(entries[i].from);
    f.texts2.push_back(entries[i].to);
    f.selected.push_back(entries[i].selected);
  }
  g_filters[FilterKey("span", type)] = f;
}
void CC_GetSpanDateFilterIF(FILTERING_TYPE type, tagSPAN_FILTER_t** entries, unsigned* count) {
  Lock lock(g_mutex);
  // As in GetBasic, the array is the caller's to free, while both date pointers lead into the
  // stored filter and hold until that filter is stored again or reset.
  const StoredFilter& f = g_filters[FilterKey("span", type)];
  *count = static_cast<unsigned>(f.texts.size());
  *entries = f.texts.empty() ? nullptr : static_cast<tagSPAN_FILTER_t*>(std::calloc(f.texts.size(), sizeof **entries));
  for (size_t i = 0; i < f.texts.size(); ++i) (*entries)[i] = {f.texts[i].c_str(), f.texts2[i].c_str(), f.selected[i]};
}
OTHER_FILTER_TYPE CC_GetSelectedOtherFilterTypeIF(FILTERING_TYPE type) {
  return g_otherFilter[type == FILTERING_TYPE_COST ? 1 : 0];
}
void CC_SetSelectedOtherFilterTypeIF(FILTERING_TYPE type, OTHER_FILTER_TYPE other) {
  g_otherFilter[type == FILTERING_TYPE_COST ? 1 : 0] = other;
}
// Frees the array alone. The names it pointed to belong to g_filters and must not be freed with
// it.
void CC_FreeBasicFilterIF(tagBASIC_FILTER_t* entries) { std::free(entries); }
void CC_FreeSpanFilterIF(tagSPAN_FILTER_t* entries) { std::free(entries); }

// ---- capability names ---------------------------------------------------------------------------

bool GetCapsMediaTypePaperNameListIF(CAPS_MEDIATYPE_PAPER_NAME_LIST* list) {
  Lock lock(g_mutex);
  Record("GetCapsMediaTypePaperNameListIF()");
  if (!list) return false;
  list->count = static_cast<int>(g_capsNames.size());
  // One element more than needed, so that calloc is not asked for zero elements when there are no
  // printers; count alone says how many entries are valid.
  list->entries = static_cast<CAPS_MEDIATYPE_PAPER_NAME_ENTRY*>(std::calloc(g_capsNames.size() + 1, sizeof *list->entries));
  for (size_t i = 0; i < g_capsNames.size(); ++i) {
    CAPS_MEDIATYPE_PAPER_NAME_ENTRY& e = list->entries[i];
    // The field receives the text FakeAddCapsMediaName got as the printer id, despite the field's
    // name; the media types are in the pairs.
    e.mediaTypeName = strdup(g_capsNames[i].first.c_str());
    e.pairCount = static_cast<int>(g_capsNames[i].second.size());
    // The pairs lie flat, type and name in turn, while pairCount counts pairs: 2 pairs take 4
    // strings, with the name of pair p at 2p + 1. The extra element keeps the request above zero.
    e.pairs = static_cast<char**>(std::calloc(2 * g_capsNames[i].second.size() + 1, sizeof(char*)));
    for (size_t p = 0; p < g_capsNames[i].second.size(); ++p) {
      e.pairs[2 * p] = strdup(g_capsNames[i].second[p].first.c_str());
      e.pairs[2 * p + 1] = strdup(g_capsNames[i].second[p].second.c_str());
    }
  }
  return true;
}
void ReleaseCapsMediaTypePaperNameListIF(CAPS_MEDIATYPE_PAPER_NAME_LIST* list) {
  Record("ReleaseCapsMediaTypePaperNameListIF()");
  if (!list) return;
  for (int i = 0; list->entries && i < list->count; ++i) {
    // Mirrors the allocation: every string was duplicated separately, so each is freed, then the
    // array of pairs, then the entry's own name. The bound is twice pairCount because each pair
    // holds two strings.
    for (int p = 0; p < 2 * list->entries[i].pairCount; ++p) std::free(list->entries[i].pairs[p]);
    std::free(list->entries[i].pairs);
    std::free(list->entries[i].mediaTypeName);
  }
  std::free(list->entries);
  list->entries = nullptr;
  list->count = 0;
}

// ---- printers, price books and the job-cost page ------------------------------------------------

namespace {

// A record kept as its runs of bytes that are not zero, each as offset, length and bytes: a
// record is mostly the zero padding of its texts, so a large page reads a fraction of its size
// (the core keeps its jobs compact too, and builds each record as it is asked for).
std::string Packed(const tagCCJOBCOST_DATA_t& record) {
  // Offsets and lengths are stored in 16 bits, and a single run can be as long as the record, so
  // its size must not exceed 65535.
  static_assert(sizeof record <= 0xFFFF);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  std::string packed;
  for (size_t at = 0; at < sizeof record; ++at) {
    if (bytes[at] == 0) continue;
    size_t last = at;  // the run's last byte that is not zero; fewer than 16 zeros stay inside
    // With bytes set at offsets 0 and 4 and zeros elsewhere, the search starts with last at 0,
    // moves it to 4, and gives up once it is more than 16 bytes past it: one run at offset 0 with
    // length 5. Taking short gaps into the run avoids a 4-byte head for each small piece.
    for (size_t end = at + 1; end < sizeof record && end - last <= 16; ++end)
      if (bytes[end] != 0) last = end;
    const uint16_t head[2] = {static_cast<uint16_t>(at), static_cast<uint16_t>(last + 1 - at)};
    packed.append(reinterpret_cast<const char*>(head), sizeof head);
    packed.append(reinterpret_cast<const char*>(bytes + at), last + 1 - at);
    // The loop's own increment then continues just behind the run, so none of its bytes are packed
    // twice.
    at = last;
  }
  return packed;
}

// Reverses Packed: the record is cleared first because zeros outside the runs were not stored,
// then each run is copied to its offset. It relies on text made by Packed and does not check
// offsets or lengths against the record.
void Unpack(const std::string& packed, tagCCJOBCOST_DATA_t* record) {
  std::memset(record, 0, sizeof *record);
  auto* bytes = reinterpret_cast<unsigned char*>(record);
  for (size_t at = 0; at + 2 * sizeof(uint16_t) <= packed.size();) {
    uint16_t head[2];
    // Copied with memcpy and not read through a pointer, since a run of odd length leaves the next
    // head at an odd position, where a 16-bit read could be misaligned.
    std::memcpy(head, packed.data() + at, sizeof head);
    at += sizeof head;
    std::memcpy(bytes + head[0], packed.data() + at, head[1]);
    at += head[1];
  }
}

// The detail lists are kept outside the packed record because there they are pointers to arrays;
// FillJob allocates those arrays anew each time a record is built.
struct FakeJob {
  std::string record;  // Packed
  std::vector<std::pair<std::string, std::string>> costDetails, usedDetails;
};
std::vector<FakeJob> g_jobs;
// What the application's sort callback produced for one job: the text it wrote, whether it called
// the value numeric, and its return value.
struct SortValue {
  std::string value;
  bool numeric;
  bool result;
};
std::vector<SortValue> g_sortValues;
std::vector<tagPRINTER_USED_t> g_usedRows;
// In the order sheets, ink, area, which FakeSetUsedTotals writes and GetAccumulatedInfoIF reads.
uint64_t g_usedTotals[3];
struct Unpriced {
  int kind;
  std::string printerId, printerName, name, size;
};
// The handles given to the application are addresses of these elements, and the info exports hand
// out pointers to their texts. Both become invalid when the list grows or is cleared, so a test
// adds its items before the application asks for them.
std::vector<Unpriced> g_unpriced;

void FillDetails(const std::vector<std::pair<std::string, std::string>>& from, tagINK_COST_DETAILS_t* to) {
  to->count = static_cast<uint32_t>(from.size());
  to->pairs = from.empty() ? nullptr : static_cast<tagCCMapPair_t*>(std::calloc(from.size(), sizeof(tagCCMapPair_t)));
  for (size_t i = 0; i < from.size(); ++i) {
    CopyOut(from[i].first, to->pairs[i].key, sizeof to->pairs[i].key);
    CopyOut(from[i].second, to->pairs[i].value, sizeof to->pairs[i].value);
  }
}

// Unpack clears the whole record, so the detail lists have to be filled after it or their pointers
// would be lost. Lists the record held before are overwritten and not freed, so a reused record
// must go through FreeDetails first.
void FillJob(const FakeJob& job, tagCCJOBCOST_DATA_t* record) {
  Unpack(job.record, record);
  FillDetails(job.costDetails, &record->inkCostDetails);
  FillDetails(job.usedDetails, &record->inkUsedDetails);
}

// Resets both lists to empty after freeing them, so releasing the same record again frees only
// null pointers.
void FreeDetails(tagCCJOBCOST_DATA_t* record) {
  std::free(record->inkCostDetails.pairs);
  std::free(record->inkUsedDetails.pairs);
  record->inkCostDetails = {};
  record->inkUsedDetails = {};
}

}  // namespace

FAKE_CONTROL void FakeAddUsedRow(int kind, const char* name, const char* value, unsigned number) {
  Lock lock(g_mutex);
  tagPRINTER_USED_t r{};
  r.kind = static_cast<uint8_t>(kind);
  // A name or value too long for its field is stored empty, not shortened, because it goes through
  // CopyOut.
  CopyOut(name, r.name, sizeof r.name);
  CopyOut(value, r.value, sizeof r.value);
  r.number = number;
  g_usedRows.push_back(r);
}
FAKE_CONTROL void FakeSetUsedTotals(uint64_t sheets, uint64_t ink, uint64_t area) {
  Lock lock(g_mutex);
  g_usedTotals[0] = sheets;
  g_usedTotals[1] = ink;
  g_usedTotals[2] = area;
}
FAKE_CONTROL void FakeAddUnpriced(int kind, const char* printerId, const char* printerName, const char* name,
                                  const char* size) {
  Lock lock(g_mutex);
  g_unpriced.push_back({kind, printerId, printerName, name, size});
}
// A job of the page (its detail lists are added with FakeAddJobDetail); its position.
FAKE_CONTROL int FakeAddJob(const tagCCJOBCOST_DATA_t* record) {
  Lock lock(g_mutex);
  tagCCJOBCOST_DATA_t kept = *record;
  // The caller's detail pointers are cleared in the copy, so no foreign addresses are packed.
  // Details in the given record are therefore dropped and must be added with FakeAddJobDetail.
  kept.inkCostDetails = {};
  kept.inkUsedDetails = {};
  g_jobs.push_back({Packed(kept), {}, {}});
  return static_cast<int>(g_jobs.size()) - 1;
}
// The job is a position FakeAddJob returned. Details are appended in call order, and a repeated
// key adds a second pair and does not replace the first.
FAKE_CONTROL void FakeAddJobDetail(int job, bool used, const char* key, const char* value) {
  Lock lock(g_mutex);
  (used ? g_jobs[static_cast<size_t>(job)].usedDetails : g_jobs[static_cast<size_t>(job)].costDetails)
      .emplace_back(key, value);
}
// The sort value the callback gave job i in the last cache build.
FAKE_CONTROL bool FakeSortValue(int i, char* value, int size, bool* numeric, bool* result) {
  Lock lock(g_mutex);
  // Positions match those of the jobs, because CreateCacheIF stores one value for each job in page
  // order. Before the first cache build the list is empty and the answer is false.
  if (i < 0 || i >= static_cast<int>(g_sortValues.size())) return false;
  CopyOut(g_sortValues[static_cast<size_t>(i)].value, value, size);
  *numeric = g_sortValues[static_cast<size_t>(i)].numeric;
  *result = g_sortValues[static_cast<size_t>(i)].result;
  return true;
}
namespace {
std::vector<std::string> g_mergedFields[2];  // 0 ink used, 1 ink cost
std::vector<std::string> g_failedPrinters;
}  // namespace

FAKE_CONTROL void FakeAddMergedField(bool cost, const char* key) {
  Lock lock(g_mutex);
  g_mergedFields[cost ? 1 : 0].push_back(key);
}
// A printer id GetFailedPrintersToGetJobLogIF reports.
FAKE_CONTROL void FakeAddFailedPrinter(const char* id) {
  Lock lock(g_mutex);
  g_failedPrinters.push_back(id);
}
// Can be called on its own to give the application another page: it clears jobs, printers,
// counters and unpriced items, but keeps the settings, scripted answers and call log that
// FakeReset also clears.
FAKE_CONTROL void FakeResetPage() {
  Lock lock(g_mutex);
  FakeResetUnitCosts();
  FakeResetUnitCostFiles();
  g_usedRows.clear();
  g_usedTotals[0] = g_usedTotals[1] = g_usedTotals[2] = 0;
  g_unpriced.clear();
  g_mergedFields[0].clear();
  g_mergedFields[1].clear();
  g_failedPrinters.clear();
  g_printers.clear();
  g_jobs.clear();
  g_sortValues.clear();
}

// ---- printers and job-log names -----------------------------------------------------------------

int GetPrinterListIF(int kind, tagPRINTER_INFO_t** out) {
  Lock lock(g_mutex);
  Record("GetPrinterListIF(" + std::to_string(kind) + ")");
  *out = nullptr;
  // Only a negative answer ends the call, with the list left null. A scripted 0 or more changes
  // nothing, and the real number of printers is returned.
  if (long refused = Answer("GetPrinterListIF"); refused < 0) return static_cast<int>(refused);
  std::vector<tagPRINTER_INFO_t> listed;
  for (const tagPRINTER_INFO_t& p : kind == 2 ? g_importPrinters : g_printers) {
    // With no filter set, every printer is listed. Otherwise a printer needs one matching id,
    // compared without regard to case, so "win01" finds "WIN01".
    bool named = g_filterIds.empty();
    for (const std::string& id : g_filterIds) named = named || strcasecmp(id.c_str(), p.printerId) == 0;
    if (named) listed.push_back(p);
  }
  if (!listed.empty()) {
    *out = static_cast<tagPRINTER_INFO_t*>(std::calloc(listed.size(), sizeof(tagPRINTER_INFO_t)));
    // A plain byte copy suffices because a printer's texts lie inside the record. When nothing is
    // listed, this is skipped and the caller gets a null pointer with a count of 0.
    std::memcpy(*out, listed.data(), listed.size() * sizeof(tagPRINTER_INFO_t));
  }
  return static_cast<int>(listed.size());
}
void SetFilterPrinterIdIF(const char* id) {
  Lock lock(g_mutex);
  Record(std::string("SetFilterPrinterIdIF(") + id + ")");
  // Ids add up over several calls until ClearFilterPrinterIdIF. An id given twice has no further
  // effect, as each printer is tested once against the whole list.
  g_filterIds.push_back(id);
}
void ClearFilterPrinterIdIF() {
  Lock lock(g_mutex);
  Record("ClearFilterPrinterIdIF()");
  g_filterIds.clear();
}
unsigned PrinterImportIF(const char* languageKey, const char* costFolder) {
  Record(std::string("PrinterImportIF(") + languageKey + "," + (costFolder ? costFolder : "(null)") + ")");
  return static_cast<unsigned>(Answer("PrinterImportIF"));
}
int ReLoadPrinterListIF() {
  Record("ReLoadPrinterListIF()");
  return static_cast<int>(Answer("ReLoadPrinterListIF"));
}

// ---- job-log requests ---------------------------------------------------------------------------

int ReqJobLogIF(const tagPRINTER_INFO_t* printers, int count) {
  std::string call = "ReqJobLogIF(";
  for (int i = 0; i < count; ++i) call += std::string(i ? "," : "") + printers[i].printerId;
  Record(call + ")");
  return static_cast<int>(Answer("ReqJobLogIF"));
}
// The answer "RecvJobLogIF.changed" is what the background task reports of the printer-list file.
int RecvJobLogIF(int* changed) {
  Record("RecvJobLogIF()");
  *changed = static_cast<int>(Answer("RecvJobLogIF.changed"));
  return static_cast<int>(Answer("RecvJobLogIF"));
}
int ChangeManagePrinterIF(const tagJOBLOGDB_MNGPRINTER_t* list) {
  // Each printer is logged as its id, a colon and two digits for managed and erase, so one that is
  // managed and not erased reads "P1:10".
  std::string call = "ChangeManagePrinterIF(";
  for (int32_t i = 0; i < list->count; ++i)
    call += std::string(i ? "," : "") + list->printers[i].printerId + ":" + std::to_string(list->printers[i].managed) +
            std::to_string(list->printers[i].erase);
  Record(call + ")");
  return static_cast<int>(Answer("ChangeManagePrinterIF"));
}
void ReleasePrinterListIF(tagPRINTER_INFO_t** list) {
  Record("ReleasePrinterListIF()");
  if (!list) return;
  std::free(*list);
  *list = nullptr;
}
int64_t GetJobLogOldestTimeIF() { return Answer("GetJobLogOldestTimeIF"); }
int64_t GetJobLogLatestTimeIF() { return Answer("GetJobLogLatestTimeIF"); }
int CC_GetAggregationStartIF() { return static_cast<int>(Answer("CC_GetAggregationStartIF")); }
// The period table's text for an index 0 to 5 (others refused), as the core keeps it.
int CC_SetAggregationPeriodIF(int index) {
  static const char* const kPeriods[] = {"1d", "1w", "1m", "3m", "6m", "1y"};
  Lock lock(g_mutex);
  Record("CC_SetAggregationPeriodIF(" + std::to_string(index) + ")");
  // A refused index leaves the stored period unchanged. An index of 2 stores "1m", which the
  // period getter then returns.
  if (index < 0 || index > 5) return -1;
  g_texts["CC_GetAggregationPeriodIF"] = kPeriods[index];
  return 0;
}
void CC_GetAggregationPeriodIF(char* destination, int size) { CopyText("CC_GetAggregationPeriodIF", destination, size); }
int CC_SetAggregationStartIF(int start) {
  Lock lock(g_mutex);
  Record("CC_SetAggregationStartIF(" + std::to_string(start) + ")");
  // Kept with the numeric answers and not with the texts, so unlike the aggregation period it is
  // neither written by CC_ExportFileIF nor replaced by an import.
  g_answers["CC_GetAggregationStartIF"] = start;
  return 0;
}
void CC_GetAggregationPeriodFlgIF(char* destination, int size) {
  CopyText("CC_GetAggregationPeriodFlgIF", destination, size);
}

namespace {
// Copies the scripted names of one kind into a new array that ReleaseUserIF frees. A kind without
// names gives a count of 0 and a null array, and the result is still 0.
int FillUsers(const char* kind, tagJOBLOGDB_USERLIST_t* list) {
  Lock lock(g_mutex);
  const std::vector<std::string>& names = g_users[kind];
  list->count = static_cast<int32_t>(names.size());
  list->users = names.empty() ? nullptr : static_cast<tagJOBLOGDB_USER_t*>(std::calloc(names.size(), sizeof(tagJOBLOGDB_USER_t)));
  for (size_t i = 0; i < names.size(); ++i) CopyOut(names[i], list->users[i].name, sizeof list->users[i].name);
  return 0;
}
}  // namespace

int GetSectionIDIF(tagJOBLOGDB_USERLIST_t* list, int otherFilterType) {
  Record("GetSectionIDIF(" + std::to_string(otherFilterType) + ")");
  // A scripted refusal returns before the list is touched, so the caller's list keeps whatever it
  // held.
  if (long refused = Answer("GetSectionIDIF"); refused != 0) return static_cast<int>(refused);
  // Type 1 selects the second account ids; every other number, not just the section's, selects the
  // sections.
  return FillUsers(otherFilterType == 1 ? "accountid2" : "section", list);
}
int GetOwnerIDIF(tagJOBLOGDB_USERLIST_t* list) {
  Record("GetOwnerIDIF()");
  if (long refused = Answer("GetOwnerIDIF"); refused != 0) return static_cast<int>(refused);
  return FillUsers("owner", list);
}
int ReleaseUserIF(tagJOBLOGDB_USERLIST_t* list) {
  Record("ReleaseUserIF()");
  std::free(list->users);
  list->users = nullptr;
  list->count = 0;
  return static_cast<int>(Answer("ReleaseUserIF"));
}

// ---- fetch errors and device queries ------------------------------------------------------------

int GetLoggerIF(tagLOG_INFO_t** out) {
  Lock lock(g_mutex);
  Record("GetLoggerIF()");
  *out = nullptr;
  if (!g_fetchErrors.empty()) {
    *out = static_cast<tagLOG_INFO_t*>(std::calloc(g_fetchErrors.size(), sizeof(tagLOG_INFO_t)));
    // As with the printers, the texts are part of each record, so one byte copy is complete and
    // FreeLoggerIF needs a single free.
    std::memcpy(*out, g_fetchErrors.data(), g_fetchErrors.size() * sizeof(tagLOG_INFO_t));
  }
  return static_cast<int>(g_fetchErrors.size());
}
void FreeLoggerIF(tagLOG_INFO_t** list) {
  Record("FreeLoggerIF()");
  std::free(*list);
  *list = nullptr;
}
// The MAC address is the text "GetDeviceInfoIF.mac" (none when empty), the services text
// "GetDeviceInfoIF.services"; the results are the answers of the same names.
void GetDeviceInfoIF(int connectionType, char* address, tagCCVector_t* macList, tagCCVector_t* serviceList,
                     char* serviceText, int serviceTextSize, unsigned, int, unsigned* macResult,
                     unsigned* serviceResult) {
  Lock lock(g_mutex);
  Record("GetDeviceInfoIF(" + std::to_string(connectionType) + "," + address + ")");
  // With a text scripted, the list gets one item in a block of 256 bytes; without one, the
  // caller's list is left as it was passed in. The scripted result is independent of this, so a
  // test can combine a failure with an address.
  if (const std::string& mac = g_texts["GetDeviceInfoIF.mac"]; !mac.empty()) {
    macList->items = std::calloc(1, 256);
    macList->count = 1;
    CopyOut(mac, static_cast<char*>(macList->items), 256);
  }
  // Services are reported only as text; the list form is always empty here.
  serviceList->items = nullptr;
  serviceList->count = 0;
  CopyOut(g_texts["GetDeviceInfoIF.services"], serviceText, serviceTextSize);
  *macResult = static_cast<unsigned>(Answer("GetDeviceInfoIF.mac"));
  *serviceResult = static_cast<unsigned>(Answer("GetDeviceInfoIF.services"));
}
// Frees the item block of any such vector, for example the address list that GetDeviceInfoIF
// fills, and then clears it.
void ReleaseNormPaperSizeNameListIF(tagCCVector_t* list) {
  Record("ReleaseNormPaperSizeNameListIF()");
  std::free(list->items);
  list->items = nullptr;
  list->count = 0;
}
bool PrinterSupportCheckIF(const char* services) {
  const std::string s = services ? services : "";
  // Both words must occur somewhere in the text, in any order, so "joblog" alone is refused, as is
  // a null pointer, which is read as empty text.
  return s.find("joblog") != std::string::npos && s.find("media") != std::string::npos;
}
void SetSearchInfoIF(int kind, const char* address, int notifyEach, unsigned interval, const char* communityName) {
  Record("SetSearchInfoIF(" + std::to_string(kind) + "," + address + "," + std::to_string(notifyEach) + "," +
         std::to_string(interval) + "," + communityName + ")");
}
int SetTimeIntIF(unsigned long time) {
  Record("SetTimeIntIF(" + std::to_string(time) + ")");
  return 0;
}

// ---- the main view's filter --------------------------------------------------------------------

namespace {
// "printers=a,b names=s:x terms=1" with the name kind s(ection), a(ccount id 2) or o(wner).
std::string DescribeFilter(const tagJOBLOGDB_FILTER_t* filter) {
  std::string text = "printers=";
  for (uint32_t i = 0; i < filter->printerCount; ++i) text += std::string(i ? "," : "") + filter->printers[i].printerId;
  // When several flags are set the section wins, then the second account id; with neither set the
  // filter is described as one by owner.
  text += std::string(" names=") + (filter->isSection ? "s:" : filter->isAccountId2 ? "a:" : "o:");
  for (uint32_t i = 0; i < filter->nameCount; ++i) text += std::string(i ? "," : "") + filter->names[i].name;
  return text + " terms=" + std::to_string(filter->termCount);
}
}  // namespace

int SetCurrentJobLogFilterIF(const tagJOBLOGDB_FILTER_t* filter) {
  Record("SetCurrentJobLogFilterIF(" + DescribeFilter(filter) + ")");
  return static_cast<int>(Answer("SetCurrentJobLogFilterIF"));
}
int GetJobLogExportCountIF(const tagJOBLOGDB_FILTER_t* filter) {
  Record("GetJobLogExportCountIF(" + DescribeFilter(filter) + ")");
  return static_cast<int>(Answer("GetJobLogExportCountIF"));
}

// ---- printer search -----------------------------------------------------------------------------

// While held, a started search waits before it reports anything.
std::atomic<bool> g_searchHeld{false};
// A hold must be lifted before anything joins the search, since the waiting thread does not end
// while it is set and the join would wait with it.
FAKE_CONTROL void FakeHoldSearch(bool held) { g_searchHeld = held; }

// A printer the next search finds.
FAKE_CONTROL void FakeAddSearchResult(const char* name, const char* connectIF, const char* connection) {
  Lock lock(g_mutex);
  tagPRINTER_SEARCH_RESULT_t r{};
  std::strncpy(r.printerName, name, sizeof r.printerName - 1);
  std::strncpy(r.connectIF, connectIF, sizeof r.connectIF - 1);
  std::strncpy(r.connection, connection, sizeof r.connection - 1);
  r.portType = 1;
  g_searchResults.push_back(r);
}

// The search runs on a thread of its own, as the core's does: each result, then the end.
int FindPrinterIF(PRINTER_SEARCH_END_CALLBACK end, PRINTER_SEARCH_RESULT_CALLBACK result) {
  Record("FindPrinterIF()");
  // A scripted refusal returns before the previous search is joined, and neither callback is
  // called.
  if (long refused = Answer("FindPrinterIF"); refused != 0) return static_cast<int>(refused);
  g_search.Join();
  std::vector<tagPRINTER_SEARCH_RESULT_t> results;
  {
    Lock lock(g_mutex);
    // The thread works on its own copy, so a result added while a search runs is reported by the
    // next one, and the thread needs no lock while it calls back.
    results = g_searchResults;
  }
  // The callbacks run on this thread, not on the caller's: every result in the order added, then
  // the end with 0. A result pointer leads into the thread's copy, so a callback has to copy what
  // it wants to keep. Either callback may be null.
  g_search.thread = std::thread([end, result, results] {
    while (g_searchHeld) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (const auto& r : results)
      if (result) result(&r);
    if (end) end(0);
  });
  return 0;
}
int WaitForPrinterSearchEnds() {
  Record("WaitForPrinterSearchEnds()");
  // Blocks until the end callback has returned. The mutex is not held meanwhile, so callbacks can
  // call other exports. It must not be called from a search callback, since a thread cannot join
  // itself.
  g_search.Join();
  return static_cast<int>(Answer("WaitForPrinterSearchEnds"));
}

// ---- job-log files ------------------------------------------------------------------------------

// A printer of the job-log database's list.
FAKE_CONTROL void FakeAddDatabasePrinter(const char* id, bool managed, bool hasJobLog) {
  Lock lock(g_mutex);
  tagJOBLOGDB_PRINTERLIST_DATA_t p{};
  std::strncpy(p.printerId, id, sizeof p.printerId - 1);
  p.managed = managed;
  p.hasJobLog = hasJobLog;
  g_dbPrinters.push_back(p);
}
int BuildJobLogDBPrinterListIF(tagJOBLOGDB_PRINTERLIST_t* list) {
  Lock lock(g_mutex);
  Record("BuildJobLogDBPrinterListIF()");
  // The list is filled before the scripted answer is read, so a caller told of a failure still has
  // an array to release.
  list->count = static_cast<int32_t>(g_dbPrinters.size());
  list->printers = nullptr;
  if (!g_dbPrinters.empty()) {
    list->printers = static_cast<tagJOBLOGDB_PRINTERLIST_DATA_t*>(std::calloc(g_dbPrinters.size(), sizeof *list->printers));
    std::memcpy(list->printers, g_dbPrinters.data(), g_dbPrinters.size() * sizeof *list->printers);
  }
  return static_cast<int>(Answer("BuildJobLogDBPrinterListIF"));
}
int DestroyJobLogDBPrinterListIF(tagJOBLOGDB_PRINTERLIST_t* list) {
  Record("DestroyJobLogDBPrinterListIF()");
  std::free(list->printers);
  list->printers = nullptr;
  list->count = 0;
  return 0;
}

namespace {
// The operation reports one step of progress and asks whether it was cancelled.
int Progress(const char* name, const tagJOBLOGDB_CALLBACK_t* callback) {
  // Follows a real operation's order: cancelling is allowed first, progress 5 of 100 is reported
  // next, and only then is the question asked. A cancel is logged but does not alter the result,
  // which stays the scripted answer. Each function in the set may be null, but not the set itself.
  if (callback->enableCancel) callback->enableCancel(1);
  if (callback->progress) callback->progress(5, 100);
  if (callback->cancel && callback->cancel()) Record(std::string(name) + " cancelled");
  return static_cast<int>(Answer(name));
}
std::string Term(const tagJOBLOGDB_TERM_t* term) {
  return std::to_string(term->start) + "," + std::to_string(term->end);
}
}  // namespace

int ReqJobLogImportIF(const char* path, const tagJOBLOGDB_CALLBACK_t* callback) {
  Record(std::string("ReqJobLogImportIF(") + path + ")");
  return Progress("ReqJobLogImportIF", callback);
}
int ReqJobLogExportIF(const char* path, const char* printerId, const tagJOBLOGDB_TERM_t* term,
                      const tagJOBLOGDB_CALLBACK_t* callback) {
  Record(std::string("ReqJobLogExportIF(") + path + "," + printerId + "," + Term(term) + ")");
  return Progress("ReqJobLogExportIF", callback);
}
int ReqJobLogDeleteIF(const char* printerId, const tagJOBLOGDB_TERM_t* term, const tagJOBLOGDB_CALLBACK_t* callback) {
  Record(std::string("ReqJobLogDeleteIF(") + printerId + "," + Term(term) + ")");
  return Progress("ReqJobLogDeleteIF", callback);
}
int ReqJobLogMoveIF(const char* folder, const tagJOBLOGDB_CALLBACK_t* callback) {
  Record(std::string("ReqJobLogMoveIF(") + folder + ")");
  return Progress("ReqJobLogMoveIF", callback);
}

// ---- paths --------------------------------------------------------------------------------------

void CC_GetInstallPathIF(char* destination, int size) { CopyText("CC_GetInstallPathIF", destination, size); }
void CC_GetPrinterCapsFolderPathIF(char* destination, int size) {
  CopyText("CC_GetPrinterCapsFolderPathIF", destination, size);
}
void CC_GetStoreLogFilePathIF(char* destination, int size) { CopyText("CC_GetStoreLogFilePathIF", destination, size); }
void CC_GetUnitCostFilePathIF(char* destination, int size) { CopyText("CC_GetUnitCostFilePathIF", destination, size); }
void CC_GetUserSettingFilePathIF(char* destination, int size) {
  CopyText("CC_GetUserSettingFilePathIF", destination, size);
}
// The text of kind k is "CC_GetDataFolderBasePathIF<k>".
void CC_GetDataFolderBasePathIF(int kind, char* destination, int size) {
  // The joined name is a temporary that lives until the whole statement ends, so its pointer holds
  // throughout CopyText. Kind 2 reads the text "CC_GetDataFolderBasePathIF2".
  CopyText(("CC_GetDataFolderBasePathIF" + std::to_string(kind)).c_str(), destination, size);
}
void CC_GetFolderPathIF(char* destination, int size) { CopyText("CC_GetFolderPathIF", destination, size); }
void ClearPrinterCacheIF() { Record("ClearPrinterCacheIF()"); }
void SetPrinterCostDataIF(tagPRINTER_INFO_t* printer, tagUNIT_COST_t cost, tagPRINTER_CAPS_t, int, int paperCount, int,
                          int, int, int, uint16_t language) {
  // Only the first paper's kind is logged, with -1 when there are none; the test on the count also
  // keeps the paper array from being read when it is empty.
  Record(std::string("SetPrinterCostDataIF(") + printer->printerId + ",paperKind=" +
         std::to_string(paperCount > 0 ? cost.papers[0].paperKind : -1) + "," + std::to_string(language) + ")");
}
// Runs the application's sort callback once for each job and keeps what it answers, but does no
// sorting or paging: jobs stay in the order added, and start, page size and order are only logged.
int CreateCacheIF(int start, int pageSize, int* count, uint16_t language, const char* sortKey, JOBLOG_SORT_ORDER order,
                  JOBCOST_SORT_VALUE_CALLBACK callback) {
  Lock lock(g_mutex);
  Record("CreateCacheIF(" + std::to_string(start) + "," + std::to_string(pageSize) + "," + std::to_string(language) +
         "," + sortKey + "," + std::to_string(order) + ")");
  g_sortValues.clear();
  // When a field name was added twice, the map keeps the first value.
  std::map<std::string, std::string> unknown(g_unknown.begin(), g_unknown.end());
  for (const FakeJob& job : g_jobs) {
    tagCCJOBCOST_DATA_t record;
    FillJob(job, &record);
    char value[256] = {};
    bool numeric = false;
    // The callback runs on the calling thread with the mutex held; as the mutex is recursive, it
    // can read settings through other exports without blocking itself.
    const bool result = callback(record, sortKey, &unknown, value, sizeof value, &numeric);
    g_sortValues.push_back({value, numeric, result});
    // The record's detail arrays were allocated for this round, so they are freed before the next
    // job. The callback's text was already copied into g_sortValues.
    FreeDetails(&record);
  }
  if (count) *count = static_cast<int>(g_jobs.size());
  return static_cast<int>(Answer("CreateCacheIF"));
}
void ParseCostDataIF(int index, tagCCJOBCOST_DATA_t* record) {
  Lock lock(g_mutex);
  // Called once for each row read, so the log text is built only while recording is on.
  if (Recording()) Record("ParseCostDataIF(" + std::to_string(index) + ")");
  if (index < 0 || index >= static_cast<int>(g_jobs.size())) return;  // the caller's record as it was
  FillJob(g_jobs[static_cast<size_t>(index)], record);
}
void ReleaseInkDetailInfoIF(tagCCJOBCOST_DATA_t* record) {
  if (Recording()) Record("ReleaseInkDetailInfoIF()");
  if (record) FreeDetails(record);
}

// ---- tabulation, fetch and export ---------------------------------------------------------------

namespace {
// Gives each scripted key as both key and value of its element. The result comes from the answer
// of whichever export was called, and the array is filled even when that answer is a failure.
int MergedFields(int which, tagJOBCOST_RECORD_t* out) {
  Lock lock(g_mutex);
  const auto& keys = g_mergedFields[which];
  out->count = static_cast<uint32_t>(keys.size());
  out->elements = keys.empty() ? nullptr
                               : static_cast<tagJOBCOST_ELEMENT_t*>(std::calloc(keys.size(), sizeof(tagJOBCOST_ELEMENT_t)));
  for (size_t i = 0; i < keys.size(); ++i) {
    CopyOut(keys[i], out->elements[i].key, sizeof out->elements[i].key);
    CopyOut(keys[i], out->elements[i].value, sizeof out->elements[i].value);
  }
  return static_cast<int>(Answer(which ? "GetMergedInkCostFieldsIF" : "GetMergedInkUsedFieldsIF"));
}
// Its address is the one totals handle. Later calls log "h" when they receive it and "?" for any
// other, which shows whether the application passed on what TotalCostCreateIF gave it.
int g_totals;
}  // namespace

int GetMergedInkUsedFieldsIF(tagJOBCOST_RECORD_t* out) { return MergedFields(0, out); }
int GetMergedInkCostFieldsIF(tagJOBCOST_RECORD_t* out) { return MergedFields(1, out); }
void ReleaseJobCostRecordIF(tagJOBCOST_RECORD_t* record) {
  Record("ReleaseJobCostRecordIF()");
  std::free(record->elements);
  *record = {};
}
int GetFailedPrintersToGetJobLogIF(char*** list) {
  Lock lock(g_mutex);
  Record("GetFailedPrintersToGetJobLogIF()");
  *list = g_failedPrinters.empty() ? nullptr : static_cast<char**>(std::calloc(g_failedPrinters.size(), sizeof(char*)));
  // Each id is duplicated on its own, so the release needs the count to free them one by one; the
  // array has no end mark.
  for (size_t i = 0; i < g_failedPrinters.size(); ++i) (*list)[i] = strdup(g_failedPrinters[i].c_str());
  return static_cast<int>(g_failedPrinters.size());
}
void ReleaseFailedPrintersToGetJobLogIF(char*** list, int count) {
  Record("ReleaseFailedPrintersToGetJobLogIF(" + std::to_string(count) + ")");
  for (int i = 0; *list && i < count; ++i) std::free((*list)[i]);
  std::free(*list);
  *list = nullptr;
}
int CompPrinterDatasIF(const char* languageKey, const char* path) {
  Record(std::string("CompPrinterDatasIF(") + languageKey + "," + path + ")");
  return static_cast<int>(Answer("CompPrinterDatasIF"));
}
TOTALCOST_HANDLE TotalCostCreateIF() {
  Record("TotalCostCreateIF()");
  return &g_totals;
}
void TotalCostDisposeIF(TOTALCOST_HANDLE handle) { Record(std::string("TotalCostDisposeIF(") + (handle ? "h" : "0") + ")"); }
// Reports progress up to "TotalCostCalculateIF.done" of ".total" (3 of 4 unless scripted) in
// ".reports" even steps (1 unless scripted), then answers "TotalCostCalculateIF"; records what it
// was given.
int TotalCostCalculateIF(TOTALCOST_HANDLE handle, uint16_t language, const tagJOBLOGDB_FILTER_t* filter,
                         const tagJOBCOST_EXPORT_LOCALIZED_FIELD_t* header, const tagCCMap_t* paperNames,
                         const PRINTER_RESULT_STRING_DATA*, int resultCount, const PRINTER_PURPOSE_STRING_DATA*,
                         int purposeCount, const LOGICAL_NAME_STRING_DATA*, int logicalNameCount,
                         const CAPS_MEDIATYPE_PAPER_NAME_LIST* caps, const char* missingPaperNameFormat,
                         const char* maskText, const char* overflowText, const PAPER_NAME_ID_DATA*, int,
                         const tagJOBLOGDB_CALLBACK_t* callbacks, int*) {
  std::string paper = "paperNames=" + std::to_string(paperNames->count);
  // Only the first paper name is logged beside the count, enough to show that the map was filled
  // and in what form.
  if (paperNames->entries) paper += std::string(":") + paperNames->entries[0].key + "=" + paperNames->entries[0].value;
  Record(std::string("TotalCostCalculateIF(") + (handle == &g_totals ? "h" : "?") + "," + std::to_string(language) +
         "," + DescribeFilter(filter) + "," + (header ? "header" : "no header") + "," + paper + ",lists=" +
         std::to_string(resultCount) + "/" + std::to_string(purposeCount) + "/" + std::to_string(logicalNameCount) +
         "," + (caps ? "caps" : "no caps") + "," + missingPaperNameFormat + "," + maskText + "," + overflowText + ")");
  if (callbacks && callbacks->progress) {
    const auto done = static_cast<unsigned>(Answer("TotalCostCalculateIF.done", 3));
    const auto total = static_cast<unsigned>(Answer("TotalCostCalculateIF.total", 4));
    // At least one report is made, which also keeps the division below from dividing by 0 when 0
    // or less is scripted.
    const long reports = std::max(1L, Answer("TotalCostCalculateIF.reports", 1));
    // Each step is rounded down and the last one reaches done exactly. With done at 3 and 2
    // reports, the values are 1 and 3; with 3 reports they are 1, 2 and 3.
    for (long k = 1; k <= reports; ++k) callbacks->progress(static_cast<unsigned>(done * k / reports), total);
  }
  // Scripted: the run goes on until the application cancels it (at most 10 s).
  if (Answer("TotalCostCalculateIF.untilCancelled") != 0 && callbacks && callbacks->cancel) {
    // 2000 waits of 5 ms make the 10 s limit. A cancel returns -1 whatever was scripted; when the
    // limit passes without one, the scripted answer below is returned.
    for (int i = 0; i < 2000; ++i) {
      if (callbacks->cancel()) {
        Record("TotalCostCalculateIF cancelled");
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return static_cast<int>(Answer("TotalCostCalculateIF"));
}
// Every output is the answer "TotalCostGetTotalCostIF.<name>": count, total, ink, paper, other,
// inkUsed, usedArea, paperOverflow, inkOverflow, allOverflow.
void TotalCostGetTotalCostIF(TOTALCOST_HANDLE, uint64_t* count, uint64_t* total, uint64_t* ink, uint64_t* paper,
                             uint64_t* other, uint64_t* inkUsed, uint64_t* usedArea, bool* paperOverflowed,
                             bool* inkOverflowed, bool* anyOverflowed) {
  Record("TotalCostGetTotalCostIF()");
  const auto total64 = [](const char* name) {
    // An output that was not scripted is 0, which also makes its overflow flag false. The fields
    // are independent, so a total need not match the sum of its parts.
    return static_cast<uint64_t>(Answer((std::string("TotalCostGetTotalCostIF.") + name).c_str()));
  };
  *count = total64("count");
  *total = total64("total");
  *ink = total64("ink");
  *paper = total64("paper");
  *other = total64("other");
  *inkUsed = total64("inkUsed");
  *usedArea = total64("usedArea");
  *paperOverflowed = total64("paperOverflow") != 0;
  *inkOverflowed = total64("inkOverflow") != 0;
  *anyOverflowed = total64("allOverflow") != 0;
}
// Records the indexes; answers "SelectedCostCalculateIF".
int SelectedCostCalculateIF(TOTALCOST_HANDLE handle, const std::vector<int32_t>& indexes, tagPROPERTY_VIEW_DATA_SET_t*) {
  std::string listed;
  // Joined with semicolons because commas already separate the arguments in the log: indexes 0 and
  // 2 read "0;2".
  for (int32_t i : indexes) listed += (listed.empty() ? "" : ";") + std::to_string(i);
  Record(std::string("SelectedCostCalculateIF(") + (handle == &g_totals ? "h" : "?") + "," + listed + ")");
  return static_cast<int>(Answer("SelectedCostCalculateIF"));
}
int ReqJobCostExportIF(TOTALCOST_HANDLE handle, const char* path, const tagJOBCOST_RECORD_t* records, unsigned count) {
  Record(std::string("ReqJobCostExportIF(") + (handle == &g_totals ? "h" : "?") + "," + path + "," +
         std::to_string(count) + ")");
  // Each summary record as its element count and first element.
  for (unsigned i = 0; records && i < count; ++i) {
    const tagJOBCOST_RECORD_t& r = records[i];
    Record("ReqJobCostExportIF.record(" + std::to_string(r.count) + "," +
           (r.count && r.elements ? std::string(r.elements[0].key) + "=" + r.elements[0].value : std::string()) + ")");
  }
  return static_cast<int>(Answer("ReqJobCostExportIF"));
}

// ---- counters and unpriced items ----------------------------------------------------------------

int GetAccumulatedInfoIF(const char* address, const char*, tagPRINTER_USED_t** rows, uint64_t* totalSheets,
                         uint64_t* totalInk, uint64_t* totalArea, unsigned, int) {
  Lock lock(g_mutex);
  Record(std::string("GetAccumulatedInfoIF(") + address + ")");
  *rows = CopyArray(g_usedRows);
  *totalSheets = g_usedTotals[0];
  *totalInk = g_usedTotals[1];
  *totalArea = g_usedTotals[2];
  // The number of rows is the result unless one is scripted. A scripted failure does not hold back
  // the rows, which the caller still has to release.
  return static_cast<int>(Answer("GetAccumulatedInfoIF", static_cast<long>(g_usedRows.size())));
}
void ReleaseAccumulatedInfoIF(tagPRINTER_USED_t** rows) {
  Record("ReleaseAccumulatedInfoIF()");
  std::free(*rows);
  *rows = nullptr;
}
namespace {
int CountUnpriced(int kind) {
  Lock lock(g_mutex);
  return static_cast<int>(std::count_if(g_unpriced.begin(), g_unpriced.end(), [&](const Unpriced& u) { return u.kind == kind; }));
}
UNIT_PRICE_HANDLE UnpricedAt(int kind, int index) {
  Lock lock(g_mutex);
  // The index counts within one kind, since it is lowered only at items of that kind. With kinds
  // 0, 1, 1 and index 1 for kind 1, the first match lowers it to 0 and the second is returned. An
  // index past the last match gives null.
  for (Unpriced& u : g_unpriced)
    if (u.kind == kind && index-- == 0) return &u;
  return nullptr;
}
// The texts are not copied: the pointers lead into the g_unpriced entry behind the handle and hold
// as long as that entry does. The handle must not be null.
void UnpricedInfo(UNIT_PRICE_HANDLE price, tagUNIT_PRICE_INFO_t* info) {
  const Unpriced& u = *static_cast<const Unpriced*>(price);
  *info = {u.kind, u.printerId.c_str(), u.printerName.c_str(), u.name.c_str(), u.size.c_str()};
}
}  // namespace
// Kind 1 stands for paper and kind 0 for ink in these four exports, so FakeAddUnpriced has to be
// given the same numbers for an item to be found.
int TotalCostGetUnsettingPaperUnitPriceCountIF(TOTALCOST_HANDLE) { return CountUnpriced(1); }
int TotalCostGetUnsettingInkUnitPriceCountIF(TOTALCOST_HANDLE) { return CountUnpriced(0); }
UNIT_PRICE_HANDLE TotalCostGetUnsettingPaperUnitPriceAtIF(TOTALCOST_HANDLE, int index) { return UnpricedAt(1, index); }
UNIT_PRICE_HANDLE TotalCostGetUnsettingInkUnitPriceAtIF(TOTALCOST_HANDLE, int index) { return UnpricedAt(0, index); }
void PaperUnitPriceGetInfoIF(UNIT_PRICE_HANDLE price, tagUNIT_PRICE_INFO_t* info) { UnpricedInfo(price, info); }
void InkUnitPriceGetInfoIF(UNIT_PRICE_HANDLE price, tagUNIT_PRICE_INFO_t* info) { UnpricedInfo(price, info); }
