// The fake core's call log, shared by its scripted exports and its stand-ins.
#pragma once

void FakeRecordCall(const char* call);
// The answer the test scripted for `name` (FakeSetAnswer), else `fallback`.
long FakeAnswer(const char* name, long fallback);
