// The data formats each top element of a GetCapability answer supports (zeph:support_data_format).
#pragma once

#include "CResponseFilter.h"
#include "rizaMedia.h"

class CMediaOperationFormatFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  // 0 with a malloc'd array (free: ReleaseAvailableOperationFormat); 1, 7 or 10 with null and 0.
  virtual int get(_tagOPERATION_FORMAT_CAP** out, unsigned int* count);
};
