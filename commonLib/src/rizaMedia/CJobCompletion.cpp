/*
 * Polls the printer until one job reports a completion status. Wait sleeps, then runs one query,
 * and repeats until a final result or the last query. A query builds a get-status sequence, runs
 * it with a filter that collects the answer, and looks the job up by its description. A table then
 * turns the status text into the enum.
 */
#include "CJobCompletion.h"

#include <strings.h>

#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "CMediaJobCompletionFilter.h"
#include "CSequenceGenerator.h"
#include "CSimpleRequest.h"
#include "MediaResultCodes.h"
#include "pipico.h"

using namespace media;

namespace {

struct JobStatusText {
  const char* text;
  JOB_COMPLETION_STATUS status;
};
const JobStatusText JOB_STASTUS_MAP[] = {
    {"success", JOB_STATUS_SUCCESS}, {"error", JOB_STATUS_ERROR}, {"cancelled", JOB_STATUS_CANCELLED}};

constexpr unsigned kStopped = 5;  // time-out, suspended or shutting down
constexpr int kDetailSuspended = 20;
constexpr int kDetailShuttingDown = 29;

}  // namespace

CJobCompletion::CJobCompletion(const _tagRizaConfig* config, const char* jobDescription, Sleeper sleeper,
                               unsigned queries)
    : m_config(config), m_jobDescription(jobDescription), m_sleeper(std::move(sleeper)), m_queries(queries) {
  if (!m_sleeper)
    m_sleeper = [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

// With the defaults the sleeps alone add up to 900 x 2000 ms, so at least 30 minutes pass before
// it gives up; with zero queries it gives up at once.
unsigned CJobCompletion::Wait(JOB_COMPLETION_STATUS* out) {
  if (!m_config || !m_jobDescription || !out) return kParameterError;
  for (unsigned i = 0; i < m_queries; ++i) {
    m_sleeper(kDefaultIntervalMs);
    JOB_COMPLETION_STATUS status = JOB_STATUS_OTHER;
    unsigned result = GetJobCompletionStatus(&status);
    if (result == kDone) {
      *out = status;
      return kDone;
    }
    // Other results, such as 10 while the printer does not list the job, lead to another query.
    if (result == 3 || result == kStopped || result == kUnreadable) return result;
  }
  return pipico::RIZA_TIMEOUT;
}

unsigned CJobCompletion::GetJobCompletionStatus(JOB_COMPLETION_STATUS* out) {
  if (!m_config || !m_jobDescription || !out) return kParameterError;
  std::unique_ptr<CSequence> sequence(CSequenceGenerator::generate(ZEPHOP_GETSTATUS, nullptr, false));
  if (!sequence) return kFailure;
  std::unique_ptr<CRequest> request(new (std::nothrow) CSimpleRequest(
      "media", ZEPHOP_GETSTATUS, sequence->getJobDescription(), ZEPHSEQ_START));
  if (!request) return kFailure;
  sequence->setMode(sequence->getMode() | 0x1);
  CMediaJobCompletionFilter filter;
  unsigned result = sequence->startAll(request.get(), m_config, &filter);
  // Mapped to 5 so that a query's time-out stays distinct from the time-out code Wait returns
  // after its last query.
  if (result == pipico::RIZA_TIMEOUT) return kStopped;
  if (result != 0) {
    const int detail = filter.getDetailError();
    return detail == kDetailSuspended || detail == kDetailShuttingDown ? kStopped : result;
  }
  std::string text;
  int found = filter.get(m_jobDescription, &text);
  if (found != 0) return static_cast<unsigned>(found);
  for (const JobStatusText& entry : JOB_STASTUS_MAP)
    if (strcasecmp(entry.text, text.c_str()) == 0) {
      *out = entry.status;
      return kDone;
    }
  *out = JOB_STATUS_OTHER;
  // Wait ends on this code without writing its own output.
  return kUnreadable;
}
