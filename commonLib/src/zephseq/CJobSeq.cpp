/*
 * Runs a job in steps that share one request chain and one response filter. The start step sends a
 * small copy of the request, then puts the job id from the answer on the original and memorizes
 * the answer's parameters. The body step sends the chain in order, and the end step sends a single
 * request. The job configuration goes out separately, with a request and filter of its own.
 */
#include "CJobSeq.h"

#include <memory>

#include "CDataSizeFilter.h"
#include "CSimpleRequest.h"
#include "comlog.h"
#include "pipico.h"
#include "zeph_rules.h"
#include "zephseq.h"

int CJobSeq::sendChain(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter, uint32_t attempt,
                       const std::function<int(CRequest*)>& before) const {
  std::unique_ptr<CDataSizeFilter> sizeFilter(zeph_rules::generateDataSizeFilter());
  if (!sizeFilter) {
    COMLOG('e', 1, "generateDataSizeFilter returned NULL.");
    return pipico::RIZA_FAILURE;
  }
  // The callback records hold raw pointers to these locals and to the size filter, so all of them
  // must live until the last request is sent. They are set up once, so the counter is not reset
  // between requests.
  uint32_t size = 0, counter = 0;
  tagVERUDU_CALLBACK_INFO records[3] = {};
  uint32_t count = 0;
  records[count++] = {datasizeResponseCallback, sizeFilter.get(), &size, VERUDU_CALLBACK_DATASIZE};
  if (m_bodySend.info)
    records[count++] = {senddataProgressCallback, &counter, const_cast<tagRIZA_PROGRESS_CALLBACK_INFO*>(m_bodySend.info),
                        VERUDU_CALLBACK_SENDPROGRESS};
  // The record is written into the next free slot and counted only on true. At most two slots are
  // taken by then, so the index stays within the three.
  if (responseWaitRecord(m_bodyResp, &records[count])) ++count;
  if (!request) return pipico::RIZA_FAILURE;
  for (CRequest* r = request; r; r = r->getNext()) {
    int result = before ? before(r) : 0;
    if (result == 0) result = sendRequest(r, config, filter, attempt, records, count);
    if (result != 0) return result;
  }
  return 0;
}

int CJobSeq::startSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                           uint32_t attempt) const {
  if (!request || !config || !filter) return pipico::RIZA_FAILURE;
  // The copy carries only the job description and job id, which keeps the body's application data
  // out of the start command.
  std::unique_ptr<CRequest> start(request->ThinReplication());
  if (!start) return pipico::RIZA_NO_MEMORY;
  start->setStep(ZEPHSEQ_START);
  for (const node_t& node : m_startParams) start->addParam(node);
  int result = sendWithStartCallbacks(start.get(), config, filter, attempt);
  start.reset();
  if (result != 0) return result;
  // With no id in the answer, the request keeps the one it has. The text belongs to the filter's
  // response, so it is used before anything else can be linked there.
  if (const char* printerId = filter->getJobId(); printerId && *printerId) {
    if (!request->setJobId(printerId)) return pipico::RIZA_FAILURE;
  }
  // The memorized copy outlives the response, which the next linkResponse may free.
  return filter->memorizeParamSet();
}

int CJobSeq::bodySequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter, uint32_t attempt,
                          const char*) const {
  return sendChain(request, config, filter, attempt, nullptr);
}

int CJobSeq::endSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter, uint32_t attempt,
                         const char*) const {
  tagVERUDU_CALLBACK_INFO record{};
  bool has = responseWaitRecord(m_end, &record);
  return sendRequest(request, config, filter, attempt, has ? &record : nullptr, has ? 1 : 0);
}

int CJobSeq::setjobconfSequence(const _tagRizaConfig* config, uint32_t attempt, const char* jobId,
                                const char* service) const {
  // Without a job id or any configuration there is nothing to send, and that counts as success.
  // The empty check also matters because addParam returns false for an empty list.
  if (!jobId || !*jobId || m_jobConf.empty()) return 0;
  if (!config || !service) {
    COMLOG('e', 1, "pDevInfo and/or pService is NULL.");
    return pipico::RIZA_FAILURE;
  }
  CSimpleRequest request(service, ZEPHOP_SETJOBCONFIGURATION, m_jobDescription, ZEPHSEQ_BODY);
  if (!request.setJobId(jobId)) {
    COMLOG('e', 1, "setJobId failed.");
    return pipico::RIZA_FAILURE;
  }
  if (!request.addParam(m_jobConf)) {
    COMLOG('e', 1, "addParam failed.");
    return pipico::RIZA_FAILURE;
  }
  // A local filter leaves the caller's response and memorized parameters untouched.
  CResponseFilter filter;
  int result = sendRequest(&request, config, &filter, attempt, nullptr, 0);
  if (result != 0) return result;
  // A send that succeeded is not enough: an absent or unknown answer fails here just like NG.
  if (filter.getResult() != ZEPH_RESULT_OK) {
    COMLOG('e', 1, "received non-OK response in SetJobConfigurationResponse.");
    return pipico::RIZA_FAILURE;
  }
  return 0;
}

