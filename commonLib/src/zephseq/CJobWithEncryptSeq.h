// A job whose body commands carry encrypted data; each gets its encryption parameters from the
// start response before it is sent.
#pragma once

#include "CJobSeq.h"

class CJobWithEncryptSeq : public CJobSeq {
 public:
  using CJobSeq::CJobSeq;
  int bodySequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter, uint32_t attempt,
                   const char* jobId) const override;
};
