// The fake core's call log and the pieces its source files share.
#pragma once

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

void FakeRecordCall(const char* call);
// The lock over every piece of the fake's state.
std::recursive_mutex& FakeMutex();
// The answer a test scripted under `name`; false when it scripted none.
bool FakeScriptedAnswer(const std::string& name, long* value);
// A bounded copy; a text that does not fit leaves an empty one.
void FakeCopyOut(const std::string& text, char* destination, int size);
// Forgets every scripted and recorded unit cost and capability list.
void FakeResetUnitCosts();
// Forgets every kept file export, the scripted import and the scripted media type names.
void FakeResetUnitCostFiles();
// A calloc copy of the items (null for none), freed by the receiver with free().
template <typename T>
T* CopyArray(const std::vector<T>& from) {
  if (from.empty()) return nullptr;
  T* to = static_cast<T*>(std::calloc(from.size(), sizeof(T)));
  for (size_t i = 0; i < from.size(); ++i) to[i] = from[i];
  return to;
}
// The answer the test scripted for `name` (FakeSetAnswer), else `fallback`.
long FakeAnswer(const char* name, long fallback);
