// Builds key-value record arrays from name/text pairs and searches record trees.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "VeruduTransport.h"

using keyvalue_pair = std::pair<std::string, std::string>;
using keyvalue_list = std::vector<keyvalue_pair>;
using xmlelem_list = std::vector<const _tagXmlElemKeyValue*>;

class CPipicoKeyValueParser {
 public:
  // One record per pair ("zeph:job_description" marked CDATA); null for no pairs or no memory.
  // Free with DeleteNode.
  static _tagXmlElemKeyValue* CreateKeyValue(const keyvalue_list& pairs);
  static _tagXmlElemKeyValue* CreateNode(const keyvalue_list& pairs) { return CreateKeyValue(pairs); }
  // Hang a new array below the element as its children / attributes; null for a null element.
  static _tagXmlElemKeyValue* SetChild(_tagXmlElemKeyValue* element, const keyvalue_list& pairs);
  static _tagXmlElemKeyValue* SetAttribute(_tagXmlElemKeyValue* element, const keyvalue_list& pairs);
  // Frees an array of CreateKeyValue with its texts, attributes and children.
  static void DeleteNode(_tagXmlElemKeyValue* array, uint32_t count);

  // Elements named `name` (any case): the element itself, then each child's subtree, depth first.
  static xmlelem_list GetElement(const _tagXmlElemKeyValue* element, const char* name);
  static size_t GetElementCount(const _tagXmlElemKeyValue* element, const char* name);
  // The element's attributes so named, the element itself when its name matches, then the
  // children's results; an element without attributes gives nothing.
  static xmlelem_list GetAttribute(const _tagXmlElemKeyValue* element, const char* name);
  static size_t GetAttributeCount(const _tagXmlElemKeyValue* element, const char* name);
  static bool IsBlankNode(const _tagXmlElemKeyValue* element);
};
