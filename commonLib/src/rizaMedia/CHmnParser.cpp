/*
 * Reads media names by language from an XML file into one of two record types, and writes chosen
 * names back. Each operation opens the document through the shared m_xml wrapper, collects item
 * nodes, pairs their language attribute with their text, and releases the nodes before the
 * document. A short name takes precedence over the full name in both readers, by overwriting in
 * one and by looking it up first in the other. The writer therefore removes an item's short names
 * after changing its text.
 */
#include "CHmnParser.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "CXmlpxdWrapper.h"
#include "MediaNameData.h"
#include "MediaResultCodes.h"
#include "comlog.h"

namespace {

using namespace media;

constexpr const char* kFormatVersionPath = "//format_version";
constexpr const char* kItemsPath = "//medianame_item";
constexpr const char* kShortItemsPath = "//medianame_item_short";
constexpr const char* kLanguageAttribute = "language";

// Clears the bits of kNotFound, so zero, kNotFound and any code made up only of those bits pass.
bool DoneOrNotFound(unsigned int rc) { return (rc & ~kNotFound) == 0; }

}  // namespace

// On failure the record keeps whatever was stored so far, so the caller still has to release it.
// An open error is reported as kFailure, whatever code the wrapper gave.
unsigned int CHmnParser::GetDataFromFile(const char* path, hmnData* record) const {
  if (!path || !record || !m_xml) return kNullArgument;
  unsigned int rc = kDone;
  void* document = OpenDocument(path, &rc);
  if (!document) return kFailure;

  std::string version;
  rc = GetElementValueByXPath(document, kFormatVersionPath, version);
  if (rc == kDone) {
    record->formatVersion = NewText(version);
    if (!record->formatVersion) rc = kFailure;
  } else if (rc == kNotFound) {
    // A missing version is accepted and leaves the field of the record as it was.
    rc = kDone;
  }

  void** items = nullptr;
  unsigned long itemCount = 0;
  void** shorts = nullptr;
  unsigned long shortCount = 0;
  // Full names are required, so even kNotFound becomes kFailure here.
  if (rc == kDone && GetNodes(document, kItemsPath, items, itemCount) != kDone) rc = kFailure;
  if (rc == kDone && !DoneOrNotFound(SetMediaNames(items, itemCount, record))) rc = kFailure;
  // Short names are taken second, so a language with both ends with its short name.
  if (rc == kDone) {
    // If the file has no short names, kNotFound stays in rc and is returned, although the version
    // and full names are already in the record.
    rc = GetNodes(document, kShortItemsPath, shorts, shortCount);
    if (rc == kDone) {
      rc = SetMediaNames(shorts, shortCount, record);
      if (!DoneOrNotFound(rc)) rc = kFailure;
    } else if (rc != kNotFound) {
      rc = kFailure;
    }
  }
  ReleaseNodes(shorts, shortCount);
  ReleaseNodes(items, itemCount);
  m_xml->XdDeleteDoc(document);
  return rc;
}

unsigned int CHmnParser::SetMediaNames(void** items, unsigned long count, hmnData* record) const {
  if (!items || !record || !m_xml) return kNullArgument;
  for (unsigned long i = 0; i < count; ++i) {
    std::string code;
    if (GetAttributeValue(items[i], kLanguageAttribute, code) != kDone) continue;  // no usable language
    char* text = nullptr;
    unsigned int rc = m_xml->GetElementValueString(items[i], &text);
    if (rc != kDone) return rc;
    // An item without a language was skipped above, but one whose language is unknown makes
    // SetMediaName fail and ends the whole read.
    bool stored = SetMediaName(text, code.c_str(), record);
    delete[] text;
    if (!stored) return kFailure;
  }
  return kDone;
}

bool CHmnParser::SetMediaName(const char* name, const char* code, hmnData* record) const {
  if (!name || !code || !record) return false;
  // The caller releases its text with delete[], so the record gets a malloc-based copy of its own.
  // That copy is handed to ReplaceMediaNameAt, or freed here if the language has no index.
  char* copy = strdup(name);
  if (!copy) return false;
  int index = LanguageIndex(code);
  if (index < 0) {
    std::free(copy);
    return false;
  }
  ReplaceMediaNameAt(&record->names, static_cast<size_t>(index), copy);
  return true;
}

// Fills a list of entries in file order instead of slots by language. Unlike GetDataFromFile, it
// passes on the open error itself.
unsigned int CHmnParser::GetDataFromFile2(const char* path, hmnData2* record) const {
  if (!path || !record || !m_xml) return kNullArgument;
  unsigned int rc = kDone;
  void* document = OpenDocument(path, &rc);
  if (!document) return rc;

  std::string version;
  rc = GetElementValueByXPath(document, kFormatVersionPath, version);
  // A missing version still puts a text in the record, where GetDataFromFile leaves the field
  // alone.
  if (DoneOrNotFound(rc)) {
    record->formatVersion = NewText(version);
    rc = record->formatVersion ? kDone : kFailure;
  }

  void** shorts = nullptr;
  unsigned long shortCount = 0;
  void** items = nullptr;
  unsigned long itemCount = 0;
  if (rc == kDone) {
    rc = GetNodes(document, kShortItemsPath, shorts, shortCount);
    // Short names are optional and only looked up per item later; missing full items end the read
    // with kNotFound.
    if (rc == kNotFound) rc = kDone;
  }
  if (rc == kDone) rc = GetNodes(document, kItemsPath, items, itemCount);
  if (rc == kDone) rc = ReadEntries(items, itemCount, shorts, shortCount, record);

  ReleaseNodes(items, itemCount);
  ReleaseNodes(shorts, shortCount);
  m_xml->XdDeleteDoc(document);
  return rc;
}

unsigned int CHmnParser::ReadEntries(void** items, unsigned long itemCount, void** shorts, unsigned long shortCount,
                                     hmnData2* record) const {
  // The record holds 32 entries; items beyond them are left out.
  unsigned long count = itemCount < kHmnData2Capacity ? itemCount : kHmnData2Capacity;
  for (unsigned long i = 0; i < count; ++i) {
    hmnName& entry = record->entries[i];
    std::string code;
    unsigned int rc = GetAttributeValue(items[i], kLanguageAttribute, code);
    if (!DoneOrNotFound(rc)) return rc;
    // The terminator needs a byte too, so a code exactly as long as the field is refused rather
    // than cut.
    if (code.size() >= sizeof entry.language) return kFailure;
    std::memcpy(entry.language, code.c_str(), code.size() + 1);

    char* text = nullptr;
    // Looks for a short name in the same language first. If there is none, the item's own text is
    // used, and if that is missing too the entry gets an empty name.
    rc = shortCount > 0 ? GetElementValueInElements(shorts, shortCount, kLanguageAttribute, code.c_str(), &text)
                        : kNotFound;
    if (rc == kNotFound) rc = m_xml->GetElementValueString(items[i], &text);
    if (!DoneOrNotFound(rc)) return rc;
    entry.name = strdup(text ? text : "");
    delete[] text;
    if (!entry.name) return kFailure;
    // Raised only once language and name are both set, so after a failure the count covers just
    // the complete entries.
    record->entryCount = i + 1;
  }
  return kDone;
}

// languages carries the wanted bits in and the written bits out. If 0x6 is requested and only the
// item for 0x2 is found and written, the caller gets 0x2. It stays 0 when any step up to the save
// fails.
unsigned int CHmnParser::WriteDataToFile(const char* path, const hmnData* record, unsigned int* languages) const {
  if (!path || !record || !languages || !m_xml) return kNullArgument;
  COMLOG('d', 0, "WriteHmnFile sequence start success");
  // Taken before the output is zeroed, since both use the same variable.
  const uint32_t requested = *languages;
  *languages = 0;
  unsigned int rc = kDone;
  void* document = OpenDocument(path, &rc);
  if (!document) {
    COMLOG('e', rc, "fail xmlparser CreateDocByFile");
  } else {
    unsigned int err = 0;
    void* root = m_xml->XdGetDocumentElement(document, &err);
    if (!root || err != 0) {
      rc = err != 0 ? err : kFailure;
      COMLOG('e', rc, "fail xmlparser GetDocumentElement");
    } else {
      uint32_t written = 0;
      rc = WriteItems(root, record, requested, &written);
      if (rc == kDone) {
        // The save runs even if no item matched; the bits are published only after it succeeds.
        int saved = m_xml->XdSave(document, path);
        if (saved != 0) {
          rc = static_cast<unsigned int>(saved);
          COMLOG('e', rc, "fail xmlparser Save");
        } else {
          *languages = written;
        }
      }
    }
    if (root) m_xml->XdDeleteNode(root);
    m_xml->XdDeleteDoc(document);
  }
  COMLOG('d', 0, "WriteHmnFile end (result = %lu)", static_cast<unsigned long>(rc));
  return rc;
}

unsigned int CHmnParser::WriteItems(void* root, const hmnData* record, uint32_t requested, uint32_t* written) const {
  void** items = nullptr;
  unsigned long count = 0;
  unsigned int rc = GetNodesInElement(root, "medianame_item", items, count);
  if (rc != kDone) return rc;
  for (unsigned long i = 0; i < count; ++i) {
    std::string code;
    if (GetAttributeValue(items[i], kLanguageAttribute, code) != kDone) continue;
    uint32_t bit = GetLanguageID(code.c_str());
    char* name = nullptr;
    // Items are left alone if their language is unknown, was not requested or has no name in the
    // record. The name is not freed here.
    if (bit == 0 || (bit & requested) == 0 || !GetMediaName(record, bit, &name) || !name) continue;
    unsigned int set = m_xml->XdSetElementValue(items[i], "", 0);
    if (set == kDone) set = m_xml->XdSetElementValue(items[i], name, 1);
    if (set != kDone) {
      // The items before stay written; the save below keeps them.
      COMLOG('e', set, "fail xmlparser SetElementValue");
      // The return value stays kDone, so the caller learns of the stop only from bits missing in
      // its languages.
      break;
    }
    *written |= bit;
    // The item's short names would hide the new name on reading; a relative path selects them
    // (a leading "/" would select from the document's root and find none).
    void** shorts = nullptr;
    unsigned long shortCount = 0;
    if (GetNodesInElement(items[i], "medianame_item_short", shorts, shortCount) == kDone) {
      for (unsigned long k = 0; k < shortCount; ++k)
        if (m_xml->XdRemoveElement(shorts[k]) != 0) break;
      ReleaseNodes(shorts, shortCount);
    }
  }
  ReleaseNodes(items, count);
  return kDone;
}

// Adds an item under parent without checking whether that language already has one. Nothing is
// saved here, so the caller has to save the document. Only the handle of the new item is released.
unsigned int CHmnParser::AppendMediaNameItem(void* parent, const char* name, const char* code) const {
  if (!parent || !name || !code || !m_xml) return kNullArgument;
  unsigned int err = 0;
  void* item = m_xml->XdCreateElementWithValue(parent, "medianame_item", name, nullptr, 1, &err);
  if (!item || err != 0) {
    if (item) m_xml->XdDeleteNode(item);
    return err != 0 ? err : kFailure;
  }
  unsigned int rc = static_cast<unsigned int>(m_xml->XdSetAttribute(item, kLanguageAttribute, code));
  m_xml->XdDeleteNode(item);
  return rc;
}
