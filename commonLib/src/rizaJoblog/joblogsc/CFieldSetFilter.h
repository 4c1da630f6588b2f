// Reads the printer's job-log field definitions and its list of meta fields from the capability
// answer.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "CResponseFilter.h"
#include "JoblogFieldRecord.h"

class CFieldSetFilter : public CResponseFilter {
 public:
  using CResponseFilter::get;
  const char* getDataName() const override;
  // Fills `count` fields in the printer's order; an internal code of JoblogReaderCodes.h.
  virtual int get(tagJoblogField_t* fields, uint64_t count);
  // The field count the printer announces; -1 when it gives none that is a number.
  virtual int32_t getCount();
  // Adds the meta field names; false when the printer lists none.
  virtual bool getMetaFieldTag(std::set<std::string>* names);
  virtual bool copyFieldAttributes(tagJoblogField_t* field, const _tagXmlElemKeyValue* element);
  // How many field items the answer holds; 0 without the element.
  virtual uint64_t getItemCount();
};
