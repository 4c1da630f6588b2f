/*
 * Turns the param elements of an XML map into item templates, with keyword lists whose positions
 * serve as enum values. GetDataFromFile opens the document, selects the nodes and lets ReadParam
 * append one template per node to a local list, which replaces the caller's list only when no
 * param was rejected. The nodes are released before the document they come from.
 */
#include "CMitMapParser.h"

#include <strings.h>

#include <string>

#include "CXmlpxdWrapper.h"
#include "MediaResultCodes.h"
#include "admbase.h"

namespace {

constexpr uint32_t kUnknown = 0xFFFFFFFFu;

// The position in the list is the result: "long" among "char", "short", "long" gives 2. ReadParam
// casts these numbers to the enums, so the order of the keywords must follow the enumerators.
uint32_t Lookup(const char* keyword, std::initializer_list<const char*> keywords) {
  if (!keyword) return kUnknown;
  uint32_t value = 0;
  for (const char* k : keywords) {
    if (strcasecmp(k, keyword) == 0) return value;
    ++value;
  }
  return kUnknown;
}

}  // namespace

uint32_t CMitMapParser::GetDataItemType(const char* keyword) { return Lookup(keyword, {"integer", "string"}); }
uint32_t CMitMapParser::GetElementSigned(const char* keyword) { return Lookup(keyword, {"signed", "unsigned"}); }
uint32_t CMitMapParser::GetElementType(const char* keyword) {
  return Lookup(keyword, {"char", "short", "long", "long long"});
}

bool CMitMapParser::ReadParam(void* param, std::vector<tagItemTemplate>& templates) const {
  std::string id, type, elementSigned, elementType, size, offset, encoding;
  if (GetAttributeValue(param, "id", id) != media::kDone || GetAttributeValue(param, "type", type) != media::kDone ||
      GetAttributeValue(param, "element_signed", elementSigned) != media::kDone ||
      GetAttributeValue(param, "element_type", elementType) != media::kDone ||
      GetAttributeValue(param, "size", size) != media::kDone ||
      GetAttributeValue(param, "offset", offset) != media::kDone)
    return false;
  const uint32_t itemType = GetDataItemType(type.c_str());
  const uint32_t signedness = GetElementSigned(elementSigned.c_str());
  const uint32_t width = GetElementType(elementType.c_str());
  uint32_t itemSize = 0, itemOffset = 0;
  // The keyword results are tested before the casts below, so kUnknown never becomes an enum
  // value. An offset of 0 is accepted, a size of 0 is not.
  if (id.empty() || itemType == kUnknown || signedness == kUnknown || width == kUnknown ||
      !admbase::string10_to_uint32(size.c_str(), &itemSize) ||
      !admbase::string10_to_uint32(offset.c_str(), &itemOffset) || itemSize == 0)
    return false;
  // Only string items need an encoding; for an integer item the attribute is not read and the
  // template gets an empty one.
  if (itemType == DATAITEM_STRING &&
      (GetAttributeValue(param, "encoding", encoding) != media::kDone || encoding.empty()))
    return false;
  templates.emplace_back(id, static_cast<DataItemType>(itemType), itemSize, static_cast<ElementSigned>(signedness),
                         static_cast<ElementType>(width), itemOffset, encoding);
  return true;
}

unsigned int CMitMapParser::GetDataFromFile(const char* mapPath, std::vector<tagItemTemplate>& templates) const {
  if (!mapPath || !m_xml) return media::kParameterError;
  unsigned int err = 0;
  void* document = OpenDocument(mapPath, &err);
  if (!document) return media::kNotXml;
  void** params = nullptr;
  unsigned long count = 0;
  // Preset, so that a failed selection and a rejected param return the same code.
  unsigned int rc = media::kUnreadable;
  if (GetNodes(document, "/mit/param", params, count) == media::kDone) {
    std::vector<tagItemTemplate> collected;
    bool ok = true;
    for (unsigned long i = 0; ok && i < count; ++i) ok = ReadParam(params[i], collected);
    if (ok) {
      templates = std::move(collected);
      rc = media::kDone;
    }
    ReleaseNodes(params, count);
  }
  m_xml->XdDeleteDoc(document);
  return rc;
}
