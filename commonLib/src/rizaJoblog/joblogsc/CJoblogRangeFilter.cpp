/*
 * Finds the range element, copies its text and splits it at the first colon into two decimal
 * numbers. A missing element or unreadable text gives JOBLOG_READ_MALFORMED, and an empty text its
 * own code, JOBLOG_READ_RANGE_EMPTY.
 */
#include "CJoblogRangeFilter.h"

#include <cstring>
#include <string>

#include "JoblogReaderCodes.h"
#include "admbase.h"
#include "comlog.h"

const char* CJoblogRangeFilter::getDataName() const { return "zeph:joblog_range"; }

int CJoblogRangeFilter::get(uint32_t* first, uint32_t* last) {
  if (!first || !last) return JOBLOG_READ_INVALID;
  const _tagXmlElemKeyValue* element = nullptr;
  int found = findFirstNode(&element, nullptr, kJoblogFormatAttr, kJoblogFormat);
  if (found == FILTER_NOT_FOUND) return JOBLOG_READ_MALFORMED;
  if (found != FILTER_FOUND) return found;
  if (!element) return JOBLOG_READ_INVALID;
  if (!element->text) {
    COMLOG('e', 1, "no joblog-range data returned.");
    return JOBLOG_READ_INVALID;
  }
  COMLOG('d', 0, "joblog range = [%s]", element->text);
  std::string text;
  try {
    text = element->text;
  } catch (const std::bad_alloc&) {
    COMLOG('e', 7, "no memory(CJoblogRangeFilter::get)");
    return JOBLOG_READ_INVALID;
  }
  if (text.empty()) return JOBLOG_READ_RANGE_EMPTY;
  size_t colon = text.find(':');
  if (colon == std::string::npos) return JOBLOG_READ_MALFORMED;
  // Overwriting the colon makes two C strings of one buffer: "12:340" is read as "12" from the
  // start and "340" from index 3.
  text[colon] = '\0';
  if (!admbase::string10_to_uint32(text.c_str(), first)) return JOBLOG_READ_MALFORMED;
  if (!admbase::string10_to_uint32(text.c_str() + colon + 1, last)) return JOBLOG_READ_MALFORMED;
  return JOBLOG_READ_OK;
}
