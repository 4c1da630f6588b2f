/*
 * Turns the job-log format element of the capability answer into an array of field records. The
 * caller provides the array, and get insists that its size equals the number of zeph:item
 * children, which getItemCount counts in the same way. Each item goes through copyFieldAttributes,
 * and get then marks the fields whose names getMetaFieldTag collected.
 */
#include "CFieldSetFilter.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "JoblogReaderCodes.h"
#include "admbase.h"
#include "comlog.h"

namespace {

constexpr const char* kItem = "zeph:item";

// Copies a text that must fit with its terminator; false (logged) when it does not.
bool CopyBounded(char* dst, size_t size, const char* src) {
  if (admbase::widecharcpy(dst, size, src) == 0) return true;
  COMLOG('e', 0, "string copy failed(%s)", src);
  return false;
}

// The element's direct children of that name (any letter case), in order.
std::vector<const _tagXmlElemKeyValue*> Items(const _tagXmlElemKeyValue* element) {
  // The pointers lead into the answer's element tree and are valid only as long as the answer is
  // kept.
  std::vector<const _tagXmlElemKeyValue*> items;
  for (uint32_t i = 0; element->children && i < element->childCount; ++i) {
    const _tagXmlElemKeyValue& child = element->children[i];
    if (child.name && strcasecmp(child.name, kItem) == 0) items.push_back(&child);
  }
  return items;
}

}  // namespace

const char* CFieldSetFilter::getDataName() const { return "zeph:joblog_record_format"; }

// This is the number announced in the element's attribute, whereas getItemCount counts the items
// really present; the two can differ.
int32_t CFieldSetFilter::getCount() {
  const _tagXmlElemKeyValue* element = nullptr;
  if (findFirstNode(&element, nullptr, kJoblogFormatAttr, kJoblogFormat) != FILTER_FOUND || !element) return -1;
  const char* number = findFirstAttr(element, "number");
  int32_t count = -1;
  if (!number || !admbase::string10_to_int32(number, &count)) return -1;
  return count;
}

uint64_t CFieldSetFilter::getItemCount() {
  const _tagXmlElemKeyValue* element = nullptr;
  if (findFirstNode(&element, nullptr, kJoblogFormatAttr, kJoblogFormat) != FILTER_FOUND || !element) return 0;
  return Items(element).size();
}

bool CFieldSetFilter::getMetaFieldTag(std::set<std::string>* names) {
  const char* text = getValueOf("zeph:joblog_record_format_meta", kJoblogFormatAttr, kJoblogFormat);
  if (!text || !names) return false;
  std::vector<std::string> pieces;
  admbase::split(text, ',', &pieces);
  // Names already in the set stay, and duplicates merge: "a,b,a" adds two names.
  names->insert(pieces.begin(), pieces.end());
  return true;
}

// Name, order and type are required, unit and factor optional. Values are written as they are
// read, so a false result can leave the record partly filled.
bool CFieldSetFilter::copyFieldAttributes(tagJoblogField_t* field, const _tagXmlElemKeyValue* element) {
  if (!field || !element) return false;
  const char* name = findFirstAttr(element, "name");
  if (!name || !CopyBounded(field->name, sizeof field->name, name)) return false;
  const char* order = findFirstAttr(element, "order");
  if (!order || !admbase::string10_to_uint32(order, &field->order)) return false;
  const char* type = findFirstAttr(element, "type");
  if (!type || !CopyBounded(field->type, sizeof field->type, type)) return false;
  const char* unit = findFirstAttr(element, "unit");
  // A missing unit becomes an empty text, so that nothing the caller's array held before shows
  // through.
  if (!unit) field->unit[0] = '\0';
  else if (!CopyBounded(field->unit, sizeof field->unit, unit)) return false;
  const char* factor = findFirstAttr(element, "factor");
  // A missing factor stays 0, while one that is present but not a number fails the field.
  field->factor = 0;
  if (factor && !admbase::string10_to_uint32(factor, &field->factor)) {
    COMLOG('e', 8, "failed to convert factor string(%s) to integer.", factor);
    return false;
  }
  // An item does not tell whether it is a meta field; get sets this afterwards from the separate
  // name list.
  field->meta = 0;
  return true;
}

int CFieldSetFilter::get(tagJoblogField_t* fields, uint64_t count) {
  if (!fields || count == 0) return JOBLOG_READ_INVALID;
  if (getResponseCount() == 0) return JOBLOG_READ_NO_RESPONSE;
  std::set<std::string> meta;
  // The meta list is optional: without it the fields are still read, each with meta 0.
  if (!getMetaFieldTag(&meta)) COMLOG('i', 0, "failed to get meta-field names : ignoring");
  const _tagXmlElemKeyValue* element = nullptr;
  int found = findFirstNode(&element, nullptr, kJoblogFormatAttr, kJoblogFormat);
  if (found == FILTER_NOT_FOUND) return JOBLOG_READ_MALFORMED;
  if (found != FILTER_FOUND || !element) return JOBLOG_READ_INVALID;
  std::vector<const _tagXmlElemKeyValue*> items = Items(element);
  // More items than count would write past the caller's array, and fewer would leave entries
  // unfilled. With 11 items for a count of 12 nothing is written.
  if (items.size() != count) {
    COMLOG('e', 0, "field number does not match to expected number.");
    return JOBLOG_READ_MALFORMED;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (!copyFieldAttributes(&fields[i], items[i])) {
      COMLOG('e', 0, "copyFieldAttributes failed at index %d.", static_cast<int>(i));
      return JOBLOG_READ_MALFORMED;
    }
    // The lookup respects letter case, unlike the match on the item's element name.
    if (meta.count(fields[i].name)) fields[i].meta = 1;
  }
  return JOBLOG_READ_OK;
}
