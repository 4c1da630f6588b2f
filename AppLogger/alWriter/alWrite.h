/*
 * Declares the exported call that appends a single log record through the logger plug-in.
 */
#pragma once

#include "AppLoggerInfo.h"
#include "PluginExport.h"

ZARVET_EXPORT int alWrite(const char* file, int line, const tagAPPLOGGER_INFO_t* info, const char* category,
                          const char* subCategory, unsigned int code, char level, const char* message);
