/*
 * Keeps the commands a simulated printer received and the jobs they belong to. Record logs a
 * command on its own, while StartJob and AddToJob file it under a job, so a caller wanting both
 * must call both. The recorder's methods that touch this state hold m_mutex and return copies,
 * which callers can read without a lock.
 */
#include "SimJobRecorder.h"

#include <cstdio>

// The first parameter of that name wins. A missing one and an empty one both give empty text; Has
// tells them apart.
std::string SimCommand::Param(const std::string& name) const {
  for (const auto& [key, value] : params)
    if (key == name) return value;
  return {};
}

bool SimCommand::Has(const std::string& name) const {
  for (const auto& param : params)
    if (param.first == name) return true;
  return false;
}

SimCommand SimJobRecorder::FromSpec(const _tagCmdSpec& command, const std::string& data) {
  SimCommand out{command.service, command.operation, {}, data, {}};
  // Null params are skipped whatever the count says, and null texts become empty because
  // std::string can't be built from null. Children and attributes aren't copied.
  for (uint32_t i = 0; command.params && i < command.paramCount; ++i) {
    const _tagXmlElemKeyValue& element = command.params[i];
    out.params.emplace_back(element.name ? element.name : "", element.text ? element.text : "");
    if (element.cdata) out.cdata.push_back(out.params.back().first);
  }
  return out;
}

void SimJobRecorder::Record(const SimCommand& command) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_commands.push_back(command);
}

std::string SimJobRecorder::StartJob(const SimCommand& command) {
  std::lock_guard<std::mutex> guard(m_mutex);
  char id[16];
  // Number 12 becomes P0000012. Even a ten-digit number fits the buffer.
  std::snprintf(id, sizeof id, "P%07u", m_nextJobId++);
  m_jobs.push_back({id, command.Param("zeph:job_description"), {command}, 0});
  return id;
}

bool SimJobRecorder::AddToJob(const SimCommand& command) {
  std::lock_guard<std::mutex> guard(m_mutex);
  const std::string id = command.Param("zeph:jobID");
  // A command without a jobID matches no job.
  for (SimJob& job : m_jobs)
    if (!id.empty() && job.id == id) {
      job.commands.push_back(command);
      return true;
    }
  return false;
}

std::vector<SimJob> SimJobRecorder::CountStatusQuery() {
  std::lock_guard<std::mutex> guard(m_mutex);
  // Counting before the copy makes the returned jobs include this query.
  for (SimJob& job : m_jobs) ++job.statusQueries;
  return m_jobs;
}

std::vector<SimCommand> SimJobRecorder::Commands() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_commands;
}

std::vector<SimJob> SimJobRecorder::Jobs() const {
  std::lock_guard<std::mutex> guard(m_mutex);
  return m_jobs;
}
