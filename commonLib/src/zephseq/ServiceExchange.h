// One exchange with a service of a printer: the sequence of an operation without login and its one
// request, both owned here.
#pragma once

#include <memory>

#include "CResponseFilter.h"
#include "CSequence.h"
#include "CSequenceGenerator.h"
#include "CSimpleRequest.h"
#include "RizaConfig.h"

class ServiceExchange {
 public:
  ServiceExchange(const char* service, E_ZEPHOP_TYPE operation, E_ZEPHSEQ_STEP step);
  bool ready() const { return m_sequence && m_request; }
  bool hasSequence() const { return m_sequence != nullptr; }
  CSequence* sequence() { return m_sequence.get(); }
  CRequest* request() { return m_request.get(); }
  unsigned run(const _tagRizaConfig* config, CResponseFilter* reader) {
    return m_sequence->startAll(m_request.get(), config, reader);
  }

 private:
  std::unique_ptr<CSequence> m_sequence;
  std::unique_ptr<CRequest> m_request;
};
