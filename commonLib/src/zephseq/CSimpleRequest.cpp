/*
 * Fills a transport command spec from the fields of a request and makes reduced copies of the
 * request for side exchanges.
 */
#include "CSimpleRequest.h"

#include <cstring>
#include <new>

#include "admbase.h"
#include "comlog.h"

CSimpleRequest::CSimpleRequest(const char* service, E_ZEPHOP_TYPE operation, const char* jobDescription,
                               E_ZEPHSEQ_STEP step)
    : CRequest(service, operation, jobDescription, step) {
  if (*m_jobDescription) {
    node_t description("zeph:job_description", m_jobDescription);
    description.setCData(true);
    addParam(description);
  }
  initializeHostJobId();
}

// Having no job id counts as success; only a failed setJobId gives false.
bool CSimpleRequest::thinJobIdInto(CRequest* copy) const {
  std::string jobId = getJobId();
  return jobId.empty() || copy->setJobId(jobId.c_str());
}

// Application data and its path are not carried over. The constructor runs again, so the copy
// initializes its own host job id.
CRequest* CSimpleRequest::ThinReplication() const {
  auto* copy = new (std::nothrow) CSimpleRequest(m_service, m_operation, m_jobDescription, m_step);
  if (copy && !thinJobIdInto(copy)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

_tagCmdSpec* CSimpleRequest::get(_tagCmdSpec* spec) {
  if (!spec) return nullptr;
  if (admbase::widecharcpy(spec->service, sizeof spec->service, m_service ? m_service : "") != 0 ||
      admbase::widecharcpy(spec->operation, sizeof spec->operation, getOperationString()) != 0) {
    COMLOG('e', 0, "failed to copy service-type in request command.");
    return nullptr;
  }
  if (setParamSet(spec) != 0) {
    COMLOG('e', 0, "failed to set param-set in request command.");
    return nullptr;
  }
  // Only the pointer is handed over, so the application data must outlive the use of the spec.
  spec->appData = m_appData;
  spec->appDataSize = m_appDataSize;
  // Path and size are cleared first, so a reused spec keeps nothing from an earlier request when
  // this one has no path.
  std::memset(spec->appDataPath, 0, sizeof spec->appDataPath);
  spec->memorySize = 0;
  if (m_appDataPath) {
    if (admbase::widecharcpy(spec->appDataPath, sizeof spec->appDataPath, m_appDataPath) != 0) {
      COMLOG('e', static_cast<unsigned>(-1), "failed to copy AppDataPath in request command.");
      return nullptr;
    }
    spec->memorySize = m_memorySize;
  }
  return spec;
}
