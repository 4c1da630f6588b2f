// The fetch helper's log: every class of the helper writes through this interface, with the
// printer id as the category of each record.
#pragma once

class IDetchLogger {
 public:
  virtual ~IDetchLogger() = default;
  // 0 when the record was handed over and written (or could not be handed over), -1 otherwise.
  virtual int WriteLog(const char* sourceFile, int line, const char* category, int code, char level,
                       const char* message) = 0;
};

// Formats and writes one record; a null log writes nothing.
void DetchLogf(IDetchLogger* log, const char* sourceFile, int line, const char* printerId, int code, char level,
               const char* format, ...) __attribute__((format(printf, 7, 8)));

#define DETCHLOG(log, printerId, code, level, ...) \
  DetchLogf((log), __FILE__, __LINE__, (printerId), static_cast<int>(code), (level), __VA_ARGS__)
