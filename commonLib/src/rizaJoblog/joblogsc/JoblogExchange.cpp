/*
 * Ties one printer operation to its request and turns what a reader gathered into arrays and codes
 * for the exports. The constructor makes the sequence first, because the request takes its job
 * description from it, and run() then starts that sequence with the request and the reader. A
 * failed construction leaves a null pointer, which ready() reports and run() answers with a
 * failure code. The two free functions keep no state and serve the exports once the run is over.
 */
#include "JoblogExchange.h"

#include <cstring>
#include <cstdlib>
#include <new>

#include "CAuthRequest.h"
#include "CSequenceGenerator.h"
#include "CSimpleRequest.h"
#include "JoblogReaderCodes.h"
#include "PasswordStore.h"
#include "admbase.h"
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
  // Null and empty passwords both reach the sequence as null and lead to the request without a
  // login.
  m_sequence->setParam(login ? password : nullptr);
  const char* jobDescription = m_sequence->getJobDescription();
  if (login)
    m_request.reset(new (std::nothrow) CAuthRequest(kService, operation, jobDescription, step));
  else
    m_request.reset(new (std::nothrow) CSimpleRequest(kService, operation, jobDescription, step));
  if (!m_request || !login) return;
  // The stored form is decoded only when the login code is computed, and the clear text wiped then.
  if (std::strncmp(password, kPlainPrefix, kPlainPrefixLength) == 0)
    m_sequence->setParam(password + kPlainPrefixLength);
  else
    m_sequence->setPasswordDecodeLogic(decodePassword);
}

unsigned JoblogExchange::run(const _tagRizaConfig* config, CResponseFilter* reader) {
  if (!ready()) return pipico::RIZA_FAILURE;
  return m_sequence->startAll(m_request.get(), config, reader);
}

int JoblogHintsFrom(const keyvalue_list* params, tagJoblogHint_t** hints, uint64_t* count) {
  *hints = nullptr;
  *count = 0;
  // A null list counts as an empty one and succeeds with a count of 0.
  const size_t n = params ? params->size() : 0;
  // An empty set still gets an array, so the caller always has one to free.
  auto* array = static_cast<tagJoblogHint_t*>(std::calloc(n ? n : 1, sizeof(tagJoblogHint_t)));
  if (!array) return pipico::RIZA_NO_MEMORY;
  for (size_t i = 0; i < n; ++i) {
    const auto& [key, value] = (*params)[i];
    if (admbase::widecharcpy(array[i].key, sizeof array[i].key, key.c_str()) != 0 ||
        admbase::widecharcpy(array[i].value, sizeof array[i].value, value.c_str()) != 0) {
      // The outputs still hold null and 0 from the start, so only the array needs releasing.
      std::free(array);
      return pipico::RIZA_FAILURE;
    }
  }
  *hints = array;
  *count = n;
  return pipico::RIZA_OK;
}

int JoblogReaderResult(int code) {
  switch (code) {
    case JOBLOG_READ_OK:
      return pipico::RIZA_OK;
    case JOBLOG_READ_MALFORMED:
      return pipico::RIZA_NO_RESPONSE;
    case JOBLOG_READ_RANGE_EMPTY:
      return pipico::RIZA_EMPTY_VALUE;
    // JOBLOG_READ_INVALID and JOBLOG_READ_NO_RESPONSE both end here; RIZA_NO_RESPONSE is given for
    // malformed answers only.
    default:
      return pipico::RIZA_FAILURE;
  }
}
