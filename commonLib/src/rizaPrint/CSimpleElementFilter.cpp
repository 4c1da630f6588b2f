/*
 * Turns parts of a parsed answer into heap copies that the derived readers put into their records.
 * The two public readers deliver arrays of pairs and lists of split values, with matching release
 * functions. The protected helpers first find a list's entries and then read single fields from
 * them. Arrays are zeroed and their counts stored before the texts are filled in, so the release
 * functions also work on a result that stopped halfway.
 */
#include "CSimpleElementFilter.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CVeruduMng.h"
#include "admbase.h"
#include "comlog.h"
#include "pipico.h"

namespace {

// Null matches nothing, not even another null, so nameless nodes are passed over.
bool SameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

}  // namespace

// Accepts a null array and null texts within it, as a reading that stopped early leaves them.
void CSimpleElementFilter::freeTexts(char** texts, uint32_t count) {
  if (!texts) return;
  for (uint32_t i = 0; i < count; ++i) std::free(texts[i]);
  std::free(texts);
}

void CSimpleElementFilter::freePairs(ELEMENT_ATTRIBUTE_PAIR* pairs, uint32_t count) {
  if (!pairs) return;
  for (uint32_t i = 0; i < count; ++i) {
    std::free(pairs[i].element);
    std::free(pairs[i].attribute);
  }
  std::free(pairs);
}

// Frees the contents but not the list structure, which is part of a larger record. The reset
// leaves an empty list that may be freed again.
void CSimpleElementFilter::freeList(VALUE_LIST* list) {
  freeTexts(list->values, list->count);
  list->values = nullptr;
  list->count = 0;
}

// Works in two passes: first collect the matching elements, which gives the array size, then copy
// each text and attribute value. After a failure in the second pass the array stays with the
// caller, who must call freePairs. If nothing matches, the caller's pointer and count are
// untouched, so both should start as null and 0.
int CSimpleElementFilter::get_element_attribute_1pair(const char* element, const char* attribute,
                                                      ELEMENT_ATTRIBUTE_PAIR** pairs, uint32_t* count, bool strict) {
  xmlelem_list matched;
  for (const _tagXmlElemKeyValue* e : CVeruduMng::GetXmlElemKeyValueList(getResponse(0), element))
    if (e->attributeCount == 1 && e->attributes && SameText(e->attributes[0].name, attribute)) matched.push_back(e);
  COMLOG('i', 0, "element %s : attribute %s pair num = %u", element, attribute, static_cast<unsigned>(matched.size()));
  if (matched.empty()) return pipico::RIZA_NOT_FOUND;
  *pairs = static_cast<ELEMENT_ATTRIBUTE_PAIR*>(std::calloc(matched.size(), sizeof(ELEMENT_ATTRIBUTE_PAIR)));
  if (!*pairs) return pipico::RIZA_NO_MEMORY;
  *count = static_cast<uint32_t>(matched.size());
  // Remembers an empty side without stopping. RIZA_EMPTY_VALUE therefore still comes with the full
  // array.
  bool empty = false;
  for (uint32_t i = 0; i < matched.size(); ++i) {
    const char* text = matched[i]->text ? matched[i]->text : "";
    const char* value = matched[i]->attributes[0].text ? matched[i]->attributes[0].text : "";
    ELEMENT_ATTRIBUTE_PAIR& pair = (*pairs)[i];
    int code = CVeruduMng::AllocAndCopyMemory(text, &pair.element);
    if (code == pipico::PIPICO_OK) code = CVeruduMng::AllocAndCopyMemory(value, &pair.attribute);
    COMLOG(code == pipico::PIPICO_OK ? 'i' : 'e', code, "(%u)%s = %s", i, element, pair.element ? pair.element : "");
    if (code == pipico::PIPICO_NO_MEMORY) return pipico::RIZA_NO_MEMORY;
    if (code != pipico::PIPICO_OK) {
      // Strict readers give up here. Others keep the slot, possibly with null pointers, so users
      // of the array must check for null.
      if (strict) return pipico::errorCodeConvertPipico2Riza(code, nullptr);
      continue;
    }
    if (!*text || !*value) empty = true;
  }
  return empty ? pipico::RIZA_EMPTY_VALUE : pipico::RIZA_OK;
}

// Splits the text and copies the pieces: "A4,B5" gives two values. With ",B5" the list also has
// two values, but the empty first one makes the result RIZA_EMPTY_VALUE. On failure the values
// copied so far stay in the list for freeList.
int CSimpleElementFilter::get_separated_value(const char* element, char separator, VALUE_LIST* list) {
  const char* text = getValueOf(element);
  if (!text) {
    COMLOG('i', 0, "%s = not found", element);
    return pipico::RIZA_NOT_FOUND;
  }
  COMLOG('i', 0, "%s = %s", element, text);
  std::vector<std::string> pieces;
  admbase::split(text, separator, &pieces);
  // Ensures at least one piece, so that calloc is not asked for zero entries and front() below is
  // valid.
  if (pieces.empty()) pieces.emplace_back();
  list->values = static_cast<char**>(std::calloc(pieces.size(), sizeof(char*)));
  if (!list->values) return pipico::RIZA_NO_MEMORY;
  list->count = static_cast<uint32_t>(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    int code = CVeruduMng::AllocAndCopyMemory(pieces[i].c_str(), &list->values[i]);
    if (code != pipico::PIPICO_OK) return pipico::errorCodeConvertPipico2Riza(code, nullptr);
  }
  return pieces.front().empty() ? pipico::RIZA_EMPTY_VALUE : pipico::RIZA_OK;
}

// Looks one level down and keeps document order. The result points into the element's own child
// array, so it is usable only as long as the parsed answer exists. A null element gives an empty
// result.
xmlelem_list CSimpleElementFilter::children(const _tagXmlElemKeyValue* element, const char* name) {
  xmlelem_list out;
  for (uint32_t i = 0; element && element->children && i < element->childCount; ++i)
    if (SameText(element->children[i].name, name)) out.push_back(&element->children[i]);
  return out;
}

// Separates three cases: the list is absent, the look-up failed in another way, or the list has no
// entry of the wanted name. On RIZA_OK there is at least one entry, and callers rely on that when
// they allocate.
int CSimpleElementFilter::findEntries(const char* listName, const char* childName, bool blankIsError, bool logUnknown,
                                      xmlelem_list* entries) {
  const _tagXmlElemKeyValue* list = nullptr;
  int found = findFirstNode(&list, listName);
  if (found == FILTER_NOT_FOUND) {
    COMLOG('i', 0, "%s = %s", listName, "not found");
    return pipico::RIZA_NOT_FOUND;
  }
  if (found != FILTER_FOUND || !list) {
    if (logUnknown) COMLOG('e', 0, "%s = %s", listName, "unknown err");
    return pipico::RIZA_FAILURE;
  }
  if (!list->children || list->childCount == 0) {
    // The flag changes the log level only; a blank list gives RIZA_NOT_FOUND either way.
    COMLOG(blankIsError ? 'e' : 'i', 0, "%s is blank", listName);
    return pipico::RIZA_NOT_FOUND;
  }
  *entries = children(list, childName);
  if (entries->empty()) {
    COMLOG('e', 0, "%s = %s", childName, "not found");
    return pipico::RIZA_NOT_FOUND;
  }
  return pipico::RIZA_OK;
}

// A missing text is no error: the target keeps its value, which is null in a zeroed entry. Missing
// and empty texts therefore look the same to users of the record.
int CSimpleElementFilter::readText(const char* name, const _tagXmlElemKeyValue* item, char** copy, bool attribute) {
  int code = CVeruduMng::allocAndSetNodeValue(name, item, copy, attribute, false);
  if (code == pipico::PIPICO_OK || code == pipico::PIPICO_NOT_FOUND) return pipico::RIZA_OK;
  if (code == pipico::PIPICO_EMPTY) {
    // An empty value leaves the text null.
    std::free(*copy);
    *copy = nullptr;
    return pipico::RIZA_OK;
  }
  return pipico::errorCodeConvertPipico2Riza(code, nullptr);
}
