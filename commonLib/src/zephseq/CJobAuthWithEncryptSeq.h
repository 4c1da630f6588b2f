// An encrypted job after the login exchange.
#pragma once

#include "CJobWithEncryptSeq.h"

class CJobAuthWithEncryptSeq : public CJobWithEncryptSeq {
 public:
  using CJobWithEncryptSeq::CJobWithEncryptSeq;
  int startSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                    uint32_t attempt) const override;
};
