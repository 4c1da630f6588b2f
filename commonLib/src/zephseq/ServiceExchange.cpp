/*
 * Pairs a sequence without login with its request; on memory shortage either pointer can be null.
 */
#include "ServiceExchange.h"

#include <new>

ServiceExchange::ServiceExchange(const char* service, E_ZEPHOP_TYPE operation, E_ZEPHSEQ_STEP step) {
  m_sequence.reset(CSequenceGenerator::generate(operation, nullptr, false));
  if (m_sequence)
    m_request.reset(new (std::nothrow) CSimpleRequest(service, operation, m_sequence->getJobDescription(), step));
}
