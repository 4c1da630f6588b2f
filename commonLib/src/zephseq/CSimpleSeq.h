// One command: the request itself is the start.
#pragma once

#include "CUnitSeq.h"

class CSimpleSeq : public CUnitSeq {
 public:
  using CUnitSeq::CUnitSeq;
};
