/*
 * Copies the media, ink and total-sheet values of a parsed answer into the caller's counter
 * record. The two list readers collect the zeph:item elements of their list, allocate a zeroed
 * array of that size and fill it through Text and Number, while the total is one plain value. A
 * bad item ends the reading at once and leaves the partly filled array in the record, so the
 * record must still be released after a failure.
 */
#include "CResponseCounterGetStatusFilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CPipicoKeyValueParser.h"
#include "CVeruduMng.h"
#include "admbase.h"
#include "comlog.h"
#include "pipico.h"

namespace {

uint32_t ItemNumber(const _tagXmlElemKeyValue* item) {
  // A missing or unreadable number sorts as 0; reading the item then reports a bad one.
  for (uint32_t i = 0; item->attributes && i < item->attributeCount; ++i)
    if (item->attributes[i].name && std::strcmp(item->attributes[i].name, "number") == 0) {
      uint32_t value = 0;
      return admbase::string10_to_uint32(item->attributes[i].text ? item->attributes[i].text : "", &value) ? value : 0;
    }
  return 0;
}

// The "zeph:item" children of the first list element: 0, or 10 (absent, blank, no items).
int Items(CResponseFilter* filter, const char* listName, char blankLevel, xmlelem_list* items) {
  const _tagXmlElemKeyValue* list = nullptr;
  if (filter->findFirstNode(&list, listName) != FILTER_FOUND || !list) {
    COMLOG('i', 0, "%s = %s", listName, "not found");
    return pipico::RIZA_NOT_FOUND;
  }
  if (!list->children || list->childCount == 0) {
    // The caller picks the log level: an empty media list is logged at 'i' and an empty ink list
    // at 'e', with the same result code.
    COMLOG(blankLevel, 0, "%s is blank", listName);
    return pipico::RIZA_NOT_FOUND;
  }
  for (uint32_t i = 0; i < list->childCount; ++i)
    if (list->children[i].name && std::strcmp(list->children[i].name, "zeph:item") == 0)
      items->push_back(&list->children[i]);
  if (items->empty()) {
    COMLOG('e', 0, "%s = %s", "zeph:item", "not found");
    return pipico::RIZA_NOT_FOUND;
  }
  return pipico::RIZA_OK;
}

// A missing or empty element counts as success here. The callers preset their pointer to null and
// store whatever it holds afterwards.
int Text(const char* name, const _tagXmlElemKeyValue* item, char** copy) {
  int code = CVeruduMng::allocAndSetNodeValue(name, item, copy, false, false);
  if (code == pipico::PIPICO_OK || code == pipico::PIPICO_NOT_FOUND || code == pipico::PIPICO_EMPTY)
    return pipico::RIZA_OK;
  return pipico::errorCodeConvertPipico2Riza(code, nullptr);
}

// Stricter than Text: a missing value gives 10 and an empty one 11. *out is written only on
// success.
int Number(const char* name, const _tagXmlElemKeyValue* item, uint32_t* out, bool attribute) {
  long value = 0;
  int code = CVeruduMng::setNumericalNodeValue(name, item, &value, 1, attribute, false);
  if (code != pipico::PIPICO_OK) return pipico::errorCodeConvertPipico2Riza(code, nullptr);
  *out = static_cast<uint32_t>(value);
  return pipico::RIZA_OK;
}

}  // namespace

// The comparison is strict, as std::stable_sort requires: equal numbers compare false both ways.
bool sort_by_item_number(const _tagXmlElemKeyValue* a, const _tagXmlElemKeyValue* b) {
  return ItemNumber(a) < ItemNumber(b);
}

int CResponseCounterGetStatusFilter::get_medium_accumulated_info(_tagPCStatusInfo* info, unsigned divisor) {
  if (!info) return pipico::RIZA_INVALID_ARGUMENT;
  xmlelem_list items;
  int code = Items(this, "zeph:medium_accumulated_info", 'i', &items);
  if (code != pipico::RIZA_OK) return code;
  // The memory must be zeroed: when an item fails, the release still walks all mediumCount
  // entries, and those not yet filled have to hold null pointers.
  info->media = static_cast<tagPCMediumAccumulatedInfo*>(std::calloc(items.size(), sizeof(tagPCMediumAccumulatedInfo)));
  if (!info->media) return pipico::RIZA_NO_MEMORY;
  // Set only once the array exists, so that the count never promises entries without memory behind
  // them.
  info->mediumCount = static_cast<uint32_t>(items.size());
  // Items with equal numbers keep the order of the answer: 3, 1, 1 becomes 1, 1, 3 with the two
  // ones in their original order.
  std::stable_sort(items.begin(), items.end(), sort_by_item_number);
  for (size_t i = 0; i < items.size(); ++i) {
    // The packed record's pointers are not aligned: values go through locals.
    tagPCMediumAccumulatedInfo& m = info->media[i];
    char* paperType = nullptr;
    char* customPaperType = nullptr;
    uint32_t number = 0, area = 0;
    code = Text("zeph:papertype", items[i], &paperType);
    // Stored before the code is looked at, so that a copy belongs to the record and is freed with
    // it even when a later value of this item fails.
    m.paperType = paperType;
    if (code == pipico::RIZA_OK) code = Text("zeph:custom_papertype", items[i], &customPaperType);
    m.customPaperType = customPaperType;
    if (code == pipico::RIZA_OK) code = Number("number", items[i], &number, true);
    if (code == pipico::RIZA_OK) code = Number("zeph:area_square", items[i], &area, false);
    if (code != pipico::RIZA_OK) return code;
    m.number = number;
    // A divisor of 0 means no scaling. The division drops the remainder: 1234 with divisor 100 is
    // stored as 12.
    m.area = divisor ? area / divisor : area;
  }
  return pipico::RIZA_OK;
}

int CResponseCounterGetStatusFilter::get_ink_accumulated_info(_tagPCStatusInfo* info) {
  if (!info) return pipico::RIZA_INVALID_ARGUMENT;
  xmlelem_list items;
  int code = Items(this, "zeph:ink_accumulated_info", 'e', &items);
  if (code != pipico::RIZA_OK) return code;
  info->inks = static_cast<tagPCInkAccumulatedInfo*>(std::calloc(items.size(), sizeof(tagPCInkAccumulatedInfo)));
  if (!info->inks) return pipico::RIZA_NO_MEMORY;
  info->inkCount = static_cast<uint32_t>(items.size());
  // Unlike the media, the ink entries are not sorted and stay in the order of the answer.
  for (size_t i = 0; i < items.size(); ++i) {
    char* color = nullptr;
    uint32_t amount = 0;
    code = Text("zeph:color", items[i], &color);
    info->inks[i].color = color;
    if (code == pipico::RIZA_OK) code = Number("zeph:amount", items[i], &amount, false);
    if (code != pipico::RIZA_OK) return code;
    info->inks[i].amount = amount;
  }
  return pipico::RIZA_OK;
}

int CResponseCounterGetStatusFilter::get_total_sheets_a4(_tagPCStatusInfo* info) {
  if (!info) return pipico::RIZA_INVALID_ARGUMENT;
  // Cleared first, so that the total reads 0 after each of the failures below.
  info->totalSheetsA4 = 0;
  uint32_t total = 0;
  const char* text = getValueOf("zeph:total_sheets_a4");
  if (!text) {
    COMLOG('i', 0, "%s = %s", "zeph:total_sheets_a4", "not found");
    return pipico::RIZA_NOT_FOUND;
  }
  COMLOG('i', 0, "%s = %s", "zeph:total_sheets_a4", text);
  if (!*text) return pipico::RIZA_EMPTY_VALUE;
  if (!admbase::string10_to_uint32(text, &total)) return pipico::RIZA_NO_RESPONSE;
  info->totalSheetsA4 = total;
  return pipico::RIZA_OK;
}
