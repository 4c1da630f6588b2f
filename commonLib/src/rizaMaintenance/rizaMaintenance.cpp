// The maintenance plug-in's exports.
#include "rizaMaintenance.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MaintenanceFilters.h"
#include "PluginExport.h"
#include "ServiceExchange.h"
#include "admbase.h"
#include "comlog.h"
#include "node_t.h"
#include "pipico.h"

// Each number from 1 to 18 occurs once but not in numeric order, so search by the number field and
// do not index by it. Keep 0 unused, because GetTestPrintTypeNo returns it for no match.
ZARVET_EXPORT const tagTestprintType TestprintTypes[18] = {
    {1, "nozzle_check"},        {2, "auto_registration"},        {4, "manual_registration"},
    {5, "simple_auto_registration"}, {16, "pth"},                {17, "lf_correction"},
    {18, "half_auto_registration"},  {6, "regi_check"},          {7, "medium_setting_list"},
    {3, "auto_registration_detail"}, {8, "status"},              {9, "job_log"},
    {10, "menu_map"},           {11, "service_print"},           {12, "calibration"},
    {13, "lf_adjust"},          {14, "auto_distinction"},        {15, "calibration_target"}};

namespace {

constexpr const char* kService = "maintenance";
// Added to the sequence mode when pmGetJobExecStatus asks a busy printer again.
constexpr uint32_t kJobStatusBusyMode = 0x20;

// The capability exchange several exports start with.
unsigned RunCapability(const _tagRizaConfig* config, CMaintenanceCapabilityFilter* filter) {
  // The filter gets its answer during run, so callers read it only after a return of 0.
  ServiceExchange exchange(kService, ZEPHOP_GETCAPABILITY, ZEPHSEQ_START);
  if (!exchange.ready()) {
    COMLOG('e', 1, "pSequence[0x%x] pRequest[0x%x]", static_cast<unsigned>(exchange.hasSequence()), 0u);
    return pipico::RIZA_FAILURE;
  }
  return exchange.run(config, filter);
}

// Whole pieces are compared, ignoring case: "auto,None" holds it, "nonesuch" does not.
bool ListHoldsNone(const std::string& modes) {
  std::vector<std::string> pieces;
  admbase::split(modes, ',', &pieces);
  for (const std::string& piece : pieces)
    if (strcasecmp(piece.c_str(), "none") == 0) return true;
  return false;
}

// Logs the failing pair here, so that callers only have to return.
bool AddParam(CRequest* request, const char* name, const char* value) {
  if (request->addParam(name, value)) return true;
  COMLOG('e', 1, "addParam failed. P1[%s] P2[%s]", name, value);
  return false;
}

}  // namespace

// Settings and parameters must be in place before exchange.run, and the answer and job ID are read
// after it. An exit between the argument check and the run leaves *jobId untouched and *response
// at PM_RESPONSE_NONE. After the run *jobId gets a heap copy even if the run failed, to be
// released with pmReleaseJobID.
ZARVET_EXPORT unsigned pmTestPrint(const _tagRizaConfig* config, const _tagTestPrintRequest* request, char** jobId,
                                   int* response, const tagRIZA_PROGRESS_CALLBACK_INFO* progress) {
  if (!request || !request->param || !jobId || !response || !config) return pipico::RIZA_INVALID_ARGUMENT;
  *response = PM_RESPONSE_NONE;
  const _tagTestPrintParam& param = *request->param;
  ServiceExchange exchange(kService, ZEPHOP_TESTPRINT, ZEPHSEQ_BODY);
  if (!exchange.ready()) {
    COMLOG('e', 1, "pSequence[0x%x] pRequestTestprint[0x%x]", static_cast<unsigned>(exchange.hasSequence()), 0u);
    return pipico::RIZA_FAILURE;
  }
  CSequence* sequence = exchange.sequence();
  CMaintenanceProgressFilter progressFilter;
  // The sequence is handed the filter's address, so the filter has to live until exchange.run
  // below has returned.
  if (progress) sequence->setEndSeqCallback(progress, &progressFilter);

  CMaintenanceCapabilityFilter capability;
  std::string modes;
  // The job settings are added only if the printer lists "none" among its mismatch modes. A failed
  // capability query is no error here: the test print goes on without them.
  if (RunCapability(config, &capability) == 0 && capability.getMismatchMode(&modes) == 0 && ListHoldsNone(modes)) {
    char now[15] = {};
    admbase::getZephLocalTimeString(now, sizeof now);
    sequence->setJobConf({node_t("zeph:datetime", now), node_t("zeph:mismatch_mode", "none"),
                          node_t("zeph:paper_size_detection", "auto")});
  }

  // A number outside TestprintTypes ends the call before the test print is sent.
  const char* type = GetTestPrintTypeStr(param.type);
  if (!*type) return pipico::RIZA_FAILURE;
  CRequest* testPrint = exchange.request();
  if (!AddParam(testPrint, "zeph:type", type)) return pipico::RIZA_FAILURE;
  // The paper size is a pointer, unlike the fields below, so null and empty both mean that none
  // was given.
  if (param.paperSize && *param.paperSize) testPrint->addParam("zeph:papersize", param.paperSize);
  // Fixed-size fields: never read past them, terminated or not.
  const std::string paperType(param.paperType, strnlen(param.paperType, sizeof param.paperType));
  const std::string customPaperType(param.customPaperType, strnlen(param.customPaperType, sizeof param.customPaperType));
  const std::string inputBin(param.inputBin, strnlen(param.inputBin, sizeof param.inputBin));
  // A custom paper type counts only along with a paper type; alone it is left out without an
  // error.
  if (!paperType.empty()) {
    if (!AddParam(testPrint, "zeph:papertype", paperType.c_str())) return pipico::RIZA_FAILURE;
    if (!customPaperType.empty() && !AddParam(testPrint, "zeph:custom_papertype", customPaperType.c_str()))
      return pipico::RIZA_FAILURE;
  }
  if (!inputBin.empty() && !AddParam(testPrint, "zeph:inputbin", inputBin.c_str())) return pipico::RIZA_FAILURE;
  // 1 sends "ON", 0 sends "OFF", and any other value leaves the element out.
  if (param.tempBuffer == 0 || param.tempBuffer == 1)
    if (!AddParam(testPrint, "zeph:temp_buffer", param.tempBuffer ? "ON" : "OFF")) return pipico::RIZA_FAILURE;

  CMaintenanceBaseFilter reader;
  unsigned result = exchange.run(config, &reader);
  unsigned printer = PM_RESPONSE_NONE;
  // *response stays at 100 if the run failed or its answer was not understood.
  if (result == 0 && reader.get(&printer) == 0) *response = static_cast<int>(GetPrinterRet(printer));
  const std::string id = testPrint->getJobId();
  *jobId = strdup(id.c_str());
  if (!*jobId) {
    COMLOG('e', 7, "memory shortage for JobId.");
    return pipico::RIZA_NO_MEMORY;
  }
  return result;
}

namespace {

// Copies a fixed number of bytes over a zeroed struct, so members past that size stay zero. The
// caller must supply at least kExecJobTestPrintParamSize readable bytes.
unsigned ExecJobTestPrint(const _tagRizaConfig* config, const void* params, char** jobId, int* response,
                          const tagRIZA_PROGRESS_CALLBACK_INFO* progress) {
  // Checked here because the copy below comes before pmTestPrint's own argument check.
  if (!params) return pipico::RIZA_INVALID_ARGUMENT;
  _tagTestPrintParam full{};
  std::memcpy(&full, params, kExecJobTestPrintParamSize);
  _tagTestPrintRequest request{0, &full};
  return pmTestPrint(config, &request, jobId, response, progress);
}

}  // namespace

ZARVET_EXPORT unsigned pmExecJobTestPrint(const _tagRizaConfig* config, const void* params, char** jobId,
                                          int* response) {
  return ExecJobTestPrint(config, params, jobId, response, nullptr);
}

ZARVET_EXPORT unsigned pmExecJobTestPrintS(const _tagRizaConfig* config, const void* params, char** jobId,
                                           int* response, const tagRIZA_PROGRESS_CALLBACK_INFO* progress) {
  return ExecJobTestPrint(config, params, jobId, response, progress);
}

// The answer is also read for return codes 15 to 23, so *response can tell the printer's reason
// while the return value stays nonzero.
ZARVET_EXPORT unsigned pmCancelJob(const _tagRizaConfig* config, const char* jobId, int* response) {
  if (!config || !jobId || !response) return pipico::RIZA_INVALID_ARGUMENT;
  *response = PM_RESPONSE_NONE;
  ServiceExchange exchange(kService, ZEPHOP_CANCELJOB, ZEPHSEQ_START);
  if (!exchange.ready()) {
    COMLOG('e', 1, "pSequence[0x%x] pRequest[0x%x]", static_cast<unsigned>(exchange.hasSequence()), 0u);
    return pipico::RIZA_FAILURE;
  }
  if (!AddParam(exchange.request(), "zeph:jobID", jobId)) return pipico::RIZA_FAILURE;
  CMaintenanceBaseFilter reader;
  unsigned result = exchange.run(config, &reader);
  unsigned printer = PM_RESPONSE_NONE;
  if (IsPrinterAccessSuccess(result) && reader.get(&printer) == 0) *response = static_cast<int>(GetPrinterRet(printer));
  return result;
}

// *status starts at 14 and *response at 100, and both stay so if the exchange fails. A return of 0
// does not yet mean that a state was read: use *status only when *response is 0.
ZARVET_EXPORT unsigned pmGetJobExecStatus(const _tagRizaConfig* config, const char* jobId, int* status,
                                          int* response) {
  if (!config || !jobId || !status || !response) return pipico::RIZA_INVALID_ARGUMENT;
  *status = 14;
  *response = PM_RESPONSE_NONE;
  ServiceExchange exchange(kService, ZEPHOP_GETSTATUS, ZEPHSEQ_START);
  if (!exchange.ready()) {
    COMLOG('e', 1, "pSequence[0x%x] pRequest[0x%x]", static_cast<unsigned>(exchange.hasSequence()), 0u);
    return pipico::RIZA_FAILURE;
  }
  // Asking for both nodes at once lets reader.get fall back from progress to completion without
  // another exchange.
  for (const char* name : {"zeph:jobinfo", "zeph:jobcompletion_info"}) {
    node_t node(name, "");
    node.addAttr("jobID", jobId);
    if (!exchange.request()->addParam(node)) {
      COMLOG('e', 1, "addParam failed. [%s][%s][%s]", "zeph:jobID", "jobID", jobId);
      return pipico::RIZA_FAILURE;
    }
  }
  CMaintenanceProgAndCompFilter reader;
  unsigned result = exchange.run(config, &reader);
  if (result == pipico::RIZA_BUSY) {
    // A busy printer still tells its jobs' states through the print service.
    ServiceExchange busy("print", ZEPHOP_GETSTATUS, ZEPHSEQ_START);
    // Tested apart from ready() so that a missing sequence returns RIZA_BUSY and a missing request
    // RIZA_NO_MEMORY.
    if (!busy.hasSequence()) {
      COMLOG('e', 2, "CSequenceGenerator::generate() failed.");
      return pipico::RIZA_BUSY;
    }
    if (!busy.ready()) {
      COMLOG('e', 7, "new CSimpleRequest() failed.");
      return pipico::RIZA_NO_MEMORY;
    }
    // Or-ed in to keep the mode bits already set, and done before run so that the mode applies to
    // it.
    busy.sequence()->setMode(busy.sequence()->getMode() | kJobStatusBusyMode);
    // The same reader is used again, so the code below need not know which exchange answered.
    result = busy.run(config, &reader);
    if (result != 0) {
      COMLOG('e', result, "startAll() failed.");
      return result;
    }
  } else if (result != 0) {
    return result;
  }
  unsigned printer = PM_RESPONSE_NONE, state = PM_STATE_ILLEGAL;
  if (reader.get(jobId, &printer, &state) != 0) return 0;
  // PM_STATE_REFUSED does not get past this test, because get sets it only along with a response
  // other than accepted.
  if (printer != PM_RESPONSE_ACCEPTED) {
    *response = static_cast<int>(GetPrinterRet(printer));
    return 0;
  }
  *response = 0;
  // A job found in neither list is PM_STATE_NONE and takes the default, 14; 99 means an entry was
  // found but its text was unknown.
  switch (state) {
    case PM_STATE_PROCESSING: *status = 10; break;
    case PM_STATE_STOPPED: *status = 12; break;
    case PM_STATE_CANCELING: *status = 11; break;
    case PM_STATE_BUSYING: *status = 13; break;
    case PM_STATE_SUCCESS: *status = 0; break;
    case PM_STATE_ERROR: *status = 1; break;
    case PM_STATE_CANCELLED: *status = 2; break;
    case PM_STATE_ILLEGAL: *status = 99; break;
    default: *status = 14; break;
  }
  return 0;
}

// Pairs with the strdup in pmTestPrint; null is allowed.
ZARVET_EXPORT void pmReleaseJobID(char* jobId) { std::free(jobId); }

// *flags goes both ways: the caller sets the kinds it wants and gets back the kinds delivered. A
// return of 0 with *info null and *flags 0 means the exchange worked but gave no test-print list.
// Release a non-null *info with pmReleaseCapabilityInfo.
ZARVET_EXPORT unsigned pmGetCapabilityInfo(const _tagRizaConfig* config, _tagMaintenanceCapInfo** info,
                                           unsigned* flags) {
  if (!config || !info || !flags) return pipico::RIZA_INVALID_ARGUMENT;
  *info = nullptr;
  CMaintenanceCapabilityFilter reader;
  unsigned result = RunCapability(config, &reader);
  if (result == 0) {
    // The zeroing is needed: the cleaning lists are not filled here, and pmReleaseCapabilityInfo
    // must find them null.
    auto* record = static_cast<_tagMaintenanceCapInfo*>(std::calloc(1, sizeof(_tagMaintenanceCapInfo)));
    if (!record) {
      *flags = 0;
      return pipico::RIZA_NO_MEMORY;
    }
    unsigned long count = 0;
    if ((*flags & PM_CAPABILITY_TESTPRINT) && reader.getTestPrintCap(&record->testPrint, &count) == 0) {
      record->testPrintCount = count;
      *flags = PM_CAPABILITY_TESTPRINT;
      *info = record;
      return 0;
    }
    // A plain free is enough, since a failed getTestPrintCap leaves nothing in the record.
    std::free(record);
  }
  *flags = 0;
  return result;
}

// Works from the inside out: texts, then their lists, then the record. A null list is skipped
// whatever its count says.
ZARVET_EXPORT void pmReleaseCapabilityInfo(_tagMaintenanceCapInfo* info) {
  if (!info) return;
  for (uint64_t i = 0; info->cleaning && i < info->cleaningCount; ++i) std::free(info->cleaning[i].text);
  std::free(info->cleaning);
  for (uint64_t i = 0; info->rollerCleaning && i < info->rollerCleaningCount; ++i)
    std::free(info->rollerCleaning[i].text);
  std::free(info->rollerCleaning);
  FreeTestPrintCaps(info->testPrint, static_cast<unsigned long>(info->testPrintCount));
  std::free(info);
}

// A nonzero return leaves *syncType untouched.
ZARVET_EXPORT unsigned pmGetTestPrintSyncType(const _tagRizaConfig* config, unsigned* syncType) {
  if (!config || !syncType) return pipico::RIZA_INVALID_ARGUMENT;
  CMaintenanceCapabilityFilter reader;
  unsigned result = RunCapability(config, &reader);
  if (result != 0) return result;
  *syncType = 0;
  // The result can be dropped because a null pointer is its only failure, and that was ruled out
  // above. The port type matters, as the printer may answer differently for each transport.
  reader.getEndjobResponseType(static_cast<int>(config->connectInfo.portType), syncType);
  return 0;
}
