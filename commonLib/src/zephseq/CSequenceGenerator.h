// Picks the sequence class that carries out an operation.
#pragma once

#include "CSequence.h"
#include "zeph_ops.h"

class CSequenceGenerator {
 public:
  // A new sequence (the caller deletes it), null on memory shortage. A password counts when it is
  // neither null nor empty.
  static CSequence* generate(E_ZEPHOP_TYPE operation, const char* password, bool makeJobDescription);
};
