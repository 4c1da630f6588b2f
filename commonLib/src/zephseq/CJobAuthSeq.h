// A job after the login exchange.
#pragma once

#include "CJobSeq.h"

class CJobAuthSeq : public CJobSeq {
 public:
  using CJobSeq::CJobSeq;
  int startSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                    uint32_t attempt) const override;
};
