/*
 * Searches the job entries of the answer for one description and hands out the status text beside
 * it.
 */
#include "CMediaJobCompletionFilter.h"

#include <strings.h>

#include "MediaResultCodes.h"
#include "comlog.h"

using namespace media;

int CMediaJobCompletionFilter::get(const char* jobDescription, std::string* status) {
  if (!jobDescription || !status) return kParameterError;
  xmlelem_list jobs;
  int found = getNodeSet("zeph:jobcompletion_info", &jobs);
  // No response at all is a failure, unlike an answer without job entries, which counts as
  // missing.
  if (found == FILTER_NO_RESPONSE) return kFailure;
  if (found != FILTER_FOUND) {
    COMLOG('d', 0, "%s = %s", "zeph:jobcompletion_info", "not found");
    return kMissing;
  }
  for (const _tagXmlElemKeyValue* job : jobs) {
    const char* description = ElementText(job, "zeph:job_description");
    if (!description || strcasecmp(description, jobDescription) != 0) continue;
    COMLOG('d', 0, "%s = %s", "zeph:job_description", description);
    const char* text = ElementText(job, "zeph:jobcompletion_status");
    // The first match decides: without a status text it ends the search, and later entries with
    // the same description are not examined.
    if (!text) return kEmpty;
    *status = text;
    COMLOG('d', 0, "%s = %s", "zeph:jobcompletion_status", text);
    return kDone;
  }
  COMLOG('d', 0, "%s = %s", "zeph:jobcompletion_status", "not found");
  return kMissing;
}
