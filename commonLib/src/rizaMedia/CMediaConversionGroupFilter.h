// The number in zeph:media_conversion_group of a GetCapability answer.
#pragma once

#include "CResponseFilter.h"

class CMediaConversionGroupFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  // 0; 6 for a null output; 10 absent; 11 empty; 1 for a text that is not a decimal number.
  virtual int get(unsigned int* value);
};
