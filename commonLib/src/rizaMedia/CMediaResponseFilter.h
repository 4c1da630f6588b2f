// Base of the media filters that walk every element of a name in the linked responses.
#pragma once

#include "CPipicoKeyValueParser.h"
#include "CResponseFilter.h"

class CMediaResponseFilter : public CResponseFilter {
 public:
  // Every element so named (any case) in response order, depth first within each; a null name
  // searches "zeph:response". FILTER_FOUND, FILTER_NOT_FOUND or FILTER_NO_RESPONSE.
  int getNodeSet(const char* name, xmlelem_list* out);

 protected:
  // The text of the first element so named inside `element` (itself included); null when none.
  static const char* ElementText(const _tagXmlElemKeyValue* element, const char* name);
  const char* AttributeText(const _tagXmlElemKeyValue* element, const char* name);
};

// A new[]'d copy of the text (the empty text for null); null when memory runs out.
char* MediaCopyText(const char* text);
