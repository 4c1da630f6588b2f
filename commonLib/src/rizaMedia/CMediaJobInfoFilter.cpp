/*
 * Reads the jobID attribute of the first zeph:jobinfo element; a missing element and a missing
 * attribute give the same code and leave the output unchanged.
 */
#include "CMediaJobInfoFilter.h"

#include "MediaResultCodes.h"
#include "comlog.h"

using namespace media;

int CMediaJobInfoFilter::get(std::string& jobId) {
  const _tagXmlElemKeyValue* element = nullptr;
  if (findFirstNode(&element, "zeph:jobinfo") != FILTER_FOUND || !element) return kUnreadable;
  const char* id = findFirstAttr(element, "jobID");
  if (!id) return kUnreadable;
  jobId = id;
  COMLOG('d', 0, "%s = %s", "jobID", id);
  return kDone;
}
