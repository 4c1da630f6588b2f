// The fake core's extra-field names, ink-cost field names and the main window's export of
// selected rows: scripted by the tests, every call recorded. The export writes a one-line file
// when it succeeds, so a test sees whether a file was asked for.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "FakeCoreRecord.h"
#include "zarvetCoreCostCsvIF.h"
#include "zarvetCoreIF.h"

// Hands out names by index from two lists and answers an export with a scripted number. Tests fill
// this state through the exported C functions, and the IF functions read it under the same mutex;
// valid indexes run from 0 to the count minus one. The lists only grow and the answer stays until
// set again, so what one test scripts is still there for the next in the same process.
#define FAKE_CONTROL extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_jobCostsMutex;
std::vector<std::string> g_unknownFieldNames;
std::vector<std::string> g_inkCostNames;
int g_exportAnswer = 0;

using Lock = std::lock_guard<std::mutex>;

// A refused request leaves the buffer untouched. A name that is too long is cut, still ends in a
// null and counts as success: with size 4, "Black" arrives as "Bla".
bool CopyName(const std::vector<std::string>& names, int index, char* buffer, size_t size) {
  if (!buffer || size == 0 || index < 0 || static_cast<size_t>(index) >= names.size()) return false;
  std::snprintf(buffer, size, "%s", names[static_cast<size_t>(index)].c_str());
  return true;
}

}  // namespace

FAKE_CONTROL void FakeAddUnknownFieldName(const char* name) {
  Lock lock(g_jobCostsMutex);
  g_unknownFieldNames.push_back(name);
}
FAKE_CONTROL void FakeAddInkCostName(const char* name) {
  Lock lock(g_jobCostsMutex);
  g_inkCostNames.push_back(name);
}
FAKE_CONTROL void FakeSetExportAnswer(int answer) {
  Lock lock(g_jobCostsMutex);
  g_exportAnswer = answer;
}

int GetUnknownDataFieldSizeIF() {
  Lock lock(g_jobCostsMutex);
  FakeRecordCall("GetUnknownDataFieldSizeIF()");
  return static_cast<int>(g_unknownFieldNames.size());
}
bool GetUnknownDataFieldsIF(char* buffer, int size, int index) {
  Lock lock(g_jobCostsMutex);
  // A negative size must become 0 here, since a plain cast would turn -1 into a huge size_t that
  // passes the check in CopyName.
  return CopyName(g_unknownFieldNames, index, buffer, size > 0 ? static_cast<size_t>(size) : 0);
}
int GetInkCostFieldNameListCountIF() {
  Lock lock(g_jobCostsMutex);
  return static_cast<int>(g_inkCostNames.size());
}
int GetInkCostFieldNameIF(char* buffer, unsigned size, unsigned index) {
  Lock lock(g_jobCostsMutex);
  // An index above the int range, such as 4294967295, turns into -1 and CopyName refuses it.
  return CopyName(g_inkCostNames, static_cast<int>(index), buffer, size) ? 0 : -1;
}

// Recorded as "ReqJobCostExportOnMainWindowIF(path,[positions],[size texts],results/purposes/
// logical names,caps|no caps,format,mask,overflow,papers=n,header=count:first key..last key)".
int ReqJobCostExportOnMainWindowIF(const char* path, const int* indexes, int indexCount, const char** sizeTexts,
                                   int sizeTextCount, const PRINTER_RESULT_STRING_DATA*, int resultCount,
                                   const PRINTER_PURPOSE_STRING_DATA*, int purposeCount,
                                   const LOGICAL_NAME_STRING_DATA*, int logicalNameCount,
                                   const CAPS_MEDIATYPE_PAPER_NAME_LIST* caps, const char* missingPaperNameFormat,
                                   const char* maskText, const char* overflowText, const PAPER_NAME_ID_DATA*,
                                   int paperIdCount, tagJOBCOST_EXPORT_LOCALIZED_FIELD_t header) {
  // The path, format, mask and overflow text are appended unchecked and must not be null; caps and
  // single size texts may be.
  std::string call = std::string("ReqJobCostExportOnMainWindowIF(") + path + ",[";
  for (int i = 0; i < indexCount; ++i) call += (i ? "," : "") + std::to_string(indexes[i]);
  call += "],[";
  for (int i = 0; i < sizeTextCount; ++i) call += std::string(i ? "," : "") + (sizeTexts[i] ? sizeTexts[i] : "(null)");
  call += "]," + std::to_string(resultCount) + "/" + std::to_string(purposeCount) + "/" +
          std::to_string(logicalNameCount) + "," + (caps ? "caps" : "no caps") + "," + missingPaperNameFormat + "," +
          maskText + "," + overflowText + ",papers=" + std::to_string(paperIdCount) +
          ",header=" + std::to_string(header.count);
  // Keys a and b give "header=2:a..b", a single key a gives "header=1:a..a", and an empty header
  // stops at "header=0".
  if (header.count > 0 && header.elements)
    call += std::string(":") + header.elements[0].key + ".." + header.elements[header.count - 1].key;
  call += ")";
  // Logged before the answer is looked at, so a refused export is in the call log too.
  FakeRecordCall(call.c_str());
  Lock lock(g_jobCostsMutex);
  // Leaves before fopen, whose "w" mode would empty a file already at path.
  if (g_exportAnswer != 0) return g_exportAnswer;
  if (std::FILE* file = std::fopen(path, "w")) {
    std::fputs("exported\n", file);
    std::fclose(file);
  }
  return 0;
}
