/*
 * Reads the comma-separated format lists out of the first response and hands them to the caller as
 * one C array. A first pass counts the elements to size the array, and a second lets Fill copy a
 * top element's name and split its list. Once the arguments are accepted, the outputs stay null
 * and 0 until everything has succeeded.
 */
#include "CMediaOperationFormatFilter.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CPipicoKeyValueParser.h"
#include "MediaResultCodes.h"
#include "comlog.h"

using namespace media;

namespace {

constexpr const char* kFormat = "zeph:support_data_format";

// Splits at every comma; empty items count.
bool Fill(_tagOPERATION_FORMAT_CAP* entry, const char* name, const char* text) {
  entry->elementName = strdup(name ? name : "");
  if (!entry->elementName) return false;
  // Starting with one empty item makes "A,,B" give "A", "" and "B", and a null or empty text give
  // a single empty item.
  std::vector<std::string> items(1);
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == ',')
      items.emplace_back();
    else
      items.back() += *c;
  }
  entry->formats = static_cast<char**>(std::calloc(items.size(), sizeof(char*)));
  if (!entry->formats) return false;
  for (const std::string& item : items) {
    char* copy = strdup(item.c_str());
    if (!copy) return false;
    // Counted only once the copy exists, so after a failed strdup formatCount covers exactly the
    // strings made.
    entry->formats[entry->formatCount++] = copy;
  }
  return true;
}

}  // namespace

int CMediaOperationFormatFilter::get(_tagOPERATION_FORMAT_CAP** out, unsigned int* count) {
  if (!out || !count) return kFailure;
  *out = nullptr;
  *count = 0;
  const _tagCmdSpec* response = getResponseCount() ? getResponse(0) : nullptr;
  size_t total = 0;
  for (uint32_t i = 0; response && response->params && i < response->paramCount; ++i)
    total += CPipicoKeyValueParser::GetElementCount(&response->params[i], kFormat);
  if (total == 0) {
    COMLOG('d', 0, "%s not found", kFormat);
    return kMissing;
  }
  // Zeroed, so that the release after a failure, which passes the full count, meets null pointers
  // in the entries not yet filled.
  auto* array = static_cast<_tagOPERATION_FORMAT_CAP*>(std::calloc(total, sizeof(_tagOPERATION_FORMAT_CAP)));
  if (!array) return kNoMemory;
  size_t filled = 0;
  for (uint32_t i = 0; filled < total && i < response->paramCount; ++i) {
    const _tagXmlElemKeyValue* top = &response->params[i];
    xmlelem_list formats = CPipicoKeyValueParser::GetElement(top, kFormat);
    if (formats.empty()) continue;
    if (!Fill(&array[filled++], top->name, formats.front()->text)) {
      COMLOG('e', kNoMemory, "fail memory allocation");
      ReleaseAvailableOperationFormat(array, static_cast<unsigned int>(total));
      return kNoMemory;
    }
  }
  *out = array;
  *count = static_cast<unsigned int>(total);
  return kDone;
}
