// The media the printer describes (zeph:media_info) as capmediainfo records.
#pragma once

#include "CMediaResponseFilter.h"
#include "rizaMedia.h"

class CMediaCapMediaInfoFilter : public CMediaResponseFilter {
 public:
  using CResponseFilter::get;
  // 0 with a new array (free: ReleaseCapMediaInfo); 1, 6 or 10 with nothing handed out.
  virtual int get(capmediainfo** out, unsigned long* count);
};
