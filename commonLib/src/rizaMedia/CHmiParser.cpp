// The basic HMI reader and the default-print-quality lookup.
#include "CHmiParser.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CHmiParam.h"
#include "CXmlpxdWrapper.h"
#include "HmiRelease.h"
#include "MediaResultCodes.h"
#include "admbase.h"
#include "comlog.h"

using namespace media;

namespace {

// The three list levels of the basic record: what each entry reads and what it holds.
struct QualityLevel;
// Tells ParseLevel how to read a print purpose: which child holds the keyword list, which children
// are the entries, which tables decode them and which parser takes each entry. Calling that parser
// through ParseNext nests the levels: color mode, borderless print, purpose, quality.
struct PurposeLevel {
  using Slot = printPurpose;
  using TypeTable = CPrintPurposeParam;
  using AvailableTable = CPrintQualityParam;
  static constexpr const char* kAvailable = "availableprintquality_rgb";
  static constexpr const char* kEntries = "printquality_rgb";
  // The one level where a missing or empty list is accepted; the purpose then has a type but no
  // qualities.
  static constexpr bool kEmptyAvailableAllowed = true;
  using Next = printQuality;
  static unsigned int ParseNext(const CHmiParser& p, const void* e, Next* s) { return p.ParsePrintQuality(e, s); }
  static void Release(Next*& a, uint32_t& n) { ReleasePrintQualities(a, n); }
  // From here on the array belongs to the slot.
  static void Store(Slot* s, uint16_t available, Next* a, uint32_t n) {
    s->availablePrintQualities = available;
    s->printQualities = a;
    s->printQualityCount = n;
  }
};
struct BorderlessLevel {
  using Slot = borderlessPrint;
  using TypeTable = CBorderlessPrintParam;
  using AvailableTable = CPrintPurposeParam;
  static constexpr const char* kAvailable = "availableprint_purpose";
  static constexpr const char* kEntries = "print_purpose";
  static constexpr bool kEmptyAvailableAllowed = false;
  using Next = printPurpose;
  static unsigned int ParseNext(const CHmiParser& p, const void* e, Next* s) { return p.ParsePrintPurpose(e, s); }
  static void Release(Next*& a, uint32_t& n) { ReleasePrintPurposes(a, n); }
  static void Store(Slot* s, uint16_t available, Next* a, uint32_t n) {
    s->availablePrintPurposes = available;
    s->printPurposes = a;
    s->printPurposeCount = n;
  }
};
// The outermost level: GetDataFromFile starts here for each printcolormode element, and the two
// levels above are reached through it.
struct ColorModeLevel {
  using Slot = printColorMode;
  using TypeTable = CPrintColorModeParam;
  using AvailableTable = CBorderlessPrintParam;
  static constexpr const char* kAvailable = "availableborderlessprint";
  static constexpr const char* kEntries = "borderlessprint";
  static constexpr bool kEmptyAvailableAllowed = false;
  using Next = borderlessPrint;
  static unsigned int ParseNext(const CHmiParser& p, const void* e, Next* s) { return p.ParseBorderlessPrint(e, s); }
  static void Release(Next*& a, uint32_t& n) { ReleaseBorderlessPrints(a, n); }
  static void Store(Slot* s, uint16_t available, Next* a, uint32_t n) {
    s->availableBorderlessPrints = available;
    s->borderlessPrints = a;
    s->borderlessPrintCount = n;
  }
};

// kNotFound is a soft result in the basic reader: it does not stop a loop over entries or discard
// what they stored.
bool DoneOrNotFound(unsigned int rc) { return rc == kDone || rc == kNotFound; }

}  // namespace

// Keeps only the low byte of the number, so 300 gives 44; *category stays as it was when the text
// is refused.
bool CHmiParser::ConvertMediumCategory(const char* text, unsigned char* category) {
  uint32_t value = 0;
  if (!text || !category || !admbase::string10_to_uint32(text, &value)) return false;
  *category = static_cast<unsigned char>(value & 0xFF);
  return true;
}

// Decodes the type and the keyword list, then parses the entries into a new array and writes the
// slot last. A failure therefore leaves the slot as it was, with nothing for the caller to free. A
// kNotFound before the entries also returns without a write, except at the level that allows an
// empty list.
template <typename Level>
unsigned int CHmiParser::ParseLevel(const void* element, typename Level::Slot* slot) const {
  if (!element || !slot || !m_xml) return kNullArgument;
  std::string type;
  unsigned int rc = GetAttributeValue(element, "type", type);
  if (rc != kDone) return rc;
  uint16_t typeFlags = 0;
  typename Level::TypeTable().ConvertStringToInt(type, typeFlags, nullptr);
  std::string available;
  rc = GetElementValueInElementByXPath(element, Level::kAvailable, available);
  // An absent list returns kNotFound and an empty one kDone, but both fill the slot the same way.
  if (Level::kEmptyAvailableAllowed && (rc == kNotFound || (rc == kDone && available.empty()))) {
    slot->type = typeFlags;
    Level::Store(slot, 0, nullptr, 0);
    return rc;
  }
  if (rc != kDone) return rc;
  uint16_t availableFlags = 0;
  typename Level::AvailableTable().ConvertStringToInt(available, availableFlags, nullptr);
  void** entries = nullptr;
  unsigned long count = 0;
  rc = GetNodesInElement(element, Level::kEntries, entries, count);
  if (rc != kDone) return rc;
  using Next = typename Level::Next;
  // Zeroed so that the release below can walk the full count even when the loop stopped early:
  // entries not reached hold null pointers and zero counts.
  Next* array = static_cast<Next*>(std::calloc(count, sizeof(Next)));
  if (!array) {
    ReleaseNodes(entries, count);
    return kFailure;
  }
  uint32_t stored = static_cast<uint32_t>(count);
  // The result is that of the last entry parsed: 4 followed by 0 gives 0. An entry that ended with
  // kNotFound may still be all zero, yet it is counted.
  for (unsigned long i = 0; i < count && DoneOrNotFound(rc); ++i) rc = Level::ParseNext(*this, entries[i], &array[i]);
  ReleaseNodes(entries, count);
  if (!DoneOrNotFound(rc)) {
    Level::Release(array, stored);
    return rc;
  }
  slot->type = typeFlags;
  Level::Store(slot, availableFlags, array, stored);
  return rc;
}

unsigned int CHmiParser::ParsePrintColorMode(const void* element, printColorMode* slot) const {
  return ParseLevel<ColorModeLevel>(element, slot);
}
unsigned int CHmiParser::ParseBorderlessPrint(const void* element, borderlessPrint* slot) const {
  return ParseLevel<BorderlessLevel>(element, slot);
}
unsigned int CHmiParser::ParsePrintPurpose(const void* element, printPurpose* slot) const {
  return ParseLevel<PurposeLevel>(element, slot);
}

// Only output_icc may be absent: then kNotFound is returned with the slot filled, while for a
// missing type, resolution list or default it is returned with the slot untouched. The caller
// cannot tell the two apart by the code alone.
unsigned int CHmiParser::ParsePrintQuality(const void* element, printQuality* slot) const {
  if (!element || !slot || !m_xml) return kNullArgument;
  std::string type, resolutions, defaultResolution, icc;
  unsigned int rc = GetAttributeValue(element, "type", type);
  if (rc == kDone) rc = GetElementValueInElementByXPath(element, "availableresolution", resolutions);
  if (rc == kDone) rc = GetAttributeValueInElementByXPath(element, "availableresolution/@default", defaultResolution);
  if (rc != kDone) return rc;
  rc = GetElementValueInElementByXPath(element, "output_icc", icc);
  if (!DoneOrNotFound(rc)) return rc;
  // Copied before the slot is written, as this is the last step that can fail. An absent element
  // still gives an allocated text, not null.
  char* copy = strdup(icc.c_str());
  if (!copy) return kFailure;
  slot->type = ToFlags(CPrintQualityParam(), type);
  CResolutionParam resolution;
  slot->availableResolutions = ToFlags(resolution, resolutions);
  slot->defaultResolution = ToFlags(resolution, defaultResolution);
  slot->outputIcc = copy;
  return rc;
}

// Fills the record in place, without a local copy, so after a failure it can hold strings and
// arrays that are still the caller's to release. Counts and pointers are set in an order that
// keeps such a partial record consistent.
unsigned int CHmiParser::GetDataFromFile(const char* path, hmiData* record) const {
  if (!path || !record || !m_xml) return kNullArgument;
  unsigned int rc = kDone;
  void* document = OpenDocument(path, &rc);
  if (!document) return kFailure;
  std::string text;
  void** modes = nullptr;
  unsigned long modeCount = 0;
  // Each step runs while the ones before gave 0; what was stored before a failure stays.
  rc = GetElementValueByXPath(document, "/medium/format_version", text);
  if (rc == kDone) {
    record->formatVersion = strdup(text.c_str());
    if (!record->formatVersion) rc = kFailure;
  }
  if (rc == kDone) rc = GetElementValueByXPath(document, "/medium/medium_category", text);
  if (rc == kDone && !ConvertMediumCategory(text.c_str(), &record->mediumCategory)) rc = kFailure;
  if (rc == kDone) rc = GetElementValueByXPath(document, "/medium/availableinputbinid", text);
  if (rc == kDone) {
    std::vector<std::string> ids;
    admbase::split(text, ',', &ids);
    char** array = static_cast<char**>(std::calloc(ids.size(), sizeof(char*)));
    if (!array) {
      rc = kFailure;
    } else {
      // Attached before it is filled, and the count grows after each good copy: if the third of
      // four strdup calls fails, the record holds two strings and a count of 2.
      record->inputBinIds = array;
      for (const std::string& id : ids) {
        array[record->inputBinCount] = strdup(id.c_str());
        if (!array[record->inputBinCount]) {
          rc = kFailure;
          break;
        }
        ++record->inputBinCount;
      }
    }
  }
  if (rc == kDone) rc = GetAttributeValueByXPath(document, "/medium/availableinputbinid/@default", text);
  if (rc == kDone) {
    record->defaultInputBinId = strdup(text.c_str());
    if (!record->defaultInputBinId) rc = kFailure;
  }
  if (rc == kDone) rc = GetElementValueByXPath(document, "/medium/availableprintcolormode", text);
  if (rc == kDone) record->availablePrintColorModes = ToFlags(CPrintColorModeParam(), text);
  if (rc == kDone) rc = GetNodes(document, "/medium/printcolormode", modes, modeCount);
  if (rc == kDone) {
    record->printColorModes = static_cast<printColorMode*>(std::calloc(modeCount, sizeof(printColorMode)));
    if (!record->printColorModes) {
      rc = kFailure;
    } else {
      // The full count is set before the parsing. With three modes and a failure in the second,
      // the first is filled and the other two are zero, which the zeroed array makes releasable.
      record->printColorModeCount = static_cast<uint32_t>(modeCount);
      for (unsigned long i = 0; i < modeCount && DoneOrNotFound(rc); ++i)
        rc = ParsePrintColorMode(modes[i], &record->printColorModes[i]);
    }
  }
  // Reached on each outcome; after an early failure modes is still null and the count 0. Nodes go
  // before their document.
  ReleaseNodes(modes, modeCount);
  m_xml->XdDeleteDoc(document);
  return rc;
}

// Finds the one child that holds the settings for a keyword, in two steps: the keyword must stand
// in the comma-separated list, then an entry of that type is looked up. A joined text such as
// "color,monochrome" matches no single list item and ends as kNotFound.
unsigned int CHmiParser::GetTargetElement(const void* element, const char* listName, const char* wanted,
                                          const char* entryName, void** target) const {
  if (!element || !listName || !wanted || !entryName || !target || !m_xml) return kNullArgument;
  std::string list;
  unsigned int rc = GetElementValueInElementByXPath(element, listName, list);
  if (rc != kDone) return rc;
  std::vector<std::string> items;
  admbase::split(list, ',', &items);
  bool listed = false;
  for (const std::string& item : items) listed = listed || strcasecmp(item.c_str(), wanted) == 0;
  if (!listed) {
    COMLOG('e', 0, "pType[%s] is not available.", wanted);
    return kNotFound;
  }
  // An entry typed "all" serves only when the lookup of the exact type did not give kDone. The
  // list test above ignores case, but this XPath comparison does not.
  for (const char* type : {wanted, "all"}) {
    // The wanted text comes from the keyword tables, never from the file.
    std::string path = std::string(entryName) + "[@type = \"" + type + "\"]";
    void** nodes = nullptr;
    unsigned long count = 0;
    if (GetNodesInElement(element, path.c_str(), nodes, count) != kDone) continue;
    // Two entries of one type are ambiguous and fail at once, without a try at "all".
    if (count == 1) {
      *target = nodes[0];
      delete[] nodes;  // the one handle is handed out
      return kDone;
    }
    ReleaseNodes(nodes, count);
    return kFailure;
  }
  return kFailure;
}

// Walks from the root through color mode, borderless print and purpose to the default quality,
// going deeper only while each lookup gives kDone. Flags become keywords first: 0x1, 0x2 and 0x4
// look for "color", "ON" and "cad", and 0xFFFF for "all". *quality is written only on success.
unsigned int CHmiParser::GetDefaultPrintQuality(const char* path, uint32_t colorModes, uint32_t borderless,
                                                uint32_t purposes, uint32_t* quality) const {
  if (!path || !quality || !m_xml) {
    COMLOG('e', 0, "parameter error");
    return kParameterError;
  }
  std::string colorText, borderlessText, purposeText;
  CPrintColorModeParam().ConvertIntToString(static_cast<uint16_t>(colorModes), colorText);
  CBorderlessPrintParam().ConvertIntToString(static_cast<uint16_t>(borderless), borderlessText);
  CPrintPurposeParam().ConvertIntToString(static_cast<uint16_t>(purposes), purposeText);
  if (access(path, R_OK) != 0) {
    COMLOG('e', errno, "Failed to access read. (%s)", path);
    return kNotXml;
  }
  unsigned int rc = kDone;
  void* document = OpenDocument(path, &rc);
  if (!document) return kUnreadable;
  unsigned int err = 0;
  void* root = m_xml->XdGetDocumentElement(document, &err);
  void* mode = nullptr;
  void* border = nullptr;
  void* purpose = nullptr;
  rc = !root ? (err != 0 ? err : kFailure) : kDone;
  if (rc == kDone) rc = GetTargetElement(root, "availableprintcolormode", colorText.c_str(), "printcolormode", &mode);
  if (rc == kDone)
    rc = GetTargetElement(mode, "availableborderlessprint", borderlessText.c_str(), "borderlessprint", &border);
  if (rc == kDone)
    rc = GetTargetElement(border, "availableprint_purpose", purposeText.c_str(), "print_purpose", &purpose);
  uint32_t result = kDone;
  std::string text;
  const char* defaultPath = "availableprintquality_rgb/@default";
  if (rc == kDone) rc = GetAttributeValueInElementByXPath(purpose, defaultPath, text);
  if (rc == kFailure) {
    // The binding refuses an empty attribute value; an attribute that is there but empty is
    // told apart from a failed read by its length.
    void** nodes = nullptr;
    unsigned long count = 0;
    if (GetNodesInElement(purpose, defaultPath, nodes, count) == kDone) {
      unsigned int lengthErr = 0;
      // A null buffer asks for the length only; 0 without an error turns the failure into the
      // empty case handled next.
      if (m_xml->XdGetAttributeValue(nodes[0], nullptr, 0, &lengthErr) == 0 && lengthErr == 0) {
        rc = kDone;
        text.clear();
      }
      ReleaseNodes(nodes, count);
    }
  }
  if (rc == kDone && text.empty()) {
    COMLOG('e', 0, "Value is empty. element[%s] attribute[%s]", "availableprintquality_rgb", "default");
    result = kEmpty;
  } else if (rc == kDone) {
    // A default of "3" gives 0x4; a keyword outside the table gives 0 and still succeeds.
    uint16_t flags = 0;
    CPrintQualityParam().ConvertStringToInt(text, flags, nullptr);
    *quality = flags;
  } else {
    result = rc == kNotFound ? kMissing : kFailure;
  }
  for (void* handle : {purpose, border, mode, root})
    if (handle) m_xml->XdDeleteNode(handle);
  m_xml->XdDeleteDoc(document);
  return result;
}
