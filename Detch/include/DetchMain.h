// The fetch helper's program steps: argument string, password line, lock, run.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "CDetchLog.h"
#include "CNamedLock.h"

// Parses "key=value,key=value" into `settings` (first occurrence wins, "section" items and items
// without "=" skipped). Values are percent-decoded; the keys whose value holds a bad escape are
// added to `badKeys` and not stored.
void DetchInitialize(const std::string& argumentString, std::map<std::string, std::string>* settings,
                     std::string* badKeys = nullptr);
void MakeMutexName(const std::string& printerId, std::string* lockName);
bool LockForFetchingJobLog(CNamedLock& lock, const char* printerId, CDetchLog* log);
// The text before the first line feed of `in`; reads nothing after it.
std::string ReadPasswordLine(std::FILE* in);
int ExitCodeOf(int finalResult);
int mainInternal(int argc, char** argv);
