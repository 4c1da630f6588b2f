// The fake core's call log and the pieces its source files share.
#pragma once

#include <mutex>
#include <string>

void FakeRecordCall(const char* call);
// The lock over every piece of the fake's state.
std::recursive_mutex& FakeMutex();
// The answer a test scripted under `name`; false when it scripted none.
bool FakeScriptedAnswer(const std::string& name, long* value);
// A bounded copy; a text that does not fit leaves an empty one.
void FakeCopyOut(const std::string& text, char* destination, int size);
// Forgets every scripted and recorded unit cost and capability list.
void FakeResetUnitCosts();
