/*
 * Formats a printf-style message into a 1024-byte stack buffer and hands it to the logger; longer
 * text is cut to 1023 characters.
 */
#include <cstdarg>
#include <cstdio>

#include "IDetchLogger.h"

void DetchLogf(IDetchLogger* log, const char* sourceFile, int line, const char* printerId, int code, char level,
               const char* format, ...) {
  if (!log) return;
  char message[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (n < 0) return;
  log->WriteLog(sourceFile, line, printerId ? printerId : "", code, level, message);
}
