/*
 * Holds one application's usage values in a map keyed by XML element name, saves them to and
 * restores them from an XML count file, and renders them as one Application element for the usage
 * bundle. initWithFileName comes first, because the methods that change a value refuse to work
 * until it has succeeded. setTargetKeys must precede readCountFile, which restores only listed
 * counters and strings. The bundle loaded during initialisation stays loaded until the destructor,
 * and writeAppInfoForUpdateInterval looks up its entry point there.
 */
#include "PCInfoCollection.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <ctime>

#include "AdmUtilInternal.h"
#include "FileLayer.h"
#include "VexarlibBundle.h"
#include "XmlText.h"
#include "admbase.h"
#include "comlog.h"

namespace {

// These two names are reserved for the fixed entries; IsValueKey keeps counters and strings from
// taking them.
constexpr const char* kFirstTime = "FirstTime";
constexpr const char* kVersion = "Version";
constexpr const char* kAppGroupContainer = "T5M3XW8QKR.KW.common";

// Only the text is escaped. The name goes in as it is, so it must already be a valid XML name.
std::string Element(const std::string& name, const std::string& text) {
  return "<" + name + ">" + admutil::XmlEscaped(text) + "</" + name + ">";
}

// libxml2 returns an allocated copy that has to be released with xmlFree, so the text is copied
// into a std::string first; null content becomes an empty string.
std::string NodeText(xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

bool Contains(const std::vector<std::string>& keys, const std::string& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

// The object owns the module handle; the class forbids copying, so two objects cannot release the
// same one.
PCInfoCollection::~PCInfoCollection() {
  if (libBundle_) FreeLibrary(libBundle_);
}

// Every tag becomes an element name in the files written here, so a tag that is no XML name would
// spoil the whole document.
bool PCInfoCollection::IsValueKey(const std::string& tag) {
  return tag != kFirstTime && tag != kVersion && admutil::IsXmlName(tag);
}

// Returns false only when the container path is not found or the bundle refuses the options. A
// bundle that is absent or unusable gives true with libBundle_ left null, so counting works
// without it.
bool PCInfoCollection::loadBundle() {
  std::string data;
  if (!GetApplicationDataLocalPath(&data)) {
    COMLOG('e', 0, "the app-group container %s cannot be found.", kAppGroupContainer);
    return false;
  }
  const std::string path = data + "/" + kAppGroupContainer + "/" + kVexarlibBundlePath;
  if (!PathFileExists(path.c_str())) return true;
  // A module that someone else could have replaced would run as this user: leave it alone.
  if (!IsOwnedAndNotWritableByOthers(path)) {
    COMLOG('e', 0, "usage bundle %s is not ours alone; not loaded.", path.c_str());
    return true;
  }
  HMODULE module = LoadLibrary(path.c_str());
  auto isSupported = reinterpret_cast<VEXARLIB_ISSUPPORTED_FN>(GetProcAddress(module, kVexarlibIsSupported));
  // Both entry points are required before the module is kept, although the writing one is only
  // called later, from writeAppInfoForUpdateInterval.
  if (!module || !isSupported || !GetProcAddress(module, kVexarlibWriteAppInfo)) {
    COMLOG('e', 0, "usage bundle %s cannot be loaded; not used.", path.c_str());
    FreeLibrary(module);
    return true;
  }
  // A refusal, unlike a bundle that cannot be loaded, makes the whole initialisation fail.
  if (!isSupported(OptionMask)) {
    COMLOG('e', 0, "usage bundle refused the options 0x%X.", OptionMask);
    FreeLibrary(module);
    return false;
  }
  libBundle_ = module;
  return true;
}

// Clears earlier values and sets isInit_ last, so after a failed start the changing methods keep
// returning false.
bool PCInfoCollection::initWithFileName(const std::string& fileName, const std::string& appName,
                                        const char* version) {
  fileName_ = fileName;
  appName_ = appName;
  version_ = version ? version : "";
  dataDic_.clear();
  isInit_ = false;
  if (!loadBundle()) return false;
  // Today's date is only the starting value: readCountFile replaces it with the stored one, which
  // keeps the original first-use date across runs.
  dataDic_[kFirstTime] = CollectionData{CollectionData::kFirstTime, 0, currentDateString()};
  if (version) dataDic_[kVersion] = CollectionData{CollectionData::kVersion, 0, version_};
  isInit_ = true;
  return true;
}

// The lists act as a filter in readCountFile alone. Counting or setting a key does not consult
// them, so an unlisted key is written out but not read back.
void PCInfoCollection::setTargetKeys(std::vector<std::string> countKeys, std::vector<std::string> stringKeys) {
  targetCountKeys_ = std::move(countKeys);
  targetStrKeys_ = std::move(stringKeys);
}

// operator[] creates a missing entry as a counter at 0, so the first call stores 1. A string under
// the same tag is replaced by a counter of 1.
bool PCInfoCollection::incrementForTag(const std::string& tag) {
  if (!isInit_ || !IsValueKey(tag)) return false;
  CollectionData& data = dataDic_[tag];
  // The old value is capped at 65534 before 1 is added: 5 becomes 6, 65535 stays 65535 and 70000
  // drops to 65535. Capping first also keeps the addition from wrapping round.
  const uint32_t old = data.type == CollectionData::kCounter ? data.number : 0;
  // A value read back above the cap comes down to it: counters saturate.
  data = CollectionData{CollectionData::kCounter, std::min(old, kMaxCount - 1) + 1, ""};
  return true;
}

// Too large a value is lowered, not refused: 500 with a maximum of 100 stores 100. The maximum may
// exceed kMaxCount, but the next increment brings the counter down to that cap.
bool PCInfoCollection::setCount(uint32_t value, const std::string& tag, uint32_t maximum) {
  if (!isInit_ || !IsValueKey(tag)) return false;
  dataDic_[tag] = CollectionData{CollectionData::kCounter, std::min(value, maximum), ""};
  return true;
}

// Empty text, or text XML cannot hold, is refused and leaves the existing entry unchanged.
bool PCInfoCollection::setString(const std::string& value, const std::string& tag) {
  if (!isInit_ || !IsValueKey(tag) || value.empty() || !admutil::IsXmlText(value)) return false;
  dataDic_[tag] = CollectionData{CollectionData::kString, 0, value};
  return true;
}

// On false, *value is left untouched.
bool PCInfoCollection::countForTag(const std::string& tag, uint32_t* value) const {
  auto it = dataDic_.find(tag);
  if (!value || it == dataDic_.end() || it->second.type != CollectionData::kCounter) return false;
  *value = it->second.number;
  return true;
}

std::string PCInfoCollection::counterFolderPath() {
  std::string caches;
  if (!GetCachesPath(&caches)) return {};
  const std::string folder = caches + "/Quorix/PCINFO";
  if (!CreateFolder(folder.c_str())) return {};
  return folder;
}

std::string PCInfoCollection::currentDateString() {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char text[40];
  // tm_year counts from 1900 and tm_mon from 0, so 126, 0 and 5 print as 2026-01-05, in local
  // time.
  snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

// Merges the stored values over those already in the map. A missing file is a normal first run and
// succeeds, leaving the entries as they are.
bool PCInfoCollection::readCountFile(const std::string& fileName) {
  const std::string folder = counterFolderPath();
  if (folder.empty()) {
    COMLOG('e', 0, "the count folder cannot be made.");
    return false;
  }
  const std::string path = folder + "/" + fileName;
  if (!PathFileExists(path.c_str())) return true;
  std::string bytes;
  if (!zfile::ReadWholeFile(path, &bytes)) {
    COMLOG('e', errno, "count file %s cannot be read.", path.c_str());
    return false;
  }
  // The parser may not use the network, and its own messages are silenced because failures are
  // logged below.
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
  // A root without children, such as an empty dict element, counts as unusable. xmlFreeDoc accepts
  // the null left by a failed parse.
  if (!root || !root->children) {
    COMLOG('e', 0, "count file %s is not a usable XML document.", path.c_str());
    xmlFreeDoc(doc);
    return false;
  }
  bool haveFirstTime = false;
  for (xmlNode* node = root->children; node; node = node->next) {
    // The line breaks and indents that writeCountFile puts between elements arrive as text nodes
    // and are skipped.
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string name = reinterpret_cast<const char*>(node->name);
    // The first FirstTime wins, whereas a repeated counter or string takes its last readable
    // value.
    if (name == kFirstTime && !haveFirstTime) {
      dataDic_[kFirstTime] = CollectionData{CollectionData::kFirstTime, 0, NodeText(node)};
      haveFirstTime = true;
    } else if (Contains(targetCountKeys_, name)) {
      uint32_t value = 0;
      // A counter that does not parse is logged and skipped; it does not fail the read.
      if (admbase::string10_to_uint32(NodeText(node).c_str(), &value))
        dataDic_[name] = CollectionData{CollectionData::kCounter, value, ""};
      else
        COMLOG('e', 0, "count file %s: counter %s is not a number; not read.", path.c_str(), name.c_str());
    } else if (Contains(targetStrKeys_, name)) {
      dataDic_[name] = CollectionData{CollectionData::kString, 0, NodeText(node)};
    }
  }
  xmlFreeDoc(doc);
  // Without a first-use date the read fails, but the counters and strings found so far are already
  // in the map.
  if (!haveFirstTime) COMLOG('e', 0, "count file %s has no %s.", path.c_str(), kFirstTime);
  return haveFirstTime;
}

bool PCInfoCollection::writeCountFile(const std::string& fileName) const {
  const std::string folder = counterFolderPath();
  if (folder.empty()) {
    COMLOG('e', 0, "the count folder cannot be made.");
    return false;
  }
  // A missing entry gives empty text, so FirstTime and Version are written even when they have no
  // value.
  auto find = [&](const char* key) {
    auto it = dataDic_.find(key);
    return it == dataDic_.end() ? std::string() : it->second.text;
  };
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dict>\n";
  text += "  " + Element(kFirstTime, find(kFirstTime)) + "\n";
  text += "  " + Element(kVersion, find(kVersion)) + "\n";
  // The map iterates in key order, so equal contents give an identical file. The two fixed entries
  // have types of their own and are not written twice.
  for (const auto& [key, data] : dataDic_) {
    if (data.type == CollectionData::kCounter)
      text += "  " + Element(key, std::to_string(data.number)) + "\n";
    else if (data.type == CollectionData::kString)
      text += "  " + Element(key, data.text) + "\n";
  }
  text += "</dict>\n";
  // Usage data is the user's own: nobody else reads or rewrites it.
  if (!zfile::WriteFileAtomically(folder + "/" + fileName, text, 0600)) {
    COMLOG('e', errno, "count file %s/%s cannot be written.", folder.c_str(), fileName.c_str());
    return false;
  }
  return true;
}

// Differs from the count file in layout: counters come first, in hexadecimal, and strings follow.
std::string PCInfoCollection::appInfoText() const {
  auto firstTime = dataDic_.find(kFirstTime);
  if (firstTime == dataDic_.end() || firstTime->second.text.empty()) return {};
  auto version = dataDic_.find(kVersion);
  std::string text = "<Application NAME=\"" + admutil::XmlEscaped(fileName_) + "\">";
  text += Element(kFirstTime, firstTime->second.text);
  text += Element(kVersion, version == dataDic_.end() ? std::string() : version->second.text);
  for (const auto& [key, data] : dataDic_) {
    if (data.type != CollectionData::kCounter) continue;
    char hex[16];
    // At least four digits: 10 gives "000A" and 65535 gives "FFFF". A larger count takes up to
    // eight, which still fits the buffer.
    snprintf(hex, sizeof hex, "%04X", data.number);
    text += Element(key, hex);
  }
  for (const auto& [key, data] : dataDic_)
    if (data.type == CollectionData::kString) text += Element(key, data.text);
  return text + "</Application>";
}

// The interval argument is ignored. Having no bundle is accepted at initialisation, but here a
// missing entry point means failure.
bool PCInfoCollection::writeAppInfoForUpdateInterval(int) const {
  const std::string text = appInfoText();
  if (text.empty()) {
    COMLOG('e', 0, "no first-use date for the application information.");
    return false;
  }
  auto write = reinterpret_cast<VEXARLIB_WRITEAPPINFO_FN>(GetProcAddress(libBundle_, kVexarlibWriteAppInfo));
  if (!write) {
    COMLOG('e', 0, "no usage bundle to take the application information.");
    return false;
  }
  return write(text.c_str(), appName_.c_str(), OptionMask);
}
