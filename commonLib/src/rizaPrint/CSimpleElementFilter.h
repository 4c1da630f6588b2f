// Response reader with the two general readers of the print plug-in: element/attribute pairs and
// separated value lists. Also the helpers its derived readers share for entry lists.
#pragma once

#include <cstdint>

#include "CPipicoKeyValueParser.h"
#include "CResponseFilter.h"
#include "CVeruduMng.h"
#include "pipico.h"
#include "rizaPrint.h"

class CSimpleElementFilter : public CResponseFilter {
 public:
  // Elements of the first answer with exactly one attribute, named `attribute`: 0, 10 none, 11 an
  // empty text or value, 7 memory shortage; with strict any other copy failure ends the reading.
  virtual int get_element_attribute_1pair(const char* element, const char* attribute, ELEMENT_ATTRIBUTE_PAIR** pairs,
                                          uint32_t* count, bool strict);
  // The element's text split at the separator (empty pieces kept): 0, 10 absent, 11 first piece empty.
  virtual int get_separated_value(const char* element, char separator, VALUE_LIST* list);

  static void freePairs(ELEMENT_ATTRIBUTE_PAIR* pairs, uint32_t count);
  static void freeList(VALUE_LIST* list);
  static void freeTexts(char** texts, uint32_t count);

 protected:
  // Direct children of that name.
  static xmlelem_list children(const _tagXmlElemKeyValue* element, const char* name);
  // Finds the list element and its entries (childName): 0, 10 absent or without entries, 1 another
  // look-up failure (logged when logUnknown).
  int findEntries(const char* listName, const char* childName, bool blankIsError, bool logUnknown,
                  xmlelem_list* entries);
  // Optional text / number of an entry, converted to a library code.
  static int readText(const char* name, const _tagXmlElemKeyValue* item, char** copy, bool attribute = false);
  // type as CVeruduMng::setNumericalNodeValue.
  template <typename T>
  static int readNumber(const char* name, const _tagXmlElemKeyValue* item, T* out, int type, bool attribute = false);
};

template <typename T>
int CSimpleElementFilter::readNumber(const char* name, const _tagXmlElemKeyValue* item, T* out, int type,
                                     bool attribute) {
  long value = 0;
  int code = CVeruduMng::setNumericalNodeValue(name, item, &value, type, attribute, false);
  if (code != pipico::PIPICO_OK) return pipico::errorCodeConvertPipico2Riza(code, nullptr);
  *out = static_cast<T>(value);
  return pipico::RIZA_OK;
}
