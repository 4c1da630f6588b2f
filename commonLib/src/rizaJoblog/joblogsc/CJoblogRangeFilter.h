// Reads the record range the printer holds now ("first:last") from its status answer.
#pragma once

#include <cstdint>

#include "CResponseFilter.h"

class CJoblogRangeFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  const char* getDataName() const override;
  // An internal code of JoblogReaderCodes.h; first and last are written on success.
  virtual int get(uint32_t* first, uint32_t* last);
};
