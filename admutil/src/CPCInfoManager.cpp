/*
 * Guards a PCInfoCollection that holds the counters and strings of one application. Init checks
 * the names, filters the keys and builds the collection; after that the setters and the count file
 * methods pass their work on to it, and return false while it is not ready. Term drops the
 * collection and the names, after which Init may be called again.
 */
#include "CPCInfoManager.h"

#include <cstring>
#include <new>
#include <vector>

#include "XmlText.h"
#include "comlog.h"

namespace {

// The application name names the count file: it must stay one entry of the count folder.
bool IsFileNameComponent(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Bytes from 0x80 up pass this loop because the character is unsigned; whether they form valid
  // text is left to the UTF-8 check.
  for (unsigned char c : name)
    if (c == '/' || c < 0x20) return false;
  return IsValidUtf8(name);
}

bool CollectKeys(const char* const* keys, int count, const char* kind, std::vector<std::string>* out) {
  // A null array is accepted with a count of 0, which means no keys of this kind.
  if (count < 0 || (count > 0 && !keys)) return false;
  for (int i = 0; i < count; ++i) {
    // Null entries are skipped without a log line, and neither they nor bad names make the call
    // fail.
    if (!keys[i]) continue;
    // A key becomes an element name of the count file; one that is not a name would break it.
    if (!admutil::IsXmlName(keys[i])) {
      COMLOG('e', 0, "%s key %d is not an XML name; left out.", kind, i);
      continue;
    }
    out->push_back(keys[i]);
  }
  return true;
}

}  // namespace

CPCInfoManager::~CPCInfoManager() { Term(); }

bool CPCInfoManager::Init(const char* fileName, const char* appName, const char* version,
                          const char* const* countKeys, int countKeyCount, const char* const* stringKeys,
                          int stringKeyCount) {
  // A second Init without Term is refused, so a collection in use is not replaced.
  if (initialised_ || !fileName || !appName || !IsFileNameComponent(fileName)) return false;
  std::vector<std::string> counters, strings;
  if (!CollectKeys(countKeys, countKeyCount, "counter", &counters) ||
      !CollectKeys(stringKeys, stringKeyCount, "string", &strings))
    return false;
  // The collection is prepared in a local pointer and moved into the member last, so a failed Init
  // leaves the manager as it was and can be tried again.
  auto collection = std::unique_ptr<PCInfoCollection>(new (std::nothrow) PCInfoCollection);
  if (!collection || !collection->initWithFileName(fileName, appName, version)) return false;
  collection->setTargetKeys(std::move(counters), std::move(strings));
  collection_ = std::move(collection);
  appName_ = appName;
  initialised_ = true;
  return true;
}

// Term does not call WriteCountFile, so counts to be kept must be written before it. Calling it
// again, as the destructor may do, does no harm.
void CPCInfoManager::Term() {
  collection_.reset();
  appName_.clear();
  countFileName_.clear();
  initialised_ = false;
}

bool CPCInfoManager::IsInit() const { return collection_ && collection_->isInit(); }

bool CPCInfoManager::IncrementCount(const char* key) {
  return IsInit() && key && *key && collection_->incrementForTag(key);
}

bool CPCInfoManager::SetCount(const char* key, uint32_t value, uint32_t maximum) {
  return IsInit() && key && *key && collection_->setCount(value, key, maximum);
}

bool CPCInfoManager::SetString(const char* key, const char* value) {
  return IsInit() && key && *key && value && *value && collection_->setString(value, key);
}

bool CPCInfoManager::ReadCountFile() {
  if (!IsInit()) return false;
  countFileName_ = appName_ + ".ctr";
  return collection_->readCountFile(countFileName_);
}

bool CPCInfoManager::WriteCountFile() {
  if (!IsInit()) return false;
  countFileName_ = appName_ + ".ctr";
  return collection_->writeCountFile(countFileName_);
}

// The size must include the terminating zero: "App.ctr" needs 8 bytes, and a smaller buffer is
// left untouched. Before the first read or write of the count file the name is empty, and the call
// succeeds with an empty string.
bool CPCInfoManager::GetCountFileName(char* buffer, size_t size) const {
  if (!buffer || countFileName_.size() + 1 > size) return false;
  std::memcpy(buffer, countFileName_.c_str(), countFileName_.size() + 1);
  return true;
}

bool CPCInfoManager::WriteAppInfo() { return IsInit() && collection_->writeAppInfoForUpdateInterval(0); }
