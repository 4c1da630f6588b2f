// The number in zeph:calibration_group of a GetCapability answer.
#pragma once

#include "CResponseFilter.h"

class CMediaCalibrationGroupFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  // 0; 1 for a null output or a text that is not a decimal number; 10 absent; 11 empty.
  virtual int get(unsigned int* value);
};
