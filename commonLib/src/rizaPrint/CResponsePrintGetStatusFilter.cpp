/*
 * Copies the parts of a status answer into the status record, one method per part. List parts
 * follow one course: findEntries locates the entries, a zeroed array is allocated and its count
 * stored, and each entry is built in a local and copied into its slot. The two paper-type parts go
 * through the base class's pair reader instead. A failing method leaves what it has read so far in
 * the record, so the record must start zeroed and be released as a whole. The array methods
 * overwrite the record's pointers without freeing them, so they should run once per record.
 */
#include "CResponsePrintGetStatusFilter.h"

#include <cstdlib>
#include <cstring>

#include "CVeruduMng.h"
#include "comlog.h"
#include "pipico.h"

namespace {

// The records' pointers need not be 8-byte aligned: entries are filled in an aligned local and
// copied into place, arrays handed over as values.
template <typename T>
T* AllocEntries(const xmlelem_list& items) {
  // Zeroed memory matters: slots not yet filled have null pointers, which the release function can
  // pass to free. The list must not be empty, and findEntries ensures that by returning
  // RIZA_NOT_FOUND when it has no entries.
  return static_cast<T*>(std::calloc(items.size(), sizeof(T)));
}

template <typename T>
struct alignas(8) Aligned {
  // The braces zero the entry, so a text that is absent from the answer stays null.
  T entry{};
};

}  // namespace

// An absent element gives RIZA_NO_RESPONSE here, where the list parts give RIZA_NOT_FOUND. An
// element with empty text gives RIZA_EMPTY_VALUE and leaves the status pointer as it was.
int CResponsePrintGetStatusFilter::get_status(_tagPPStatusInfo* info) {
  const char* text = getValueOf("zeph:status");
  if (!text) {
    COMLOG('i', 0, "%s = %s", "zeph:status", "not found");
    return pipico::RIZA_NO_RESPONSE;
  }
  if (!*text) return pipico::RIZA_EMPTY_VALUE;
  // The text is copied because the record outlives the reader. Whatever makes the copy fail is
  // reported as a memory shortage.
  return CVeruduMng::AllocAndCopyMemory(text, &info->status) == pipico::PIPICO_OK ? pipico::RIZA_OK
                                                                                  : pipico::RIZA_NO_MEMORY;
}

// Reads the entries in document order and stops at the first that fails; entries after it stay
// zeroed.
int CResponsePrintGetStatusFilter::get_status_detail_list(_tagPPStatusInfo* info) {
  xmlelem_list items;
  int code = findEntries("zeph:status_detail_list", "zeph:item", true, true, &items);
  if (code != pipico::RIZA_OK) return code;
  info->details = AllocEntries<tagPPStatusDetail>(items);
  if (!info->details) return pipico::RIZA_NO_MEMORY;
  // The count is set before an entry is read, so after a failure in the middle the release
  // function still walks the whole array and finds the texts already copied.
  info->detailCount = static_cast<uint32_t>(items.size());
  for (uint32_t i = 0; i < items.size(); ++i) {
    const _tagXmlElemKeyValue* item = items[i];
    Aligned<tagPPStatusDetail> local;
    tagPPStatusDetail& entry = local.entry;
    code = readDetail(item, i, &entry);
    // Copied before the code is checked. Returning first would lose the texts and color list the
    // local entry already owns.
    std::memcpy(&info->details[i], &entry, sizeof entry);
    if (code != pipico::RIZA_OK) return code;
  }
  return pipico::RIZA_OK;
}

// Fills one entry: first the plain fields, then the optional colors. Everything allocated is hung
// into the entry at once, so the caller can keep a half-filled entry and have it freed with the
// record.
int CResponsePrintGetStatusFilter::readDetail(const _tagXmlElemKeyValue* item, uint32_t i, tagPPStatusDetail* out) {
  tagPPStatusDetail& entry = *out;
  int code = pipico::RIZA_OK;
  // The chain relies on RIZA_OK being 0: the first reader with another code ends it, and that code
  // is returned. The id is read from an attribute, the other fields from child elements.
  if ((code = readNumber("id", item, &entry.id, 1, true)) || (code = readNumber("zeph:severity", item, &entry.severity, 3)) ||
      (code = readText("zeph:summary", item, &entry.summary)) ||
      (code = readNumber("zeph:error_code", item, &entry.errorCode, 3)) ||
      (code = readNumber("zeph:suffix_code", item, &entry.suffixCode, 1)))
    return code;
  // Additional information is optional. If it or its colors are missing, the entry is still
  // complete, with a null color list and a count of 0. Of several such elements the first one
  // counts.
  xmlelem_list additional = children(item, "zeph:additional_info");
  COMLOG('i', 0, "(%u)%s num = %d", i, "zeph:additional_info", static_cast<int>(additional.size()));
  if (additional.empty()) return pipico::RIZA_OK;
  xmlelem_list colors = children(additional.front(), "zeph:color");
  COMLOG('i', 0, "(%u)%s num = %d", i, "zeph:color", static_cast<int>(colors.size()));
  if (colors.empty()) return pipico::RIZA_OK;
  entry.colors = static_cast<char**>(std::calloc(colors.size(), sizeof(char*)));
  if (!entry.colors) return pipico::RIZA_NO_MEMORY;
  // Set before the texts are copied, so a shortage halfway still lets freeTexts release the copied
  // ones; the remaining pointers are null from calloc.
  entry.colorCount = static_cast<uint32_t>(colors.size());
  for (uint32_t c = 0; c < colors.size(); ++c)
    if (CVeruduMng::AllocAndCopyMemory(colors[c]->text ? colors[c]->text : "", &entry.colors[c]) != pipico::PIPICO_OK)
      return pipico::RIZA_NO_MEMORY;
  return pipico::RIZA_OK;
}

// Same course as the detail list, with one entry for each ink element. An unexpected look-up
// failure is returned but not logged by findEntries.
int CResponsePrintGetStatusFilter::get_marker_info(_tagPPStatusInfo* info) {
  xmlelem_list inks;
  int code = findEntries("zeph:marker_info", "zeph:ink", true, false, &inks);
  if (code != pipico::RIZA_OK) return code;
  info->markers = AllocEntries<tagPPMarkerInfo>(inks);
  if (!info->markers) return pipico::RIZA_NO_MEMORY;
  info->markerCount = static_cast<uint32_t>(inks.size());
  for (uint32_t i = 0; i < inks.size(); ++i) {
    Aligned<tagPPMarkerInfo> local;
    tagPPMarkerInfo& entry = local.entry;
    if ((code = readText("zeph:model", inks[i], &entry.model)) || (code = readText("zeph:color", inks[i], &entry.color)) ||
        (code = readText("zeph:icon", inks[i], &entry.icon)) ||
        (code = readNumber("zeph:capacity", inks[i], &entry.capacity, 1)) ||
        (code = readNumber("zeph:level", inks[i], &entry.level, 0)) || (code = readText("vcn:tca", inks[i], &entry.tca)) ||
        (code = readNumber("zeph:order", inks[i], &entry.order, 1))) {
      // The failing entry is stored too, because it may already own texts such as the model or
      // color, which the record's release then frees.
      std::memcpy(&info->markers[i], &entry, sizeof entry);
      return code;
    }
    std::memcpy(&info->markers[i], &entry, sizeof entry);
  }
  return pipico::RIZA_OK;
}

// Each pair holds the paper type as element and the physical input bin as attribute. Reading is
// not strict: a copy failure other than memory shortage skips that pair and goes on.
int CResponsePrintGetStatusFilter::get_current_paper_type(_tagPPStatusInfo* info) {
  ELEMENT_ATTRIBUTE_PAIR* pairs = nullptr;
  uint32_t count = 0;
  int code = get_element_attribute_1pair("zeph:currentpapertype", "physicalinputbin", &pairs, &count, false);
  // Stored whatever the code says. A failed reading may have left allocated pairs, and the record
  // is what frees them.
  info->currentPaperTypes = pairs;
  info->currentPaperTypeCount = count;
  return code;
}

// One entry per input bin. The bin's name is an attribute of the item, while the detection,
// orientation and remaining amounts are child elements.
int CResponsePrintGetStatusFilter::get_inputbin_status(_tagPPStatusInfo* info) {
  xmlelem_list items;
  int code = findEntries("zeph:inputbin_status", "zeph:item", true, true, &items);
  if (code != pipico::RIZA_OK) return code;
  info->inputBinStatus = AllocEntries<tagPPInputBinStatus>(items);
  if (!info->inputBinStatus) return pipico::RIZA_NO_MEMORY;
  info->inputBinStatusCount = static_cast<uint32_t>(items.size());
  for (uint32_t i = 0; i < items.size(); ++i) {
    Aligned<tagPPInputBinStatus> local;
    tagPPInputBinStatus& entry = local.entry;
    if ((code = readText("physicalinputbin", items[i], &entry.physicalInputBin, true)) ||
        (code = readText("zeph:detection", items[i], &entry.detection)) ||
        (code = readText("zeph:detected_orientation", items[i], &entry.detectedOrientation)) ||
        (code = readNumber("zeph:linger_percent", items[i], &entry.lingerPercent, 0)) ||
        (code = readNumber("zeph:linger_length", items[i], &entry.lingerLength, 0))) {
      std::memcpy(&info->inputBinStatus[i], &entry, sizeof entry);
      return code;
    }
    std::memcpy(&info->inputBinStatus[i], &entry, sizeof entry);
  }
  return pipico::RIZA_OK;
}

// Works as get_current_paper_type does, but on the custom paper types. If no element matches, the
// record gets null and 0 along with RIZA_NOT_FOUND.
int CResponsePrintGetStatusFilter::get_current_custom_paper_type(_tagPPStatusInfo* info) {
  ELEMENT_ATTRIBUTE_PAIR* pairs = nullptr;
  uint32_t count = 0;
  int code = get_element_attribute_1pair("zeph:current_custom_papertype", "physicalinputbin", &pairs, &count, false);
  info->currentCustomPaperTypes = pairs;
  info->currentCustomPaperTypeCount = count;
  return code;
}
