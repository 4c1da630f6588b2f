/*
 * Turns name/text pairs into zeroed heap arrays of records and searches trees of such records
 * recursively. An array owns its strings, children and attributes, so one DeleteNode call on the
 * root array releases the whole tree. The setters build the new array first and swap it in only
 * when that worked. Searches copy nothing: their results point into the tree and go stale once
 * that part is replaced or freed.
 */
#include "CPipicoKeyValueParser.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "comlog.h"

namespace {

// A null name matches nothing, not even another null.
bool SameName(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// The extra byte holds the terminator: "abc" takes 4 bytes. Null means no memory; the copy needs
// delete[], which DeleteNode uses.
char* CopyText(const std::string& text) {
  char* copy = new (std::nothrow) char[text.size() + 1];
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// A match does not end the descent, so an element nested in one of the same name is reported too,
// after its ancestor.
void CollectElements(const _tagXmlElemKeyValue* element, const char* name, xmlelem_list* out) {
  if (SameName(element->name, name)) out->push_back(element);
  for (uint32_t i = 0; element->children && i < element->childCount; ++i)
    CollectElements(&element->children[i], name, out);
}

// An element without attributes ends the walk for its whole subtree, so a descendant is reached
// only when all elements above it, up to the starting one, have attributes.
void CollectAttributes(const _tagXmlElemKeyValue* element, const char* name, xmlelem_list* out) {
  if (!element->attributes || element->attributeCount == 0) return;
  for (uint32_t i = 0; i < element->attributeCount; ++i)
    if (SameName(element->attributes[i].name, name)) out->push_back(&element->attributes[i]);
  if (SameName(element->name, name)) out->push_back(element);
  for (uint32_t i = 0; element->children && i < element->childCount; ++i)
    CollectAttributes(&element->children[i], name, out);
}

// Counts attributes only, while CollectAttributes also lists matching elements: an element "a"
// with one attribute "a" gives 1 here and 2 entries there.
size_t CountAttributes(const _tagXmlElemKeyValue* element, const char* name) {
  if (!element->attributes || element->attributeCount == 0) return 0;
  size_t count = 0;
  for (uint32_t i = 0; i < element->attributeCount; ++i)
    if (SameName(element->attributes[i].name, name)) ++count;
  for (uint32_t i = 0; element->children && i < element->childCount; ++i)
    count += CountAttributes(&element->children[i], name);
  return count;
}

}  // namespace

_tagXmlElemKeyValue* CPipicoKeyValueParser::CreateKeyValue(const keyvalue_list& pairs) {
  if (pairs.empty()) return nullptr;
  // The trailing parentheses zero the records. DeleteNode depends on this when a copy fails
  // halfway, as the records not yet filled must hold null pointers and zero counts.
  auto* array = new (std::nothrow) _tagXmlElemKeyValue[pairs.size()]();
  if (!array) {
    COMLOG('e', 0, "Can not allocate memory.");
    return nullptr;
  }
  for (size_t i = 0; i < pairs.size(); ++i) {
    array[i].name = CopyText(pairs[i].first);
    array[i].text = CopyText(pairs[i].second);
    if (!array[i].name || !array[i].text) {
      COMLOG('e', 0, "Can not allocate memory. keyName[0x%x] keyValue[0x%x]",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(array[i].name)),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(array[i].text)));
      DeleteNode(array, static_cast<uint32_t>(pairs.size()));
      return nullptr;
    }
    // This comparison is case-sensitive, unlike the searches.
    array[i].cdata = pairs[i].first == "zeph:job_description" ? 1 : 0;
  }
  return array;
}

namespace {

// The array that replaces `old` (children or attributes); the old one is freed only once the new
// one exists. The fields are packed, so callers assign them directly.
_tagXmlElemKeyValue* Replacement(_tagXmlElemKeyValue* old, uint32_t oldCount, const keyvalue_list& pairs) {
  // An empty list also gives null, so the setters cannot be used to clear existing children or
  // attributes.
  _tagXmlElemKeyValue* made = CPipicoKeyValueParser::CreateKeyValue(pairs);
  if (made) CPipicoKeyValueParser::DeleteNode(old, oldCount);
  return made;
}

}  // namespace

// On null the element is unchanged. Otherwise it owns the returned array, and pointers into its
// former children are dangling.
_tagXmlElemKeyValue* CPipicoKeyValueParser::SetChild(_tagXmlElemKeyValue* element, const keyvalue_list& pairs) {
  _tagXmlElemKeyValue* made = element ? Replacement(element->children, element->childCount, pairs) : nullptr;
  if (!made) return nullptr;
  element->children = made;
  element->childCount = static_cast<uint32_t>(pairs.size());
  return made;
}

_tagXmlElemKeyValue* CPipicoKeyValueParser::SetAttribute(_tagXmlElemKeyValue* element,
                                                         const keyvalue_list& pairs) {
  _tagXmlElemKeyValue* made = element ? Replacement(element->attributes, element->attributeCount, pairs) : nullptr;
  if (!made) return nullptr;
  element->attributes = made;
  element->attributeCount = static_cast<uint32_t>(pairs.size());
  return made;
}

// The array does not store its length, so the count must be the one it was created with.
void CPipicoKeyValueParser::DeleteNode(_tagXmlElemKeyValue* array, uint32_t count) {
  if (!array) return;
  for (uint32_t i = 0; i < count; ++i) {
    delete[] array[i].name;
    delete[] array[i].text;
    DeleteNode(array[i].children, array[i].childCount);
    DeleteNode(array[i].attributes, array[i].attributeCount);
  }
  delete[] array;
}

xmlelem_list CPipicoKeyValueParser::GetElement(const _tagXmlElemKeyValue* element, const char* name) {
  xmlelem_list out;
  if (element && name) CollectElements(element, name, &out);
  return out;
}

size_t CPipicoKeyValueParser::GetElementCount(const _tagXmlElemKeyValue* element, const char* name) {
  return GetElement(element, name).size();
}

xmlelem_list CPipicoKeyValueParser::GetAttribute(const _tagXmlElemKeyValue* element, const char* name) {
  xmlelem_list out;
  if (element && name) CollectAttributes(element, name, &out);
  return out;
}

size_t CPipicoKeyValueParser::GetAttributeCount(const _tagXmlElemKeyValue* element, const char* name) {
  return element && name ? CountAttributes(element, name) : 0;
}

// Text is not considered: an element with text but neither children nor attributes is blank.
bool CPipicoKeyValueParser::IsBlankNode(const _tagXmlElemKeyValue* element) {
  return !element || ((!element->children || element->childCount == 0) &&
                      (!element->attributes || element->attributeCount == 0));
}
