// The frame every job-log export that talks to a printer runs in: the sequence of the operation
// with the password handling, the "joblog" request for the export's step, and the run.
#pragma once

#include <memory>

#include "CRequest.h"
#include "CResponseFilter.h"
#include "CSequence.h"
#include "RizaConfig.h"
#include "rizaJoblog.h"
#include "zeph_ops.h"

class JoblogExchange {
 public:
  // Builds the sequence and the request; ready() tells whether both exist. A non-empty password
  // makes the sequence log in: "plain:" + clear text, or the stored form (decoded only when the
  // login needs it).
  JoblogExchange(E_ZEPHOP_TYPE operation, E_ZEPHSEQ_STEP step, const char* password);
  bool ready() const { return m_sequence && m_request; }
  CRequest* request() { return m_request.get(); }
  // The library's result of the whole exchange.
  unsigned run(const _tagRizaConfig* config, CResponseFilter* reader);

 private:
  std::unique_ptr<CSequence> m_sequence;
  std::unique_ptr<CRequest> m_request;
};

// The hint array of a records transfer from the memorised answer elements (free()); 0, 1 when a
// key or value does not fit (nothing handed out), 7 on memory shortage.
int JoblogHintsFrom(const keyvalue_list* params, tagJoblogHint_t** hints, uint64_t* count);

// Maps a reader's internal code onto an export result.
int JoblogReaderResult(int code);
