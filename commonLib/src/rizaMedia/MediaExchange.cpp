/*
 * Creates the sequence for one operation, chains the requests added to it and starts them from the
 * first. The vector owns the requests while the chain links them by plain pointers, so requests
 * must be added before run and live as long as the exchange.
 */
#include "MediaExchange.h"

#include <new>

#include "CSequenceGenerator.h"
#include "pipico.h"

namespace {
constexpr const char* kService = "media";
}

MediaExchange::MediaExchange(E_ZEPHOP_TYPE operation, bool makeJobDescription)
    : m_sequence(CSequenceGenerator::generate(operation, nullptr, makeJobDescription)) {}

CRequest* MediaExchange::add(E_ZEPHOP_TYPE operation, E_ZEPHSEQ_STEP step) {
  if (!m_sequence) return nullptr;
  std::unique_ptr<CRequest> request(new (std::nothrow)
                                        CMediaJobRequest(kService, operation, m_sequence->getJobDescription(), step));
  if (!request) return nullptr;
  // Chained before the move, which empties the local pointer. The request itself stays in place
  // when the vector grows, so the links remain valid.
  if (!m_requests.empty()) m_requests.front()->addTail(request.get());
  m_requests.push_back(std::move(request));
  return m_requests.back().get();
}

unsigned MediaExchange::run(const _tagRizaConfig* config, CResponseFilter* filter) {
  if (!m_sequence || m_requests.empty()) return pipico::RIZA_FAILURE;
  return m_sequence->startAll(m_requests.front().get(), config, filter);
}

std::string MediaAddParams(CRequest* request, const std::vector<std::pair<const char*, std::string>>& params) {
  bool ok = request != nullptr;
  // After the first failure no further parameter is added, and a null request is never used; the
  // message still lists all the pairs.
  for (const auto& [name, value] : params) ok = ok && request->addParam(name, value.c_str());
  if (ok) return {};
  std::string text = "fail addParam (";
  for (size_t i = 0; i < params.size(); ++i)
    text += (i ? ", " : "") + std::string(params[i].first) + " = " + params[i].second;
  return text + ")";
}
