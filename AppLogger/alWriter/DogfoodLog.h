// The logger's own diagnostic log "AppLoggerDF.log" in the current folder, written only while
// APPLOGGER_DOGFOOD_LEVEL holds level letters (or "*").
#pragma once

#include "AppLoggerInfo.h"

extern "C" int ALDF_GetLogLevel(char* buffer, unsigned int size);

extern const tagAPPLOGGER_INFO_t DOGFOOD_LOG;

// One diagnostic record; `function` becomes the category.
void WriteDogfood(const char* file, int line, const char* function, char level, const char* message);

#define ALDF_LOG(level, message) WriteDogfood(__FILE__, __LINE__, __func__, (level), (message))
