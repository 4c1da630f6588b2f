/*
 * Turns the printer's parsed answer into numeric codes and C records. Readers look nodes up by
 * name, and the words found go through small tables that keep a separate code for a word they do
 * not hold. The job reader first requires an accepted answer, then looks for the job's progress,
 * and turns to its completion entry only when there is no progress. The capability reader builds a
 * heap array that the caller later hands back for release. The plain functions at the end
 * translate type names, type numbers and response codes.
 */
#include "MaintenanceFilters.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "CPipicoKeyValueParser.h"
#include "CVeruduMng.h"
#include "admbase.h"
#include "comlog.h"
#include "pipico.h"

namespace {

struct Named {
  const char* name;
  unsigned code;
};

// Case is ignored and the first match wins. A null text yields otherwise, just as an unknown word
// does, so callers pass a value that no row of their table uses: 0 for refusals, PM_STATE_ILLEGAL
// for states, 99 for callback values.
unsigned Lookup(const char* text, const Named* table, size_t size, unsigned otherwise) {
  if (!text) return otherwise;
  for (size_t i = 0; i < size; ++i)
    if (strcasecmp(text, table[i].name) == 0) return table[i].code;
  return otherwise;
}

// Codes start at 10, which leaves 0 free as the not-found mark in getZEPHresponce.
constexpr Named kRefusals[] = {
    {"DeviceUseOtherJob", 10}, {"ParameterError", 11}, {"NotSupportService", 12}, {"NotSupportOperation", 13},
    {"AlreadyStart", 14},      {"NotStart", 15},       {"IllegalJobID", 16},      {"IllegalOperation", 17},
    {"DataSizeOver", 18},      {"Initializing", 19},   {"Suspended", 20}};
constexpr Named kProgress[] = {
    {"processing", PM_STATE_PROCESSING}, {"stopped", PM_STATE_STOPPED}, {"canceling", PM_STATE_CANCELING},
    {"busying", PM_STATE_BUSYING}};
constexpr Named kCompletion[] = {
    {"success", PM_STATE_SUCCESS}, {"error", PM_STATE_ERROR}, {"cancelled", PM_STATE_CANCELLED}};
// The words of kProgress and kCompletion together, with the numbers convert returns. They equal
// the statuses pmGetJobExecStatus reports, so change both together.
constexpr Named kCallbackValues[] = {{"processing", 10}, {"canceling", 11}, {"stopped", 12}, {"busying", 13},
                                     {"success", 0},     {"error", 1},      {"cancelled", 2}};

// Looks at direct children only and compares with case. A null element simply gives null.
const _tagXmlElemKeyValue* Child(const _tagXmlElemKeyValue* element, const char* name) {
  for (uint32_t i = 0; element && element->children && i < element->childCount; ++i)
    if (element->children[i].name && std::strcmp(element->children[i].name, name) == 0) return &element->children[i];
  return nullptr;
}

// Tells an absent attribute, null, from one without text, an empty string.
const char* Attribute(const _tagXmlElemKeyValue* element, const char* name) {
  for (uint32_t i = 0; element && element->attributes && i < element->attributeCount; ++i)
    if (element->attributes[i].name && std::strcmp(element->attributes[i].name, name) == 0)
      return element->attributes[i].text ? element->attributes[i].text : "";
  return nullptr;
}

}  // namespace


int CMaintenanceBaseFilter::get(unsigned* response) { return getZEPHresponce(response); }

// A refusal is still a readable answer: ZEPH_RESULT_NG with a known detail returns 0 and its code,
// so "Suspended" gives 20. An unknown or absent detail, or any other result, returns 1 and leaves
// PM_RESPONSE_UNREADABLE. response must not be null, since each path writes it.
int CMaintenanceBaseFilter::getZEPHresponce(unsigned* response) {
  int result = getResult();
  if (result == ZEPH_RESULT_OK) {
    *response = PM_RESPONSE_ACCEPTED;
    return 0;
  }
  *response = PM_RESPONSE_UNREADABLE;
  if (result != ZEPH_RESULT_NG) return 1;
  const char* detail = getValueOf("zeph:response_detail");
  unsigned code = Lookup(detail, kRefusals, std::size(kRefusals), 0);
  if (code == 0) {
    COMLOG('e', 0, "Illegal responce. [%s]", detail ? detail : "");
    return 1;
  }
  *response = code;
  return 0;
}

// *text is cleared before the search, so a failure never leaves an old pointer behind. A progress
// node without text counts as found and gives an empty string.
int CMaintenanceProgressFilter::get(const char** text) {
  if (!text) return 1;
  *text = nullptr;
  const _tagXmlElemKeyValue* info = nullptr;
  // No job ID is given here, unlike in getZEPHprogress: the first zeph:jobinfo is taken.
  if (findFirstNode(&info, "zeph:jobinfo") != FILTER_FOUND) return 1;
  const _tagXmlElemKeyValue* progress = Child(info, "zeph:jobprogress");
  if (!progress) return 1;
  *text = progress->text ? progress->text : "";
  return 0;
}

uint32_t CMaintenanceProgressFilter::convert(const char* text) {
  return Lookup(text, kCallbackValues, std::size(kCallbackValues), 99);
}

// PM_STATE_NONE means there is no progress entry and lets get go on to the completion. An entry
// with a missing or unknown text gives PM_STATE_ILLEGAL instead, and get stops there.
unsigned CMaintenanceProgAndCompFilter::getZEPHprogress(const char* jobId) {
  const _tagXmlElemKeyValue* info = nullptr;
  if (findFirstNode(&info, "zeph:jobinfo", "jobID", jobId) != FILTER_FOUND) return PM_STATE_NONE;
  const _tagXmlElemKeyValue* progress = Child(info, "zeph:jobprogress");
  if (!progress) return PM_STATE_NONE;
  unsigned state = Lookup(progress->text, kProgress, std::size(kProgress), PM_STATE_ILLEGAL);
  if (state == PM_STATE_ILLEGAL) COMLOG('e', 0, "Illegal value. [%s]", progress->text ? progress->text : "");
  return state;
}

// For get, PM_STATE_NONE from here is final: the job is in neither list.
unsigned CMaintenanceProgAndCompFilter::getZEPHcompletion(const char* jobId) {
  const _tagXmlElemKeyValue* info = nullptr;
  if (findFirstNode(&info, "zeph:jobcompletion_info", "jobID", jobId) != FILTER_FOUND) return PM_STATE_NONE;
  const _tagXmlElemKeyValue* status = Child(info, "zeph:jobcompletion_status");
  if (!status) return PM_STATE_NONE;
  unsigned state = Lookup(status->text, kCompletion, std::size(kCompletion), PM_STATE_ILLEGAL);
  if (state == PM_STATE_ILLEGAL) COMLOG('e', 0, "Illegal value. [%s]", status->text ? status->text : "");
  return state;
}

// Returns 0 for a refused or unreadable answer too, so callers must check *response before they
// use *state.
int CMaintenanceProgAndCompFilter::get(const char* jobId, unsigned* response, unsigned* state) {
  if (!response || !state || !jobId) return pipico::RIZA_INVALID_ARGUMENT;
  if (getZEPHresponce(response) != 0 || *response != PM_RESPONSE_ACCEPTED) {
    *state = PM_STATE_REFUSED;
    return 0;
  }
  *state = getZEPHprogress(jobId);
  if (*state != PM_STATE_NONE) return 0;
  if (getZEPHresponce(response) != 0 || *response != PM_RESPONSE_ACCEPTED) {
    *state = PM_STATE_REFUSED;
    return 0;
  }
  *state = getZEPHcompletion(jobId);
  return 0;
}

// count must be the one getTestPrintCap gave. Zeroed records need no special care because free
// accepts null.
void FreeTestPrintCaps(tag_TESTPRINT_CAP_t* list, unsigned long count) {
  if (!list) return;
  for (unsigned long i = 0; i < count; ++i) {
    std::free(list[i].paperType);
    std::free(list[i].customPaperType);
    std::free(list[i].inputBin);
    std::free(list[i].paperSize);
  }
  std::free(list);
}

// *list and *count are written only on success; pmGetCapabilityInfo relies on that when it frees
// its record.
int CMaintenanceCapabilityFilter::getTestPrintCap(tag_TESTPRINT_CAP_t** list, unsigned long* count) {
  const _tagXmlElemKeyValue* caps = nullptr;
  if (findFirstNode(&caps, "zeph:TestPrint") != FILTER_FOUND || !caps) {
    COMLOG('e', 0, "findFirstNode() not found. [%s]", "zeph:TestPrint");
    return pipico::RIZA_NOT_FOUND;
  }
  const uint32_t n = caps->children ? caps->childCount : 0;
  // calloc of 0 elements may return null, which would look like a memory shortage, so an empty
  // list still gets one record. The zeroing lets FreeTestPrintCaps run over records not yet
  // filled.
  auto* records = static_cast<tag_TESTPRINT_CAP_t*>(std::calloc(n ? n : 1, sizeof(tag_TESTPRINT_CAP_t)));
  if (!records) {
    COMLOG('e', 7, "new TESTPRINT_CAP failed.");
    return pipico::RIZA_NO_MEMORY;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const _tagXmlElemKeyValue& child = caps->children[i];
    // Records are indexed by child, so a child of another name leaves a zeroed record in its place
    // and still counts.
    if (!child.name || std::strcmp(child.name, "zeph:type") != 0) continue;
    tag_TESTPRINT_CAP_t& record = records[i];
    record.type = GetTestPrintTypeNo(Attribute(&child, "value"));
    // The packed record's pointers are not aligned: the texts are taken in locals first.
    const char* names[] = {"zeph:papertype", "zeph:custom_papertype", "zeph:inputbin", "zeph:papersize"};
    char* copies[4] = {};
    uint32_t paperNum = 0, id = 0;
    for (uint32_t k = 0; child.children && k < child.childCount; ++k) {
      const _tagXmlElemKeyValue& field = child.children[k];
      if (!field.name) continue;
      // The first occurrence of a text wins; skipping a filled slot keeps a repeated element from
      // leaking the earlier copy.
      for (size_t t = 0; t < 4; ++t)
        if (std::strcmp(field.name, names[t]) == 0 && !copies[t] &&
            CVeruduMng::AllocAndCopyMemory(field.text ? field.text : "", &copies[t]) != pipico::PIPICO_OK) {
          COMLOG('e', 7, "ppDest is NULL.");
          // These copies are not in the record yet, so FreeTestPrintCaps alone would miss them.
          for (char* copy : copies) std::free(copy);
          FreeTestPrintCaps(records, n);
          return pipico::RIZA_NO_MEMORY;
        }
      uint32_t* number = std::strcmp(field.name, "zeph:papernum") == 0 ? &paperNum
                         : std::strcmp(field.name, "zeph:id") == 0     ? &id
                                                                       : nullptr;
      // A repeated number overwrites the earlier one, and an unreadable one becomes 0 without
      // ending the whole read.
      if (number && !admbase::string10_to_uint32(field.text ? field.text : "", number)) {
        COMLOG('e', 0, "failed to string10_to_uint32. (%s)", field.text ? field.text : "");
        *number = 0;
      }
    }
    // The record owns the copies from here on; a text that did not occur stays null.
    record.paperType = copies[0];
    record.customPaperType = copies[1];
    record.inputBin = copies[2];
    record.paperSize = copies[3];
    record.paperNum = paperNum;
    record.id = id;
  }
  *list = records;
  *count = n;
  return 0;
}

int CMaintenanceCapabilityFilter::getMismatchMode(std::string* text) {
  if (!text) {
    COMLOG('e', 1, "CMaintenanceCapabilityFilter::getMismatchMode received NULL.");
    return pipico::RIZA_FAILURE;
  }
  const char* value = getValueOf("zeph:mismatch_mode");
  if (!value) return pipico::RIZA_NOT_FOUND;
  *text = value;
  return 0;
}

// *type is 0 with a return of 0 when the node is absent, the transport has no entry or its text is
// a different one.
int CMaintenanceCapabilityFilter::getEndjobResponseType(int portType, unsigned* type) {
  if (!type) {
    COMLOG('e', 1, "CMaintenanceCapabilityFilter::getEndjobResponseType received NULL.");
    return pipico::RIZA_FAILURE;
  }
  *type = 0;
  const _tagXmlElemKeyValue* response = nullptr;
  if (findFirstNode(&response, "vcn:EndJobResponse") != FILTER_FOUND || !response) return 0;
  // Only the low 16 bits count: 0x10003 gives 3 and so "usb", while 4 gives "network0".
  const int connection = portType & 0xFFFF;
  const char* transport = connection == 3 || connection == 5 ? "usb" : "network0";
  for (uint32_t i = 0; response->children && i < response->childCount; ++i) {
    const _tagXmlElemKeyValue& child = response->children[i];
    const char* value = Attribute(&child, "transport");
    if (!child.name || std::strcmp(child.name, "zeph:type") != 0 || !value || std::strcmp(value, transport) != 0)
      continue;
    if (child.text && strcasecmp(child.text, "after_completion") == 0) *type = 1;
    break;
  }
  return 0;
}

// An unknown number gives an empty string, not null; pmTestPrint tests its first character.
const char* GetTestPrintTypeStr(uint32_t number) {
  for (const tagTestprintType& row : TestprintTypes)
    if (row.number == number) return row.name;
  COMLOG('e', 0, "Illegal typeNo. [%d]", static_cast<int>(number));
  return "";
}

// 0 is no number in TestprintTypes, so it can mean no match. The comparison heeds case, unlike
// Lookup.
uint32_t GetTestPrintTypeNo(const char* name) {
  if (!name) return 0;
  for (const tagTestprintType& row : TestprintTypes)
    if (std::strcmp(row.name, name) == 0) return row.number;
  COMLOG('e', 0, "Illegal typeStr. [%s]", name);
  return 0;
}

// pmCancelJob reads the printer's answer for these codes, even though 15 to 23 are not a success
// of the call itself.
bool IsPrinterAccessSuccess(unsigned code) { return code == 0 || (code >= 15 && code <= 23); }

// Narrows the codes to those the exports hand out: 16 passes unchanged, 2 becomes 100, 3 becomes
// 1, and 18 is logged and becomes 1.
unsigned GetPrinterRet(unsigned response) {
  switch (response) {
    case 0: case 10: case 11: case 16: case 19: case 20:
      return response;
    case PM_RESPONSE_UNREADABLE:
      return PM_RESPONSE_NONE;
    case PM_RESPONSE_NO_RESULT:
      return PM_RESPONSE_REFUSED;
    default:
      COMLOG('e', 0, "Illegal printerResponse [%d]", static_cast<int>(response));
      return PM_RESPONSE_REFUSED;
  }
}
