// Reads the highest record number the printer can hold from its capability answer.
#pragma once

#include "CJoblogRangeFilter.h"

class CJoblogRangeCapsFilter : public CJoblogRangeFilter {
 public:
  using CJoblogRangeFilter::get;
  const char* getDataName() const override;
  // Library codes: 0 and the element's text, 10 when the printer does not report it, 1 otherwise.
  int get(const char** text) override;
};
