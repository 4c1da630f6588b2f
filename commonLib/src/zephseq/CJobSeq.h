// A job: start command, the chain of body commands, end command, and the job configuration.
#pragma once

#include <functional>

#include "CUnitSeq.h"

class CJobSeq : public CUnitSeq {
 public:
  using CUnitSeq::CUnitSeq;
  int startSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                    uint32_t attempt) const override;
  int bodySequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter, uint32_t attempt,
                   const char* jobId) const override;
  int endSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter, uint32_t attempt,
                  const char* jobId) const override;
  int setjobconfSequence(const _tagRizaConfig* config, uint32_t attempt, const char* jobId,
                         const char* service) const override;

 protected:
  // Sends the chain from `request` on with the body callbacks; `before` (when set) runs before
  // each request and stops the chain with a non-zero result.
  int sendChain(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter, uint32_t attempt,
                const std::function<int(CRequest*)>& before) const;
};
