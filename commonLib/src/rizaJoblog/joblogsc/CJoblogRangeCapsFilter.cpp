/*
 * Finds the job-log element and hands out its text without parsing it. The pointer leads into the
 * answer itself, so the text must be used or copied before the answer is released.
 */
#include "CJoblogRangeCapsFilter.h"

#include "JoblogReaderCodes.h"
#include "comlog.h"
#include "pipico.h"

const char* CJoblogRangeCapsFilter::getDataName() const { return "zeph:joblog_record_max_number"; }

int CJoblogRangeCapsFilter::get(const char** text) {
  if (!text) return pipico::RIZA_FAILURE;
  const _tagXmlElemKeyValue* element = nullptr;
  int found = findFirstNode(&element, nullptr, kJoblogFormatAttr, kJoblogFormat);
  if (found == FILTER_NOT_FOUND) return pipico::RIZA_NOT_FOUND;
  if (found != FILTER_FOUND || !element) return pipico::RIZA_FAILURE;
  if (!element->text) {
    COMLOG('e', 1, "no joblog-range-max data returned.");
    return pipico::RIZA_FAILURE;
  }
  *text = element->text;
  return pipico::RIZA_OK;
}
