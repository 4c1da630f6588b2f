// The fake core's roll and cut-sheet size name lists, scripted per printer: each printer lists
// the names added for it, in the order added; a printer scripted to fail answers false.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "FakeCoreRecord.h"
#include "zarvetCoreIF.h"

#define FAKE_CONTROL extern "C" __attribute__((visibility("default")))

namespace {

// [0] roll sizes, [1] cut-sheet sizes: printer id -> names.
std::map<std::string, std::vector<std::string>> g_sizeNames[2];
std::set<std::string> g_failingSizeLists[2];

bool SizeNames(int kind, const char* call, const char* id, tagCCVector_t* list) {
  std::lock_guard<std::recursive_mutex> lock(FakeMutex());
  FakeRecordCall((std::string(call) + "(" + id + ")").c_str());
  list->items = nullptr;
  list->count = 0;
  if (g_failingSizeLists[kind].count(id)) return false;
  const std::vector<std::string>& names = g_sizeNames[kind][id];
  if (names.empty()) return true;
  char* slots = static_cast<char*>(std::calloc(names.size(), 256));
  for (size_t i = 0; i < names.size(); ++i) std::strncpy(slots + 256 * i, names[i].c_str(), 255);
  list->items = slots;
  list->count = names.size();
  return true;
}

}  // namespace

FAKE_CONTROL void FakeAddPaperSizeName(bool roll, const char* printerId, const char* name) {
  std::lock_guard<std::recursive_mutex> lock(FakeMutex());
  g_sizeNames[roll ? 0 : 1][printerId].push_back(name);
}
FAKE_CONTROL void FakeFailPaperSizeNames(bool roll, const char* printerId) {
  std::lock_guard<std::recursive_mutex> lock(FakeMutex());
  g_failingSizeLists[roll ? 0 : 1].insert(printerId);
}

bool GetRollPaperSizeNameListIF(const char* id, tagCCVector_t* list) {
  return SizeNames(0, "GetRollPaperSizeNameListIF", id, list);
}
bool GetNormPaperSizeNameListIF(const char* id, tagCCVector_t* list) {
  return SizeNames(1, "GetNormPaperSizeNameListIF", id, list);
}
void ReleaseRollPaperSizeNameListIF(tagCCVector_t* list) {
  FakeRecordCall("ReleaseRollPaperSizeNameListIF()");
  std::free(list->items);
  list->items = nullptr;
  list->count = 0;
}
