/*
 * Searches the linked responses for elements of one name and reads texts or attributes out of
 * single elements. getNodeSet gathers the hits of each response in turn, and the text helpers hand
 * out the pointers they find, so a caller who needs to own a text copies it with MediaCopyText.
 */
#include "CMediaResponseFilter.h"

#include <cstring>
#include <new>

#include "comlog.h"

// A null `out` asks only whether there is a hit. Otherwise it is emptied before the response
// check, so old hits survive no return.
int CMediaResponseFilter::getNodeSet(const char* name, xmlelem_list* out) {
  if (!name) name = "zeph:response";
  if (out) out->clear();
  if (getResponseCount() == 0) return FILTER_NO_RESPONSE;
  size_t found = 0;
  for (uint32_t r = 0; r < getResponseCount(); ++r) {
    const _tagCmdSpec* response = getResponse(r);
    for (uint32_t i = 0; response->params && i < response->paramCount; ++i) {
      xmlelem_list hits = CPipicoKeyValueParser::GetElement(&response->params[i], name);
      found += hits.size();
      if (out) out->insert(out->end(), hits.begin(), hits.end());
    }
  }
  COMLOG('d', 0, "element %s : num = %u", name, static_cast<unsigned>(found));
  return found ? FILTER_FOUND : FILTER_NOT_FOUND;
}

const char* CMediaResponseFilter::ElementText(const _tagXmlElemKeyValue* element, const char* name) {
  xmlelem_list hits = CPipicoKeyValueParser::GetElement(element, name);
  if (hits.empty()) return nullptr;
  // An element without text gives "", which keeps it apart from the null for no element.
  return hits.front()->text ? hits.front()->text : "";
}

const char* CMediaResponseFilter::AttributeText(const _tagXmlElemKeyValue* element, const char* name) {
  return findFirstAttr(element, name);
}

char* MediaCopyText(const char* text) {
  if (!text) text = "";
  const size_t length = std::strlen(text);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy) std::memcpy(copy, text, length + 1);
  return copy;
}
