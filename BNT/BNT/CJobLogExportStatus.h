// One scheduled-export period and the outcome of its last export.
#pragma once

#include <cstdint>
#include <string>

// Filled in two steps: the worker is given the period, file path and printers, and its thread adds
// the result code and execution time after the run.
class CJobLogExportStatus {
 public:
  virtual ~CJobLogExportStatus() = default;

  void SetStartTime(int64_t value) { m_startTime = value; }
  int64_t GetStartTime() const { return m_startTime; }
  void SetEndTime(int64_t value) { m_endTime = value; }
  int64_t GetEndTime() const { return m_endTime; }
  void SetExecutionTime(int64_t value) { m_executionTime = value; }
  int64_t GetExecutionTime() const { return m_executionTime; }
  void SetCycle(const std::string& value) { m_cycle = value; }
  const std::string& GetCycle() const { return m_cycle; }
  void SetDay(int32_t value) { m_day = value; }
  int32_t GetDay() const { return m_day; }
  void SetFilePath(const std::string& value) { m_filePath = value; }
  const std::string& GetFilePath() const { return m_filePath; }
  void SetPrinterId(const std::string& value) { m_printerId = value; }
  const std::string& GetPrinterId() const { return m_printerId; }
  void SetResultCode(int32_t value) { m_resultCode = value; }
  int32_t GetResultCode() const { return m_resultCode; }
  // Tells that an attempt was made, not that it succeeded: the time is also set when the program
  // could not be started.
  bool IsExecuted() const { return m_executionTime >= 0; }

 private:
  // -1 means not set, because 0 is a valid time.
  int64_t m_startTime = -1;
  int64_t m_endTime = -1;
  int64_t m_executionTime = -1;
  std::string m_cycle;
  int32_t m_day = -1;
  std::string m_filePath;
  std::string m_printerId;
  // Also negative after a failed start, so only IsExecuted tells that case from no run.
  int32_t m_resultCode = -1;
};
