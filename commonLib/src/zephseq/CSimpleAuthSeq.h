// One command after the login exchange.
#pragma once

#include "CSimpleSeq.h"

class CSimpleAuthSeq : public CSimpleSeq {
 public:
  using CSimpleSeq::CSimpleSeq;
  int startSequence(CRequest* request, const _tagRizaConfig* config, CResponseFilter* filter,
                    uint32_t attempt) const override;
};
