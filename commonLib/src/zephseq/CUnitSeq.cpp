/*
 * Drives one operation against the printer and repeats the whole of it after a time-out. An
 * attempt goes through status check, start, job configuration, body and end in that order, and the
 * job id known after the start is handed to the later steps. The requests sent here go through
 * sendRequest, which links the answer to a filter and reduces it to one code, 0 meaning success.
 * Subclasses change single steps by overriding them, and can call the login exchange ahead of
 * their start.
 */
#include "CUnitSeq.h"

#include <strings.h>

#include <memory>
#include <new>

#include "CResponseChecker.h"
#include "CSimpleRequest.h"
#include "ZephNamespace.h"
#include "admbase.h"
#include "comlog.h"
#include "pipico.h"
#include "zephseq.h"

namespace {

constexpr uint32_t kDefaultPauseMs = 1000;

bool IsNamed(const char* service, const char* name) { return service && strcasecmp(service, name) == 0; }

}  // namespace

unsigned CUnitSeq::startAll(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter) const {
  uint32_t retries = config ? config->commRetryCount : 0;
  uint32_t pause = kDefaultPauseMs;
  if (config && config->retryOverridePresent && config->retryOverride) {
    // The upper half of word0 is the retry count and sendRequest uses the lower half. For example,
    // 0x00030005 gives 3 retries here and the value 5 there. A zero count or a zero word1 keeps
    // the setting made before.
    uint32_t count = config->retryOverride->word0 >> 16;
    if (count != 0) retries = count;
    if (config->retryOverride->word1 != 0) pause = config->retryOverride->word1;
  }
  for (uint32_t attempt = 0;; ++attempt) {
    int result = fullSequence(request, config, filter, attempt);
    // Only time-outs are repeated. With retries at 2, attempts 0, 1 and 2 may run and the result
    // of the third is returned whatever it is; with 0 there is a single attempt.
    if (!timeout_error(result) || attempt + 1 > retries) return static_cast<unsigned>(result);
    retry_interval(pause);
  }
}

int CUnitSeq::fullSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                           uint32_t attempt) const {
  if (!request) return pipico::RIZA_FAILURE;
  if (attempt > 0) request->refreshHostJobId();
  int result = PreCheck(config, request, attempt);
  if (result != 0) {
    COMLOG('d', static_cast<unsigned>(result), "PreCheck blocked process.");
    return result;
  }
  int start = startSequence(request, config, filter, attempt);

  // The id is copied because text read from the filter is valid only while its responses stay
  // linked, and a later step may link others. An id from the printer takes precedence over the one
  // in the request.
  std::string jobId;
  if (const char* printerId = filter ? filter->getJobId() : nullptr; printerId && *printerId) jobId = printerId;
  if (jobId.empty()) jobId = request->getJobId();

  // This step runs whatever the start returned, possibly with an empty id, and its failure never
  // stops the operation.
  if (setjobconfSequence(config, attempt, jobId.c_str(), request->getService()) != 0)
    COMLOG('e', 0, "CUnitSeq::fullSequence failed at setjobconf, ignoring.");

  int body = 0, end = 0;
  // Without a job id there is no job to continue, so a successful start alone makes the operation
  // succeed.
  if (start == 0 && !jobId.empty()) {
    body = request->setJobId(jobId.c_str()) ? bodySequence(request, config, filter, attempt, jobId.c_str())
                                            : pipico::RIZA_FAILURE;
    // A body time-out leaves the job open; the retry starts a new one.
    if (timeout_error(body)) {
      COMLOG('e', static_cast<unsigned>(body), "CUnitSeq::fullSequence failed at body-request.");
      return body;
    }
    // The end is sent even after a body error other than a time-out, and the body error is still
    // the one returned. The separate filter leaves the responses in the caller's filter untouched.
    CSimpleRequest endRequest(request->getService(), request->getOperation(), m_jobDescription, ZEPHSEQ_END);
    CResponseFilter endFilter;
    end = endRequest.setJobId(jobId.c_str()) ? endSequence(&endRequest, config, &endFilter, attempt, jobId.c_str())
                                             : pipico::RIZA_FAILURE;
  }
  if (start != 0) {
    COMLOG('e', static_cast<unsigned>(start), "CUnitSeq::fullSequence failed at start-request.");
    return start;
  }
  if (body != 0) {
    COMLOG('e', static_cast<unsigned>(body), "CUnitSeq::fullSequence failed at body-request.");
    return body;
  }
  if (end != 0) {
    COMLOG('e', static_cast<unsigned>(end), "CUnitSeq::fullSequence failed at end-request.");
    return end;
  }
  return 0;
}

int CUnitSeq::PreCheck(const _tagRizaConfig* config, CRequest* request, uint32_t attempt) const {
  // A print/GETSTATUS request is what the check itself would send, so checking first would only
  // double it.
  if (request && ((IsNamed(request->getService(), "print") && request->getOperation() == ZEPHOP_GETSTATUS) ||
                  (IsNamed(request->getService(), "maintenance") && request->getOperation() == ZEPHOP_CANCELJOB))) {
    COMLOG('d', 0, "PreCheck through by serv/op: %s/%u", request->getService(),
           static_cast<unsigned>(request->getOperation()));
    return 0;
  }
  // The port type value carries switches beside the connection type, hence the mask. A null config
  // gives type 0, which no mode bit covers. With the default mode 0x01, types 3 and 5 are checked
  // while type 1 passes unchecked.
  uint32_t portType = config ? config->connectInfo.portType : 0;
  uint32_t type = portType & RIZA_PORT_TYPE_MASK;
  bool runs = ((type == 1 || type == 2 || type == 4) && (m_mode & SEQMODE_PRECHECK_NETWORK)) ||
              ((type == 3 || type == 5) && (m_mode & SEQMODE_PRECHECK_USB));
  if (!runs) {
    COMLOG('d', 0, "PreCheck through by conntype/mode: %d/%#x", static_cast<int>(type), m_mode);
    return 0;
  }
  if (portType & RIZA_PORT_SKIP_PRECHECK) {
    COMLOG('d', 0, "PreCheck through by override switch");
    return 0;
  }
  char description[37] = {};
  admbase::generateGUID(description, sizeof description);
  CSimpleRequest status("print", ZEPHOP_GETSTATUS, description, ZEPHSEQ_START);
  CResponseFilter filter;
  int code = sendRequest(&status, config, &filter, attempt, nullptr, 0);
  if (code != 0) {
    // These switches forgive only a failed exchange. A reply that arrives but reports another
    // state still blocks below.
    if ((portType & RIZA_PORT_IGNORE_PRECHECK_FAILURE) || (m_mode & SEQMODE_IGNORE_PRECHECK_SEND)) {
      COMLOG('d', static_cast<unsigned>(code), "PreCheck failed with code %d, but ignored by mode-setting.", code);
      return 0;
    }
    return code;
  }
  // A code of 0 does not prove an OK reply, since sendRequest also returns 0 when no response was
  // expected.
  if (filter.getResult() != ZEPH_RESULT_OK) {
    COMLOG('e', 1, "received non-OK response in PreCheck.");
    return pipico::RIZA_FAILURE;
  }
  const char* state = filter.getValueOf("zeph:status");
  if (!state) {
    COMLOG('e', 1, "status not found in response, in PreCheck.");
    return pipico::RIZA_FAILURE;
  }
  if (strcasecmp(state, "idle") == 0 || strcasecmp(state, "sleep") == 0) return 0;
  COMLOG('e', 2, "PreCheck blocks farther process: status=%s", state);
  return pipico::RIZA_BUSY;
}

// False leaves the record untouched, and the caller must then pass no callback. The record borrows
// the slot's pointers: the filter goes in context1 and the info in context2.
bool CUnitSeq::responseWaitRecord(const SequenceCallbackSlot& slot, tagVERUDU_CALLBACK_INFO* record) const {
  if (!slot.info) return false;
  record->callback =
      (m_mode & SEQMODE_REPORT_VOID_READ) ? waitResponseCallback_including_void_read : waitResponseCallback;
  record->context1 = slot.filter;
  record->context2 = const_cast<tagRIZA_PROGRESS_CALLBACK_INFO*>(slot.info);
  record->kind = VERUDU_CALLBACK_RESPONSEWAIT;
  return true;
}

bool CUnitSeq::startCallback(tagVERUDU_CALLBACK_INFO* record) const { return responseWaitRecord(m_startResp, record); }

int CUnitSeq::sendWithStartCallbacks(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                                     uint32_t attempt) const {
  // The record lives in this stack frame, so it is valid only until sendRequest returns.
  tagVERUDU_CALLBACK_INFO record{};
  bool has = startCallback(&record);
  return sendRequest(request, config, filter, attempt, has ? &record : nullptr, has ? 1 : 0);
}

int CUnitSeq::startSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                            uint32_t attempt) const {
  return sendWithStartCallbacks(request, config, filter, attempt);
}

int CUnitSeq::bodySequence(CRequest*, const _tagRizaConfig*, CResponseFilter*, uint32_t, const char*) const {
  return 0;
}

int CUnitSeq::endSequence(CRequest*, const _tagRizaConfig*, CResponseFilter*, uint32_t, const char*) const {
  return 0;
}

int CUnitSeq::setjobconfSequence(const _tagRizaConfig*, uint32_t, const char*, const char*) const { return 0; }

int CUnitSeq::sendRequest(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter, uint32_t attempt,
                          const tagVERUDU_CALLBACK_INFO* callbacks, uint32_t callbackCount) const {
  if (!request || !filter) return pipico::RIZA_FAILURE;
  _tagConnectInfo connectInfo{};
  _tagCommRetry commRetry{}, retry2{};
  if (!convertCommConfig(config, &connectInfo, &commRetry, &retry2)) return pipico::RIZA_FAILURE;
  // The low 16 bits hold the count and bit 16 is a flag, so the mask stops stray upper bits of the
  // configuration from setting it. A count of 3 becomes 0x10003 when the mode bit is on.
  retry2.count &= 0xFFFFu;
  if (m_mode & SEQMODE_TRANSPORT_BIT16) retry2.count |= 0x10000u;
  uint32_t overrideValue =
      config->retryOverridePresent && config->retryOverride ? config->retryOverride->word0 & 0xFFFFu : 0;
  const _tagXmlNameSpace vendor{kZephVendorPrefix, kZephVendorNamespaceUri};

  const char* service = request->getService() ? request->getService() : "";
  COMLOG('d', 0, "[START] %s/%s", request->getOperationString(), service);
  cmdspec_autoptr owner;
  const _tagCmdSpec* spec = request->get(owner);
  if (!spec) return pipico::RIZA_FAILURE;
  _tagCmdSpec* responses = nullptr;
  uint32_t count = 0;
  uint32_t code = m_mng.SendCommand(&connectInfo, &commRetry, &retry2, attempt, overrideValue, spec, &vendor, 1,
                                    &responses, &count, callbacks, callbackCount);
  COMLOG('d', 0, "[END] %s/%s", request->getOperationString(), service);
  if (code != 0) {
    COMLOG('e', code, "CVeruduMng::SendCommand failed.");
    // A transport code that converts to 0 is not treated as an error, so the responses are still
    // linked and judged below.
    int mapped = pipico::errorCodeConvertVerudu2Riza(static_cast<int>(code), nullptr);
    if (mapped != 0) return mapped;
  }
  filter->linkResponse(responses, count);
  int result = 0;
  switch (filter->getResult()) {
    case ZEPH_RESULT_ABSENT: {
      bool bidi = m_mng.IsBidiOn();
      COMLOG('d', 0, "[RESULT] no response:%s", bidi ? "unexpected" : "expected");
      // Silence is an error only when the transport reports bidirectional communication as on.
      result = bidi ? pipico::RIZA_NO_RESPONSE : 0;
      break;
    }
    case ZEPH_RESULT_NG: {
      result = filter->getDetailError();
      const char* detail = filter->getDetailString();
      COMLOG('d', static_cast<unsigned>(result), "[RESULT] NG:%s", detail ? detail : "");
      break;
    }
    case ZEPH_RESULT_OK:
      COMLOG('d', 0, "[RESULT] OK");
      break;
    default:
      COMLOG('e', 8, "[RESULT] unknown");
      return pipico::RIZA_NO_RESPONSE;
  }
  if (result != 0) return result;
  // The checker has the last word, but is asked only once the exchange itself came out as 0.
  if (CResponseChecker* checker = request->getChecker()) return checker->check(filter, request);
  return 0;
}

// Sends a thin copy of the request that asks for a challenge, and expects it to be refused with
// RIZA_LOGIN_REQUIRED. The pairs in that refusal are then used to add the login data to the real
// request, which the caller sends afterwards. Using a copy keeps the challenge query out of the
// real request.
int CUnitSeq::addAuthData(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                          uint32_t attempt) const {
  if (!request) return pipico::RIZA_FAILURE;
  std::unique_ptr<CRequest> challenge(request->ThinReplication());
  if (!challenge) return pipico::RIZA_NO_MEMORY;
  challenge->setStep(ZEPHSEQ_START);
  if (!challenge->addChallengeDataQuery()) {
    COMLOG('e', 1, "CUnitSeq failed.");
    return pipico::RIZA_FAILURE;
  }
  int result = sendWithStartCallbacks(challenge.get(), config, filter, attempt);
  if (result == pipico::RIZA_LOGIN_REQUIRED) {
    // The printer refused while handing out its challenge; its pairs are never logged.
    keyvalue_list pairs;
    filter->retrieveParamSet(&pairs, 0);
    return request->addAuthData(pairs, m_password, m_decoder);
  }
  // Here 0 is the unwanted outcome: the start was accepted without a login. The job it may have
  // opened is ended, the result of that end is ignored, and the operation fails.
  if (result == 0) {
    COMLOG('e', 1, "CUnitSeq received unexpected response.");
    const char* printerId = filter->getJobId();
    std::string jobId = printerId ? printerId : "";
    CSimpleRequest endRequest(request->getService(), request->getOperation(), m_jobDescription, ZEPHSEQ_END);
    CResponseFilter endFilter;
    if (endRequest.setJobId(jobId.c_str())) endSequence(&endRequest, config, &endFilter, attempt, jobId.c_str());
    return pipico::RIZA_FAILURE;
  }
  // Other codes go up unchanged, so a time-out during the login can still lead startAll to retry.
  return result;
}
