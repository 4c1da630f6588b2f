// One element read from a document by CCommonXmlPxd; records are chained through pNext and the
// whole chain is freed with CCommonXmlPxd::releaseElementData.
#pragma once

#include <cstdint>
#include <list>
#include <string>

struct CCommonXmlPxdElementData {
  std::string elementName;
  std::list<std::string> valueList;  // first entry: the element's own text
  uint32_t elementID = 0;            // 0 when the name is not in the tag table
  std::list<std::string> attrNameList;
  std::list<uint32_t> attrIDList;
  std::list<std::string> attrValueList;
  CCommonXmlPxdElementData* pNext = nullptr;
};
