// The HMI writer: values set in place, the colour-mode, borderless and purpose lists rebuilt from
// the file's own entries, the document saved once.
#include <cstdio>
#include <map>
#include <vector>

#include "CHmiParam.h"
#include "CHmiParser.h"
#include "CXmlpxdWrapper.h"
#include "MediaResultCodes.h"
#include "comlog.h"

using namespace media;

namespace {

// Describes one level of the list tree to WriteLevel: the tables that turn type and available
// flags into text, the element names to look for, and how to go one level down. BorderlessWrite
// and ColorModeWrite have the same shape, so a member that WriteLevel starts to use must be added
// to each of them.
struct PurposeWrite {
  using Entry = printPurpose;
  using TypeTable = CPrintPurposeParam;
  using AvailableTable = CPrintQualityParam;
  static constexpr const char* kList = "print_purpose";
  static constexpr const char* kChild = "availableprintquality_rgb";
  static constexpr unsigned int kNullCode = kParameterError;
  // An entry with no available qualities keeps what its cloned element already holds, and
  // WriteLevel does not call Next for it. The other two levels write the converted zero flags and
  // go down regardless.
  static constexpr bool kKeepWithoutAvailable = true;
  static uint16_t Available(const Entry& e) { return e.availablePrintQualities; }
  // The clone becomes the parent of the next level, so the lower levels edit the copy and not the
  // elements still in the document.
  static unsigned int Next(const CHmiParser& p, void* copy, const Entry& e) {
    return p.WritePrintQuality(copy, e.printQualities, e.printQualityCount);
  }
};
struct BorderlessWrite {
  using Entry = borderlessPrint;
  using TypeTable = CBorderlessPrintParam;
  using AvailableTable = CPrintPurposeParam;
  static constexpr const char* kList = "borderlessprint";
  static constexpr const char* kChild = "availableprint_purpose";
  static constexpr unsigned int kNullCode = kParameterError;
  static constexpr bool kKeepWithoutAvailable = false;
  static uint16_t Available(const Entry& e) { return e.availablePrintPurposes; }
  static unsigned int Next(const CHmiParser& p, void* copy, const Entry& e) {
    return p.WritePrintPurpose(copy, e.printPurposes, e.printPurposeCount);
  }
};
struct ColorModeWrite {
  using Entry = printColorMode;
  using TypeTable = CPrintColorModeParam;
  using AvailableTable = CBorderlessPrintParam;
  static constexpr const char* kList = "printcolormode";
  static constexpr const char* kChild = "availableborderlessprint";
  // Null arguments give kNullArgument here but kParameterError at the two levels below.
  // WriteDataToFile turns either into kFailure.
  static constexpr unsigned int kNullCode = kNullArgument;
  static constexpr bool kKeepWithoutAvailable = false;
  static uint16_t Available(const Entry& e) { return e.availableBorderlessPrints; }
  static unsigned int Next(const CHmiParser& p, void* copy, const Entry& e) {
    return p.WriteBorderlessPrint(copy, e.borderlessPrints, e.borderlessPrintCount);
  }
};

// A value whose element or attribute is absent from the file counts as written, so a file that
// lacks an optional element can still be saved.
bool DoneOrNotFound(unsigned int rc) { return rc == kDone || rc == kNotFound; }

}  // namespace

// Joins with commas and no spaces: "1", "4" and "7" give "1,4,7". An empty list or a null item
// fails, and out is assigned only after the last item, so it keeps its old text on failure.
bool CHmiParser::ConnectStrings(const char* const* texts, uint32_t count, std::string& out) const {
  if (!texts || count == 0) return false;
  std::string joined;
  for (uint32_t i = 0; i < count; ++i) {
    if (!texts[i]) return false;
    if (i) joined += ',';
    joined += texts[i];
  }
  out = joined;
  return true;
}

// The list elements indexed by the flags of their type; a later one replaces an earlier one.
template <typename Table>
static std::map<uint16_t, void*> IndexTemplates(const CHmiParser& parser, void** nodes, unsigned long count) {
  std::map<uint16_t, void*> templates;
  Table table;
  for (unsigned long i = 0; i < count; ++i) {
    std::string type;
    // An element without a readable type cannot serve as a template and is passed over.
    if (parser.GetAttributeValue(nodes[i], "type", type) != kDone) continue;
    uint16_t flags = 0;
    table.ConvertStringToInt(type, flags, nullptr);
    // The map borrows the handles in nodes, so it must not be used once ReleaseNodes has run on
    // that array.
    templates[flags] = nodes[i];
  }
  return templates;
}

// Rebuilds one list in three passes: clone and fill a template for each entry, remove the old
// elements, append the copies. The templates are the old elements themselves, so removal has to
// wait until the cloning is done. An error in the first pass leaves parent as it was; a later one
// can leave it half rebuilt, which is why the caller must not save after a failure.
template <typename Level>
unsigned int CHmiParser::WriteLevel(void* parent, const typename Level::Entry* entries, unsigned long count) const {
  if (!parent || !entries || !m_xml) return Level::kNullCode;
  void** nodes = nullptr;
  unsigned long nodeCount = 0;
  unsigned int rc = GetNodesInElement(parent, Level::kList, nodes, nodeCount);
  if (rc != kDone) return rc;
  std::map<uint16_t, void*> templates = IndexTemplates<typename Level::TypeTable>(*this, nodes, nodeCount);
  std::vector<void*> copies;
  typename Level::TypeTable typeTable;
  typename Level::AvailableTable availableTable;
  for (unsigned long i = 0; i < count && rc == kDone; ++i) {
    const typename Level::Entry& entry = entries[i];
    auto found = templates.find(entry.type);
    // A type the file does not have takes the element indexed under 0xFFFF. With templates for 1
    // and 0xFFFF, an entry of type 4 clones the second and then gets its own type text. Without
    // that element the write ends with kNotFound.
    if (found == templates.end()) found = templates.find(0xFFFF);
    if (found == templates.end()) {
      rc = kNotFound;
      break;
    }
    unsigned int err = 0;
    void* copy = m_xml->XdCloneElement(found->second, 1, &err);
    // A handle may come back together with an error code, so it is released before leaving; it is
    // not yet in copies.
    if (!copy || err != 0) {
      if (copy) m_xml->XdDeleteNode(copy);
      rc = err != 0 ? err : kFailure;
      break;
    }
    // Stored before any step that can fail, so the cleanup loop at the end releases this handle on
    // every path.
    copies.push_back(copy);
    std::string text;
    typeTable.ConvertIntToString(entry.type, text);
    m_xml->XdSetAttribute(copy, "type", text.c_str());
    if (Level::kKeepWithoutAvailable && Level::Available(entry) == 0) continue;
    availableTable.ConvertIntToString(Level::Available(entry), text);
    unsigned int set = SetElementValueInElementByXPath(copy, Level::kChild, text, 0);
    if (!DoneOrNotFound(set)) {
      rc = kFailure;
      break;
    }
    // The lower lists are completed inside the clone before it is attached. Any code other than
    // kDone from below, kNotFound included, ends this loop and skips both removal and appending.
    rc = Level::Next(*this, copy, entry);
  }
  // With a count of 0 there are no copies, so this pass empties the list and nothing is added in
  // its place.
  for (unsigned long i = 0; i < nodeCount && rc == kDone; ++i)
    rc = static_cast<unsigned int>(m_xml->XdRemoveElement(nodes[i]));
  // Copies are appended in the order of the entries. The append returns a handle of its own,
  // released at once, while the handle of the copy is released in the loop below.
  for (size_t i = 0; i < copies.size() && rc == kDone; ++i) {
    unsigned int err = 0;
    void* appended = m_xml->XdAppendChild(parent, copies[i], &err);
    if (appended) m_xml->XdDeleteNode(appended);
    if (!appended || err != 0) rc = err != 0 ? err : kFailure;
  }
  for (void* copy : copies) m_xml->XdDeleteNode(copy);
  ReleaseNodes(nodes, nodeCount);
  return rc;
}

// Entry to the chain: each colour mode writes its borderless list, each of those its purposes, and
// each purpose its qualities through WritePrintQuality.
unsigned int CHmiParser::WritePrintColorMode(void* parent, const printColorMode* entries, unsigned long count) const {
  return WriteLevel<ColorModeWrite>(parent, entries, count);
}
unsigned int CHmiParser::WriteBorderlessPrint(void* parent, const borderlessPrint* entries,
                                              unsigned long count) const {
  return WriteLevel<BorderlessWrite>(parent, entries, count);
}
unsigned int CHmiParser::WritePrintPurpose(void* parent, const printPurpose* entries, unsigned long count) const {
  return WriteLevel<PurposeWrite>(parent, entries, count);
}

// Unlike the levels above, this one adds and removes nothing: it edits the elements already inside
// parent. The type must match exactly, without the 0xFFFF fallback, and elements with no entry
// keep their values. If two entries share a type, the later one wins.
unsigned int CHmiParser::WritePrintQuality(void* parent, const printQuality* entries, unsigned long count) const {
  if (!parent || !entries || !m_xml) return kParameterError;
  void** nodes = nullptr;
  unsigned long nodeCount = 0;
  unsigned int rc = GetNodesInElement(parent, "printquality_rgb", nodes, nodeCount);
  if (rc != kDone) return rc;
  std::map<uint16_t, void*> elements = IndexTemplates<CPrintQualityParam>(*this, nodes, nodeCount);
  CResolutionParam resolution;
  for (unsigned long i = 0; i < count && rc == kDone; ++i) {
    auto found = elements.find(entries[i].type);
    if (found == elements.end()) {
      rc = kNotFound;
      break;
    }
    std::string available, chosen, empty, icc = entries[i].outputIcc ? entries[i].outputIcc : "";
    resolution.ConvertIntToString(entries[i].availableResolutions, available);
    resolution.ConvertIntToString(entries[i].defaultResolution, chosen);
    // The braces evaluate the four calls from left to right before the loop looks at their codes,
    // so output_icc is emptied before the new text goes in, and one failure does not skip the
    // other calls. A null outputIcc leaves the element empty.
    for (unsigned int set :
         {SetElementValueInElementByXPath(found->second, "availableresolution", available, 0),
          SetAttributeValueInElementByXPath(found->second, "availableresolution/@default", chosen),
          SetElementValueInElementByXPath(found->second, "output_icc", empty, 0),
          SetElementValueInElementByXPath(found->second, "output_icc", icc, 1)})
      if (!DoneOrNotFound(set)) rc = kFailure;
  }
  ReleaseNodes(nodes, nodeCount);
  return rc;
}

// Changes the opened document step by step and saves it only if all steps succeed, so a failed
// step leaves the file on disk alone. rc holds the latest library code for the log, while result
// is what the caller gets.
unsigned int CHmiParser::WriteDataToFile(const char* path, const hmiData* record) const {
  if (!path || !record || !m_xml) return kParameterError;
  COMLOG('d', 0, "WriteHmiFile sequence start success");
  unsigned int err = 0;
  void* document = OpenDocument(path, &err);
  if (!document) {
    COMLOG('e', err, "fail xmlparser CreateDocByFile");
    return kFailure;
  }
  unsigned int result = kDone;
  void* medium = nullptr;
  unsigned long total = 0;
  // The first call passes no buffer and only counts. Exactly one medium element is required; zero
  // or two give kUnreadable. The second call can then fetch it with room for one handle.
  unsigned int rc = m_xml->XdSelectNodes(document, "/medium", nullptr, 0, &total);
  if (rc != kDone || total != 1) {
    COMLOG('e', rc, "fail SelectNodes get count %s", "medium");
    result = kUnreadable;
  } else {
    unsigned long stored = 0;
    rc = m_xml->XdSelectNodes(document, "/medium", &medium, 1, &stored);
    if (rc != kDone || !medium) {
      COMLOG('e', rc, "fail SelectNodes get %s", "medium");
      if (medium) m_xml->XdDeleteNode(medium);
      // Cleared so that the release at the end does not free the same handle again.
      medium = nullptr;
      result = kFailure;
    }
  }
  // Returns true for a missing element too. On any other error it also sets result, so callers can
  // chain calls with && and need no error branch of their own.
  auto setElement = [&](const char* name, const char* value) {
    std::string path = std::string("/medium/") + name;
    unsigned int set = SetElementValueByXPath(document, path.c_str(), value, 0);
    if (DoneOrNotFound(set)) return true;
    COMLOG('e', set, "fail SetElementValueByXPath %s", name);
    result = kFailure;
    return false;
  };
  std::string joined, modes;
  char category[16];
  // Pads to two digits: 5 becomes "05", 12 stays "12" and 123 stays "123". The buffer has room for
  // the ten digits of a 32-bit value and its terminator.
  std::snprintf(category, sizeof category, "%02u", static_cast<unsigned>(record->mediumCategory));
  if (result == kDone && !record->formatVersion) result = kFailure;
  if (result == kDone && setElement("format_version", record->formatVersion) &&
      setElement("medium_category", category)) {
    // A record without input bins is an error here, because ConnectStrings refuses an empty list.
    if (!ConnectStrings(record->inputBinIds, record->inputBinCount, joined)) {
      COMLOG('e', kFailure, "fail parse %s", "availableinputbinid");
      result = kFailure;
    } else if (setElement("availableinputbinid", joined.c_str())) {
      // A null default is turned into kFailure so that it shares the log and error path of a
      // failed write.
      unsigned int set = record->defaultInputBinId
                             ? SetAttributeValueByXPath(document, "/medium/availableinputbinid/@default",
                                                        record->defaultInputBinId)
                             : kFailure;
      if (!DoneOrNotFound(set)) {
        COMLOG('e', set, "fail SetAttributeValueByXPath %s - %s", "availableinputbinid", "default");
        result = kFailure;
      }
    }
  }
  if (result == kDone) {
    CPrintColorModeParam().ConvertIntToString(record->availablePrintColorModes, modes);
    // Here kNotFound is not forgiven: a file without the colour-mode list, or without a usable
    // template, fails as a whole.
    if (setElement("availableprintcolormode", modes.c_str()) &&
        WritePrintColorMode(medium, record->printColorModes, record->printColorModeCount) != kDone)
      result = kFailure;
  }
  if (result == kDone && m_xml->XdSave(document, path) != 0) result = kFailure;
  // The node handle is released before the document it belongs to.
  if (medium) m_xml->XdDeleteNode(medium);
  m_xml->XdDeleteDoc(document);
  COMLOG('d', 0, "WriteHmiFile end (result = %lu)", static_cast<unsigned long>(result));
  return result;
}
