// The maintenance service: capabilities, job configuration, test prints, job cancel and job state.
#include "SimDeviceServices.h"
#include "SimXml.h"

using namespace simxml;

namespace {

// The job ids a GetStatus asks about in the element so named.
std::vector<std::string> AskedJobs(const _tagCmdSpec& command, const std::string& name) {
  // Ids keep the order of the request and duplicates stay, so a job asked about twice is answered
  // twice. Other attributes and null texts are skipped.
  std::vector<std::string> ids;
  for (uint32_t i = 0; command.params && i < command.paramCount; ++i) {
    const _tagXmlElemKeyValue& e = command.params[i];
    if (!e.name || e.name != name) continue;
    for (uint32_t a = 0; e.attributes && a < e.attributeCount; ++a)
      if (e.attributes[a].name && std::string(e.attributes[a].name) == "jobID" && e.attributes[a].text)
        ids.push_back(e.attributes[a].text);
  }
  return ids;
}

}  // namespace

// Picks the answer by operation name alone and builds it from the config and the command's
// parameters; nothing is stored between calls, so a job's state changes just when the config does.
std::string SimMaintenanceAnswer(const SimDeviceConfig& config, const _tagCmdSpec& command) {
  const std::string operation = command.operation;
  if (operation == "GetCapability") {
    // Optional fields of a test print type are omitted when empty, so a client sees a missing
    // element, not a blank one.
    std::string body = Ok() + Element("zeph:mismatch_mode", config.mismatchMode) + "<zeph:TestPrint>";
    for (const SimTestPrintCap& cap : config.testPrintCaps)
      body += "<zeph:type" + Attr("value", cap.type) + ">" +
              (cap.paperType.empty() ? "" : Element("zeph:papertype", cap.paperType)) +
              (cap.inputBin.empty() ? "" : Element("zeph:inputbin", cap.inputBin)) +
              (cap.paperSize.empty() ? "" : Element("zeph:papersize", cap.paperSize)) +
              (cap.paperNum.empty() ? "" : Element("zeph:papernum", cap.paperNum)) +
              (cap.id.empty() ? "" : Element("zeph:id", cap.id)) + "</zeph:type>";
    return body + "</zeph:TestPrint><vcn:EndJobResponse>" +
           Element("zeph:type", config.endJobUsb, Attr("transport", "usb")) +
           Element("zeph:type", config.endJobNetwork, Attr("transport", "network0")) + "</vcn:EndJobResponse>";
  }
  // Progress and completion are looked up separately, each in its own map. An id the map lacks is
  // left out without an error: asked for jobs A and B with just A in jobProgress, the answer holds
  // one zeph:jobinfo, for A.
  if (operation == "GetStatus") {
    std::string body = Ok();
    for (const std::string& id : AskedJobs(command, "zeph:jobinfo"))
      if (auto it = config.jobProgress.find(id); it != config.jobProgress.end())
        body += "<zeph:jobinfo" + Attr("jobID", id) + ">" + Element("zeph:jobprogress", it->second) + "</zeph:jobinfo>";
    for (const std::string& id : AskedJobs(command, "zeph:jobcompletion_info"))
      if (auto it = config.jobCompletion.find(id); it != config.jobCompletion.end())
        body += "<zeph:jobcompletion_info" + Attr("jobID", id) + ">" +
                Element("zeph:jobcompletion_status", it->second) + "</zeph:jobcompletion_info>";
    return body;
  }
  if (operation == "CancelJob" || operation == "TestPrint") {
    // A configured refusal comes before the id is read, so it applies with or without one and the
    // job id is not echoed.
    if (!config.refusal.empty()) return Ng(config.refusal);
    const char* id = zephwire::ParamText(command, "zeph:jobID");
    return Ok() + (id && *id ? Element("zeph:jobID", id) : "");
  }
  // Unlike CancelJob and TestPrint, this ignores config.refusal, so a job can be configured and
  // still have its cancel refused.
  if (operation == "SetJobConfiguration") {
    const char* id = zephwire::ParamText(command, "zeph:jobID");
    // The null test must come before the dereference; a null or empty id leaves a plain Ok().
    return Ok() + (id && *id ? Element("zeph:jobID", id) : "");
  }
  // An unknown operation gets an empty string, without the Ok() part.
  return {};
}
