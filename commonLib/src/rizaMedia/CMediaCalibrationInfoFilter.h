// The printer's calibration entries (zeph:calibration_info) as calibrationInfo records.
#pragma once

#include "CMediaResponseFilter.h"
#include "rizaMedia.h"

class CMediaCalibrationInfoFilter : public CMediaResponseFilter {
 public:
  using CResponseFilter::get;
  // 0 with a new array (free: ReleaseCalibrationInfo); 1, 7, 8 or 10 with nothing handed out.
  virtual int get(calibrationInfo** out, unsigned long* count);
};
