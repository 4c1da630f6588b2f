// The fake core's call log, shared by its scripted exports and its stand-ins.
#pragma once

void FakeRecordCall(const char* call);
