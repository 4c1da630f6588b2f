// Checks the record data of a job-log transfer against the printer's check texts and cuts it into
// the encrypted records.
#pragma once

#include <cstdint>

#include "CResponseFilter.h"
#include "rizaJoblog.h"

class CJoblogRawBlockFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  const char* getDataName() const override;
  // 0 when every data answer matches its check text (or none is linked), 26 when one does not or
  // cannot be checked, 1 or 7 when an answer's parameters cannot be taken over.
  int validate() override;
  // Places the records, number 0 and a new copy of each, in the array; an internal code of
  // JoblogReaderCodes.h. On failure no copy is left in the array and the count is not written.
  // The answers' data is freed as it is copied out (where the transport can): call it once.
  virtual int get(tagJOBLOG_RECORD_t* records, uint32_t capacity, uint32_t* count);
};
