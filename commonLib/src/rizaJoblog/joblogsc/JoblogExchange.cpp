#include "JoblogExchange.h"

#include <cstring>
#include <new>

#include "CSequenceGenerator.h"
#include "CSimpleRequest.h"
#include "JoblogReaderCodes.h"
#include "pipico.h"

namespace {

constexpr const char* kService = "joblog";
constexpr const char* kPlainPrefix = "plain:";
constexpr size_t kPlainPrefixLength = 6;

}  // namespace

JoblogExchange::JoblogExchange(E_ZEPHOP_TYPE operation, E_ZEPHSEQ_STEP step, const char* password) {
  m_sequence.reset(CSequenceGenerator::generate(operation, password, true));
  if (!m_sequence) return;
  const bool login = password && *password;
  m_sequence->setParam(login ? password : nullptr);
  m_request.reset(new (std::nothrow) CSimpleRequest(kService, operation, m_sequence->getJobDescription(), step));
  if (!m_request || !login) return;
  if (std::strncmp(password, kPlainPrefix, kPlainPrefixLength) == 0) m_sequence->setParam(password + kPlainPrefixLength);
}

unsigned JoblogExchange::run(const _tagRizaConfig* config, CResponseFilter* reader) {
  if (!ready()) return pipico::RIZA_FAILURE;
  return m_sequence->startAll(m_request.get(), config, reader);
}

int JoblogReaderResult(int code) {
  switch (code) {
    case JOBLOG_READ_OK:
      return pipico::RIZA_OK;
    case JOBLOG_READ_MALFORMED:
      return pipico::RIZA_NO_RESPONSE;
    case JOBLOG_READ_RANGE_EMPTY:
      return pipico::RIZA_EMPTY_VALUE;
    default:
      return pipico::RIZA_FAILURE;
  }
}
