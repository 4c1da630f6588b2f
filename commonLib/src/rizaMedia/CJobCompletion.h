// Waits for the job of a send operation: asks the printer's media status for the job's
// completion every interval, a bounded number of times.
#pragma once

#include <cstdint>
#include <functional>

#include "RizaConfig.h"

enum JOB_COMPLETION_STATUS : uint32_t {
  JOB_STATUS_OTHER = 0,
  JOB_STATUS_SUCCESS = 1,
  JOB_STATUS_ERROR = 2,
  JOB_STATUS_CANCELLED = 3,
};

class CJobCompletion {
 public:
  using Sleeper = std::function<void(unsigned ms)>;
  static constexpr unsigned kDefaultQueries = 900;
  static constexpr unsigned kDefaultIntervalMs = 2000;

  // Neither is owned; the description must outlive the waiter. Tests shorten the wait with
  // their own sleeper and query count.
  CJobCompletion(const _tagRizaConfig* config, const char* jobDescription, Sleeper sleeper = nullptr,
                 unsigned queries = kDefaultQueries);
  virtual ~CJobCompletion() = default;

  // 0 with the status; 3, 5 or 8 from a query end the wait; 4 after the last query; 6.
  virtual unsigned Wait(JOB_COMPLETION_STATUS* out);
  // One query: 0 with the status (0 for a text not in the table, result 8 then); 5 for a
  // printer that is suspended or shutting down, or a time-out; the filter's codes.
  unsigned GetJobCompletionStatus(JOB_COMPLETION_STATUS* out);

 private:
  const _tagRizaConfig* m_config;
  const char* m_jobDescription;
  Sleeper m_sleeper;
  unsigned m_queries;
};
