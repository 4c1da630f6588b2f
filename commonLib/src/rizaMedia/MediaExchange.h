// The frame of every media operation: the sequence of the operation and its "media" requests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CRequest.h"
#include "CSequence.h"
#include "CSimpleRequest.h"
#include "zeph_ops.h"

// A body request of a media job. The sequence hands the printer's job id to the first request
// only; the requests chained after it need it too, or the printer cannot tie them to the job.
class CMediaJobRequest : public CSimpleRequest {
 public:
  using CSimpleRequest::CSimpleRequest;
  bool setJobId(const char* jobId) override {
    return CSimpleRequest::setJobId(jobId) && (!getNext() || getNext()->setJobId(jobId));
  }
};

class MediaExchange {
 public:
  // No login; a job description only for the send jobs.
  MediaExchange(E_ZEPHOP_TYPE operation, bool makeJobDescription = false);
  bool ready() const { return m_sequence != nullptr; }
  CSequence* sequence() { return m_sequence.get(); }
  const char* jobDescription() const { return m_sequence->getJobDescription(); }
  // A new request of the operation for the step (null on memory shortage); the exchange owns it.
  CRequest* add(E_ZEPHOP_TYPE operation, E_ZEPHSEQ_STEP step);
  CRequest* first() { return m_requests.empty() ? nullptr : m_requests.front().get(); }
  unsigned run(const _tagRizaConfig* config, CResponseFilter* filter);

 private:
  std::unique_ptr<CSequence> m_sequence;
  std::vector<std::unique_ptr<CRequest>> m_requests;
};

// "fail addParam (a = 1, b = 2)", or empty when every parameter was added.
std::string MediaAddParams(CRequest* request, const std::vector<std::pair<const char*, std::string>>& params);

#include "CJobCompletion.h"

// Test seam: the sleeper of the send operations' job waits (empty: real sleeps).
extern CJobCompletion::Sleeper g_mediaJobSleeper;
