// What a simulated printer was sent: every command with its parameters and data, and the jobs
// it opened (StartJob, StartResource) with the commands that carried each job's id. A service of the simulator
// keeps one per printer; tests read it back.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "VeruduTransport.h"

struct SimCommand {
  std::string service, operation;
  std::vector<std::pair<std::string, std::string>> params;  // top-level elements in order
  std::string data;                                          // application data
  std::vector<std::string> cdata;                            // parameters sent as CDATA sections

  // The text of the first parameter so named; empty when absent.
  std::string Param(const std::string& name) const;
  bool Has(const std::string& name) const;
};

struct SimJob {
  std::string id;           // issued by the printer
  std::string description;  // zeph:job_description of the StartJob
  std::vector<SimCommand> commands;  // StartJob first
  uint32_t statusQueries = 0;        // GetStatus queries seen since the job started
};

class SimJobRecorder {
 public:
  static SimCommand FromSpec(const _tagCmdSpec& command, const std::string& data);

  void Record(const SimCommand& command);
  // Opens a job for the StartJob or StartResource command and returns the printer's job id for it.
  std::string StartJob(const SimCommand& command);
  // Files a body or end command under the job whose id it carries; false when none matches.
  bool AddToJob(const SimCommand& command);
  // Counts one status query for every job; the jobs as they stand afterwards.
  std::vector<SimJob> CountStatusQuery();

  std::vector<SimCommand> Commands() const;
  std::vector<SimJob> Jobs() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<SimCommand> m_commands;
  std::vector<SimJob> m_jobs;
  uint32_t m_nextJobId = 1;
};
