/*
 * Copies each command's pointer-based parameter tree into strings the record owns, keeps the
 * records in one bounded list and returns those of a given address. The copy is built before the
 * mutex is taken, so the lock covers just the list. The same mutex also guards the job id counter.
 */
#include <cstdio>

#include "SimDeviceServices.h"

// The first match wins; a missing parameter and one with empty text both give "".
std::string SimRecordedCommand::Param(const std::string& name) const {
  for (const SimRecordedParam& param : params)
    if (param.name == name) return param.text;
  return {};
}

void SimCommandRecorder::Record(const std::string& address, const _tagCmdSpec& command, const std::string& data) {
  SimRecordedCommand out{address, command.service, command.operation, {}, data};
  for (uint32_t i = 0; command.params && i < command.paramCount; ++i) {
    const _tagXmlElemKeyValue& element = command.params[i];
    // Null names and texts become "", since a std::string can't be built from a null pointer.
    SimRecordedParam param{element.name ? element.name : "", element.text ? element.text : "", {}};
    for (uint32_t a = 0; element.attributes && a < element.attributeCount; ++a)
      param.attributes.emplace_back(element.attributes[a].name ? element.attributes[a].name : "",
                                    element.attributes[a].text ? element.attributes[a].text : "");
    out.params.push_back(std::move(param));
  }
  std::lock_guard<std::mutex> guard(m_mutex);
  // The newest commands only, like the request log.
  if (m_commands.size() >= 10000) m_commands.erase(m_commands.begin());
  m_commands.push_back(std::move(out));
}

std::vector<SimRecordedCommand> SimCommandRecorder::Commands(const std::string& address) const {
  std::lock_guard<std::mutex> guard(m_mutex);
  std::vector<SimRecordedCommand> out;
  for (const SimRecordedCommand& command : m_commands)
    if (command.address == address) out.push_back(command);
  return out;
}

std::string SimCommandRecorder::NewJobId() {
  std::lock_guard<std::mutex> guard(m_mutex);
  char id[16];
  // The modulo holds the number to six digits, so the id fits the buffer: a counter at 1000000
  // gives PJ000000 again.
  std::snprintf(id, sizeof id, "PJ%06u", m_nextJobId++ % 1000000);
  return id;
}
