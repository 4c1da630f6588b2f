// The extended HMI reader: every element of the file, strictly. Each step fills a zeroed local
// record and hands it out only when it succeeded; on failure the local record is swept.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "CHmiParam.h"
#include "CHmiParser.h"
#include "CHmiSweeper.h"
#include "CXmlpxdWrapper.h"
#include "MediaResultCodes.h"
#include "admbase.h"
#include "comlog.h"

using namespace media;

namespace {

bool DoneOrNotFound(unsigned int rc) { return rc == kDone || rc == kNotFound; }

// A copy of the text, or null (logged).
char* Duplicate(const std::string& text) {
  // Malloc'd, so it outlives the document the text came from.
  char* copy = strdup(text.c_str());
  if (!copy) COMLOG('e', 0, "_ustrdup() failed. [%s]", text.c_str());
  return copy;
}

bool ParseHex(const std::string& text, uint64_t* out) {
  if (admbase::string16_to_uint64(text.c_str(), out)) return true;
  COMLOG('e', 0, "admbase::string16_to_uint64() failed. [%s]", text.c_str());
  return false;
}

// Tells ParseLevelEx how to read a borderless entry: its tables, its paths, the step for each
// purpose below it and how to store or sweep the result. ColorModeLevelEx sits one level higher
// and reaches this one through ParseBorderlessPrintEx.
struct BorderlessLevelEx {
  using Record = _tagBORDERLESS_PRINT_EX;
  using Entry = _tagPRINT_PURPOSE_EX;
  using TypeTable = CBorderlessPrintParam;
  using AvailableTable = CPrintPurposeParam;
  static constexpr const char* kAvailable = "availableprint_purpose";
  static constexpr const char* kAvailableDefault = "availableprint_purpose/@default";
  static constexpr const char* kEntries = "print_purpose";
  // A log text; it has nothing to do with the result code of the same name.
  static constexpr const char* kFailure = "an error occurred in CHmiParser::ParseBorderlessPrintEx.";
  static unsigned int Next(const CHmiParser& p, const void* e, Entry* out) { return p.ParsePrintPurposeEx(e, out); }
  // Called again after each parsed entry with a higher count, so it must only overwrite fields and
  // not allocate or free.
  static void Store(Record& r, uint16_t available, uint16_t chosen, Entry* entries, uint32_t count) {
    r.availablePrintPurposes = available;
    r.defaultPrintPurpose = chosen;
    r.printPurposes = entries;
    r.printPurposeCount = count;
  }
  static void Release(Record& r) { CHmiSweeper().ReleaseBorderlessPrintEx(&r); }
};
struct ColorModeLevelEx {
  using Record = _tagPRINT_COLOR_MODE_EX;
  using Entry = _tagBORDERLESS_PRINT_EX;
  using TypeTable = CPrintColorModeParam;
  using AvailableTable = CBorderlessPrintParam;
  static constexpr const char* kAvailable = "availableborderlessprint";
  static constexpr const char* kAvailableDefault = "availableborderlessprint/@default";
  static constexpr const char* kEntries = "borderlessprint";
  static constexpr const char* kFailure = "an error occurred in CHmiParser::ParsePrintColorModeEx.";
  static unsigned int Next(const CHmiParser& p, const void* e, Entry* out) { return p.ParseBorderlessPrintEx(e, out); }
  static void Store(Record& r, uint16_t available, uint16_t chosen, Entry* entries, uint32_t count) {
    r.availableBorderlessPrints = available;
    r.defaultBorderlessPrint = chosen;
    r.borderlessPrints = entries;
    r.borderlessPrintCount = count;
  }
  static void Release(Record& r) { CHmiSweeper().ReleasePrintColorModeEx(&r); }
};

// Reads a keyword list child and its optional default into flags; 0 or 8.
template <typename Table>
unsigned int ReadFlags(const CHmiParser& p, const void* element, const char* name, const char* defaultPath,
                       uint16_t* flags, uint16_t* chosen, uint32_t* count) {
  std::string text, def;
  if (p.GetElementValueInElementByXPath(element, name, text) != kDone) return kUnreadable;
  // A missing default is no error: def stays empty and *chosen keeps what the caller put there, so
  // callers have to zero it first.
  if (!DoneOrNotFound(p.GetAttributeValueInElementByXPath(element, defaultPath, def))) return kUnreadable;
  Table table;
  table.ConvertStringToInt(text, *flags, count);
  if (!def.empty()) table.ConvertStringToInt(def, *chosen, nullptr);
  return kDone;
}

}  // namespace

// Splits the element's text at commas into an array of copied strings and points defaultItem at
// the one that equals the default attribute. *list is written only on success, so the caller's
// list stays as it was after a failure.
unsigned int CHmiParser::ParseStringList(const void* element, _tagPM_STRING_LIST* list, bool allowUnconstrained) const {
  if (!m_xml || !list) return kParameterError;
  char* raw = nullptr;
  if (!element || m_xml->GetElementValueString(element, &raw) != kDone) return kUnreadable;
  // Copied at once so that the binding's new[] buffer can be freed before the many returns below.
  std::string text = raw;
  delete[] raw;
  // Gives success with no items; the caller sees count 0 and null pointers, and a default
  // attribute is not read.
  if (allowUnconstrained && strcasecmp(text.c_str(), "unconstrained") == 0) {
    *list = _tagPM_STRING_LIST{};
    return kDone;
  }
  std::string def;
  if (!DoneOrNotFound(GetAttributeValue(element, "default", def))) return kUnreadable;
  std::vector<std::string> pieces;
  admbase::split(text, ',', &pieces);
  _tagPM_STRING_LIST local{};
  // Sized for all pieces, while count covers only the copies made; a failed copy sweeps exactly
  // those.
  local.items = static_cast<char**>(std::calloc(pieces.size(), sizeof(char*)));
  if (!local.items) {
    COMLOG('e', 0, "calloc() failed.");
    return kNoMemory;
  }
  for (const std::string& piece : pieces) {
    char* copy = Duplicate(piece);
    if (!copy) {
      CHmiSweeper().ReleaseStringList(&local);
      return kNoMemory;
    }
    local.items[local.count++] = copy;
    // Points into the list rather than at a copy of its own, so it must not be freed separately.
    // Case is ignored and the last match wins: "A,B,b" with default "b" selects the third item.
    if (!def.empty() && strcasecmp(def.c_str(), copy) == 0) local.defaultItem = copy;
  }
  // A default outside the list is logged only; the list is still handed out, with defaultItem
  // null.
  if (!def.empty() && !local.defaultItem)
    COMLOG('e', 0, "found no default string [%s] in the list [%s].", def.c_str(), text.c_str());
  *list = local;
  return kDone;
}

// Reads one quality entry into a local record. Each break leads to the shared log and sweep at the
// end with rc as set so far, kUnreadable unless a copy failed. Type, operationflag, resolutions
// and bit must be present; output_icc, availableclearcoat and app_filter_id may be absent.
unsigned int CHmiParser::ParsePrintQualityEx(const void* element, _tagPRINT_QUALITY_EX* out) const {
  if (!out) return kParameterError;
  _tagPRINT_QUALITY_EX local{};
  std::string text;
  unsigned int rc = kUnreadable;
  uint64_t flag = 0;
  uint32_t bit = 0;
  do {
    if (GetAttributeValue(element, "type", text) != kDone) break;
    local.type = ToFlags(CPrintQualityParam(), text);
    if (GetElementValueInElementByXPath(element, "operationflag", text) != kDone || !ParseHex(text, &flag)) break;
    local.operationFlag = flag;
    uint16_t a = 0, d = 0;
    uint32_t n = 0;
    if (ReadFlags<CResolutionParam>(*this, element, "availableresolution", "availableresolution/@default", &a, &d,
                                    &n) != kDone)
      break;
    local.availableResolutions = a;
    local.defaultResolution = d;
    local.resolutionCount = n;
    unsigned int got = GetElementValueInElementByXPath(element, "output_icc", text);
    if (!DoneOrNotFound(got)) break;
    // An absent element leaves the pointer null, where the basic reader stores an allocated text.
    if (got == kDone && !(local.outputIcc = Duplicate(text))) {
      rc = kNoMemory;
      break;
    }
    // Read once just to learn whether it is there, because ReadFlags reports an absent list as
    // kUnreadable.
    got = GetElementValueInElementByXPath(element, "availableclearcoat", text);
    if (!DoneOrNotFound(got)) break;
    if (got == kDone) {
      // Both still hold resolution flags, and ReadFlags leaves d alone without a default
      // attribute. Without the reset, a default resolution of 600 (0x2) would be stored as clear
      // coat "auto".
      a = d = 0;
      n = 0;
      if (ReadFlags<CClearCoat>(*this, element, "availableclearcoat", "availableclearcoat/@default", &a, &d, &n) !=
          kDone)
        break;
      local.availableClearCoats = a;
      local.defaultClearCoat = d;
      local.clearCoatCount = n;
    }
    if (GetElementValueInElementByXPath(element, "bit", text) != kDone) break;
    if (!admbase::string10_to_uint32(text.c_str(), &bit)) {
      COMLOG('e', 0, "admbase::string10_to_uint32() failed. [%s]", text.c_str());
      break;
    }
    // Keeps the low 16 bits: 65537 gives 1.
    local.bit = static_cast<uint16_t>(bit);
    got = GetElementValueInElementByXPath(element, "app_filter_id", text);
    if (!DoneOrNotFound(got)) break;
    if (got == kDone && !(local.appFilterId = Duplicate(text))) {
      rc = kNoMemory;
      break;
    }
    *out = local;
    return kDone;
  } while (false);
  COMLOG('e', rc, "an error occurred in CHmiParser::ParsePrintQualityEx.");
  CHmiSweeper().ReleasePrintQualityEx(&local);
  return rc;
}

// Reads one group of quality entries and insists that the file holds one entry for each known
// keyword in the list. kMissing is kept apart from kUnreadable so that the caller can skip a group
// the file does not have.
unsigned int CHmiParser::ParsePrintQualityList(const void* purpose, const char* entryName, const char* availableName,
                                               _tagPM_PRINTQUALITY_LIST* out) const {
  if (!entryName || !availableName || !out) return kParameterError;
  std::string text, def;
  unsigned int rc = GetElementValueInElementByXPath(purpose, availableName, text);
  if (rc == kNotFound) return kMissing;
  if (rc != kDone) return kUnreadable;
  std::string defaultPath = std::string(availableName) + "/@default";
  if (!DoneOrNotFound(GetAttributeValueInElementByXPath(purpose, defaultPath.c_str(), def))) return kUnreadable;
  _tagPM_PRINTQUALITY_LIST local{};
  CPrintQualityParam table;
  uint16_t flags = 0, chosen = 0;
  uint32_t count = 0;
  table.ConvertStringToInt(text, flags, &count);
  if (!def.empty()) table.ConvertStringToInt(def, chosen, nullptr);
  local.availablePrintQualities = flags;
  local.defaultPrintQuality = chosen;
  // calloc(0) may return null, which would look like a lack of memory, so at least one entry is
  // asked for.
  local.entries = static_cast<_tagPRINT_QUALITY_EX*>(std::calloc(count ? count : 1, sizeof(_tagPRINT_QUALITY_EX)));
  if (!local.entries) {
    COMLOG('e', 0, "calloc() failed.");
    return kNoMemory;
  }
  void** nodes = nullptr;
  unsigned long nodeCount = 0;
  rc = kUnreadable;
  if (GetNodesInElement(purpose, entryName, nodes, nodeCount) == kDone) {
    // count holds the keywords the table knows: "1,2,9" gives 2, so two entries are expected.
    if (nodeCount != count) {
      COMLOG('e', 0, "the number of elements is unjust. [%s]", entryName);
    } else {
      rc = kDone;
      for (unsigned long i = 0; i < nodeCount && rc == kDone; ++i) {
        rc = ParsePrintQualityEx(nodes[i], &local.entries[i]);
        // Grows only after a good entry. A failed one has swept itself and left its place zeroed,
        // so the sweep below covers just the finished entries.
        if (rc == kDone) local.count = static_cast<uint32_t>(i + 1);
      }
    }
    ReleaseNodes(nodes, nodeCount);
  }
  if (rc != kDone) {
    COMLOG('e', rc, "an error occurred in CHmiParser::ParsePrintQualityList.");
    CHmiSweeper().ReleasePrintQualityList(&local);
    return rc;
  }
  // Without keywords the spare entry is dropped, so a count of 0 goes with a null array.
  if (count == 0) {
    std::free(local.entries);
    local.entries = nullptr;
  }
  *out = local;
  return kDone;
}

// Reads one purpose in fixed order: type, operationflag, four string lists, four quality groups.
// Whatever is already in the local record when a step fails is swept together, so a bad last group
// also frees the lists before it.
unsigned int CHmiParser::ParsePrintPurposeEx(const void* element, _tagPRINT_PURPOSE_EX* out) const {
  if (!out) return kParameterError;
  _tagPRINT_PURPOSE_EX local{};
  std::string text;
  uint64_t flag = 0;
  unsigned int rc = kUnreadable;
  do {
    if (GetAttributeValue(element, "type", text) != kDone) break;
    local.type = ToFlags(CPrintPurposeParam(), text);
    if (GetElementValueInElementByXPath(element, "operationflag", text) != kDone || !ParseHex(text, &flag)) break;
    local.operationFlag = flag;
    // The flag tells whether the element may be absent; the cartridge and duplex print lists may
    // not.
    struct {
      const char* name;
      _tagPM_STRING_LIST* list;
      bool optional;
    } lists[] = {{"availablecartridge", &local.availableCartridges, false},
                 {"availableduplexprint", &local.availableDuplexPrints, false},
                 {"availableAppPostcardMedia", &local.availableAppPostcardMedia, true},
                 {"availableHagakiAutoDuplexMode", &local.availableHagakiAutoDuplexModes, true}};
    // An absent optional list sets no code, so rc has to be kDone before the loop.
    rc = kDone;
    for (auto& l : lists) {
      void** nodes = nullptr;
      unsigned long count = 0;
      unsigned int got = GetNodesInElement(element, l.name, nodes, count);
      if (got == kDone) {
        // Only the first node is read; any others are just released.
        rc = ParseStringList(nodes[0], l.list, false);
        ReleaseNodes(nodes, count);
      } else if (!(got == kNotFound && l.optional)) {
        rc = kUnreadable;
      }
      if (rc != kDone) break;
    }
    if (rc != kDone) break;
    struct {
      const char* entries;
      const char* available;
      _tagPM_PRINTQUALITY_LIST* group;
    } groups[] = {{"printquality_rgb", "availableprintquality_rgb", &local.printQualitiesRgb},
                  {"printquality_cmyk_1DLUT", "availableprintquality_cmyk_1DLUT", &local.printQualitiesCmyk1DLut},
                  {"printquality_cmyk_4DLUT", "availableprintquality_cmyk_4DLUT", &local.printQualitiesCmyk4DLut},
                  {"printquality_index", "availableprintquality_index", &local.printQualitiesIndex}};
    for (auto& g : groups) {
      rc = ParsePrintQualityList(element, g.entries, g.available, g.group);
      // A group whose list is absent stays zeroed. A group with a list but unsuitable entries
      // still fails.
      if (rc == kMissing) rc = kDone;
      if (rc != kDone) break;
    }
    if (rc != kDone) break;
    *out = local;
    return kDone;
  } while (false);
  COMLOG('e', rc, "an error occurred in CHmiParser::ParsePrintPurposeEx.");
  CHmiSweeper().ReleasePrintPurposeEx(&local);
  return rc;
}

// Shared by color mode and borderless print. Unlike the basic ParseLevel it stops at the first
// entry that is not kDone, and an absent list or entry is kUnreadable. The returns before the
// array exists need no sweep, as the record then holds only flags.
template <typename Level>
unsigned int CHmiParser::ParseLevelEx(const void* element, typename Level::Record* out) const {
  if (!out) return kParameterError;
  typename Level::Record local{};
  std::string type;
  if (GetAttributeValue(element, "type", type) != kDone) return kUnreadable;
  local.type = ToFlags(typename Level::TypeTable(), type);
  uint16_t available = 0, chosen = 0;
  if (ReadFlags<typename Level::AvailableTable>(*this, element, Level::kAvailable, Level::kAvailableDefault,
                                                &available, &chosen, nullptr) != kDone)
    return kUnreadable;
  void** nodes = nullptr;
  unsigned long count = 0;
  if (GetNodesInElement(element, Level::kEntries, nodes, count) != kDone) return kUnreadable;
  using Entry = typename Level::Entry;
  Entry* entries = static_cast<Entry*>(std::calloc(count, sizeof(Entry)));
  unsigned int rc = kDone;
  if (!entries) {
    COMLOG('e', 0, "calloc() failed.");
    rc = kNoMemory;
  } else {
    // Stored with count 0 before parsing, so the sweep finds the array even when the first entry
    // fails.
    Level::Store(local, available, chosen, entries, 0);
    for (unsigned long i = 0; i < count && rc == kDone; ++i) {
      rc = Level::Next(*this, nodes[i], &entries[i]);
      if (rc == kDone) Level::Store(local, available, chosen, entries, static_cast<uint32_t>(i + 1));
    }
  }
  ReleaseNodes(nodes, count);
  if (rc != kDone) {
    COMLOG('e', rc, "%s", Level::kFailure);
    Level::Release(local);
    return rc;
  }
  *out = local;
  return kDone;
}

unsigned int CHmiParser::ParsePrintColorModeEx(const void* element, _tagPRINT_COLOR_MODE_EX* out) const {
  return ParseLevelEx<ColorModeLevelEx>(element, out);
}
unsigned int CHmiParser::ParseBorderlessPrintEx(const void* element, _tagBORDERLESS_PRINT_EX* out) const {
  return ParseLevelEx<BorderlessLevelEx>(element, out);
}

// Builds the full record locally and copies it to *record only after the last step, so a failure
// leaves the caller's record unchanged. All strings are copies, so the document can be deleted on
// both exits.
unsigned int CHmiParser::GetDataFromFileEx(const char* path, _tagHMI_DATA_EX* record) const {
  if (!path || !record || !m_xml) return kParameterError;
  unsigned int code = 0;
  void* document = OpenDocument(path, &code);
  if (!document) return kUnreadable;
  _tagHMI_DATA_EX local{};
  std::string text;
  unsigned int rc = kUnreadable;
  uint64_t flag = 0;
  do {
    if (GetElementValueByXPath(document, "/medium/operationflag", text) != kDone || !ParseHex(text, &flag)) break;
    local.operationFlag = flag;
    if (GetElementValueByXPath(document, "/medium/format_version", text) != kDone) break;
    if (!(local.formatVersion = Duplicate(text))) {
      rc = kNoMemory;
      break;
    }
    if (GetElementValueByXPath(document, "/medium/medium_category", text) != kDone) break;
    if (!(local.mediumCategory = Duplicate(text))) {
      rc = kNoMemory;
      break;
    }
    // First flag: the word "unconstrained" means an empty list. Second flag: the element may be
    // absent.
    struct {
      const char* path;
      _tagPM_STRING_LIST* list;
      bool unconstrained;
      bool optional;
    } lists[] = {{"/medium/availableinputbinid", &local.availableInputBinIds, false, false},
                 {"/medium/unsupported_papersize", &local.unsupportedPaperSizes, true, false},
                 {"/medium/recommended_papersize_25mmmargin", &local.recommendedPaperSizes, true, false},
                 {"/medium/bk_ink_type", &local.bkInkTypes, false, true}};
    rc = kDone;
    for (auto& l : lists) {
      // True for the last row only, which is how the print area gets read exactly once, after the
      // three required lists. A second optional row would read it again.
      if (l.optional) {
        // The print area is read before the black-ink types.
        if (GetElementValueByXPath(document, "/medium/printarea", text) != kDone) {
          rc = kUnreadable;
          break;
        }
        // The word "unconstrained" leaves the four numbers at 0.
        if (strcasecmp(text.c_str(), "unconstrained") != 0) {
          std::vector<std::string> numbers;
          admbase::split(text, ',', &numbers);
          if (numbers.size() != 4) {
            COMLOG('e', 0, "the number of the element value is unjust. [%s]", text.c_str());
            rc = kUnreadable;
            break;
          }
          // "10,20,30,40" is stored as 10, 30, 20, 40.
          const size_t slots[4] = {0, 2, 1, 3};  // the file's second and third lie crosswise
          for (size_t i = 0; i < 4 && rc == kDone; ++i) {
            uint32_t value = 0;
            if (!admbase::string10_to_uint32(numbers[i].c_str(), &value)) {
              COMLOG('e', 0, "admbase::string10_to_uint32() failed. [%s]", numbers[i].c_str());
              rc = kUnreadable;
            }
            local.printArea[slots[i]] = value;
          }
          // This leaves only the list loop; the test after the loop then leaves the do block.
          if (rc != kDone) break;
        }
      }
      void** nodes = nullptr;
      unsigned long count = 0;
      unsigned int got = GetNodes(document, l.path, nodes, count);
      if (got == kDone) {
        rc = ParseStringList(nodes[0], l.list, l.unconstrained);
        ReleaseNodes(nodes, count);
      } else if (!(got == kNotFound && l.optional)) {
        rc = kUnreadable;
      }
      if (rc != kDone) break;
    }
    if (rc != kDone) break;
    // The loop ended with kDone; without this reset a plain break below would return success with
    // an unfilled record.
    rc = kUnreadable;
    if (GetElementValueByXPath(document, "/medium/availableprintcolormode", text) != kDone) break;
    std::string def;
    if (!DoneOrNotFound(GetAttributeValueByXPath(document, "/medium/availableprintcolormode/@default", def))) break;
    CPrintColorModeParam table;
    local.availablePrintColorModes = ToFlags(table, text);
    if (!def.empty()) local.defaultPrintColorMode = ToFlags(table, def);
    void** modes = nullptr;
    unsigned long count = 0;
    if (GetNodes(document, "/medium/printcolormode", modes, count) != kDone) break;
    // Kept in the local record from the start so that the sweep can find it; the count rises only
    // with finished modes.
    local.printColorModes = static_cast<_tagPRINT_COLOR_MODE_EX*>(std::calloc(count, sizeof(_tagPRINT_COLOR_MODE_EX)));
    if (!local.printColorModes) {
      COMLOG('e', 0, "calloc() failed.");
      rc = kNoMemory;
    } else {
      rc = kDone;
      for (unsigned long i = 0; i < count && rc == kDone; ++i) {
        rc = ParsePrintColorModeEx(modes[i], &local.printColorModes[i]);
        if (rc == kDone) local.printColorModeCount = static_cast<uint32_t>(i + 1);
      }
    }
    ReleaseNodes(modes, count);
    if (rc != kDone) break;
    local.reserved2 = 0;
    *record = local;
    m_xml->XdDeleteDoc(document);
    return kDone;
  } while (false);
  COMLOG('e', rc, "an error occurred in CHmiParser::GetDataFromFileEx.");
  CHmiSweeper().ReleaseHmiDataEx(&local);
  m_xml->XdDeleteDoc(document);
  return rc;
}
