/*
 * Loads a POP header XML file into a record and writes a record back into an existing file.
 * Reading passes each value through ReadText, which only marks a missing or empty one so that the
 * rest is still read; the marks become the return code at the end. Writing sets each value where
 * it stands or creates it under the single param_set, then empties the paper-type list and appends
 * the entries anew. Both directions carry an error code that skips the remaining steps after a
 * failure, so the document is released in one place and saved only when every step succeeded.
 */
#include "CPopHeaderParser.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "CXmlpxdWrapper.h"
#include "MediaResultCodes.h"
#include "ZephNamespace.h"
#include "admbase.h"
#include "comlog.h"

namespace {

using namespace media;
constexpr uint32_t kNotOneParamSet = kUnreadable;

// Elements are found by qualified name anywhere in the document, so the prefix must be "zeph".
constexpr const char* kParamSetPath = "//*[name()='zeph:param_set']";
constexpr const char* kDbFormatVerPath = "//*[name()='zeph:db_format_ver']";
constexpr const char* kProductIdPath = "//*[name()='zeph:product_id']";
constexpr const char* kMaxMediumNumPath = "//*[name()='zeph:max_medium_num']";
constexpr const char* kPopDbTimePath = "//*[name()='zeph:pop-db-time']";
constexpr const char* kPaperTypesPath = "//*[name()='zeph:papertype_info_list']";
constexpr const char* kPaperTypePath = "//*[name()='zeph:papertype_info']";
// Without leading slashes these two are evaluated from one papertype_info element and match only
// its direct children, so an entry cannot pick up the value of another.
constexpr const char* kVisiblePath = "*[name()='zeph:visible']";
constexpr const char* kChecksumPath = "*[name()='zeph:checksum']";

// Reads one value: 0 with the text, or sets the marks; a failure other than "not found" is 1.
uint32_t ReadText(unsigned int rc, const std::string& text, bool* found, bool* missing, bool* empty) {
  *found = false;
  // Absent and empty both return kDone with found left false: the caller goes on to the next value
  // but must not convert this one.
  if (rc == kNotFound) {
    *missing = true;
    return kDone;
  }
  if (rc != 0) return kFailure;
  if (text.empty()) {
    *empty = true;
    return kDone;
  }
  *found = true;
  return kDone;
}

}  // namespace

uint32_t CPopHeaderParser::GetDataFromFile(const char* path, popHeader* record) const {
  if (!path || !record || !m_xml) return kParameterError;
  unsigned int err = 0;
  void* document = m_xml->XdCreateDocByFile(path, &err);
  // A document that comes together with an error code is still deleted, or it would leak.
  if (!document || err != 0) {
    if (document) m_xml->XdDeleteDoc(document);
    return kFailure;
  }
  bool missing = false, empty = false, found = false;
  uint32_t error = kDone;
  std::string text;

  unsigned int rc = GetElementValueByXPath(document, kDbFormatVerPath, text);
  error = ReadText(rc, text, &found, &missing, &empty);
  // An empty text also has rc 0 and is stored; only an absent element leaves the field as it was.
  if (error == kDone && rc == 0) {
    record->dbFormatVersion = NewText(text);
    if (!record->dbFormatVersion) error = kNoMemory;
  }

  // Each row pairs a path with a converter that stores into the record only when the parse
  // succeeded. The product id is hexadecimal, so "1A2B" gives 6699, while the other two are
  // decimal.
  const struct {
    const char* path;
    bool (*convert)(const char*, popHeader*);
  } numbers[] = {
      {kProductIdPath,
       [](const char* t, popHeader* r) {
         uint32_t v = 0;
         if (!admbase::string16_to_uint32(t, &v)) return false;
         r->productId = v;
         return true;
       }},
      {kMaxMediumNumPath,
       [](const char* t, popHeader* r) {
         uint32_t v = 0;
         if (!admbase::string10_to_uint32(t, &v)) return false;
         r->maxMediumNum = v;
         return true;
       }},
      {kPopDbTimePath,
       [](const char* t, popHeader* r) {
         int64_t v = 0;
         if (!admbase::string10_to_int64(t, &v)) return false;
         r->popDbTime = v;
         return true;
       }},
  };
  for (const auto& number : numbers) {
    if (error != kDone) break;
    text.clear();
    // ReadText takes the text by reference, so it sees what the inner call filled in, whatever the
    // order in which the arguments are evaluated.
    error = ReadText(GetElementValueByXPath(document, number.path, text), text, &found, &missing, &empty);
    if (error == kDone && found && !number.convert(text.c_str(), record)) error = kFailure;
  }

  if (error == kDone) error = ReadPaperTypes(document, record, &missing, &empty);
  m_xml->XdDeleteDoc(document);
  if (error != kDone) return error;
  // Missing outranks empty: a file without a product id and with an empty time stamp returns
  // kMissing, with all its other values in the record.
  return missing ? kMissing : empty ? kEmpty : kDone;
}

uint32_t CPopHeaderParser::ReadPaperTypes(void* document, popHeader* record, bool* missing, bool* empty) const {
  void** elements = nullptr;
  unsigned long count = 0;
  unsigned int rc = GetNodes(document, kPaperTypePath, elements, count);
  // A file without a single entry is marked as missing something, and the record's list is left
  // alone.
  if (rc == kNotFound) {
    *missing = true;
    return kDone;
  }
  if (rc != 0) return kFailure;
  uint32_t error = kDone;
  // The record keeps the count in 32 bits, so a larger one is refused rather than cut off.
  if (count > UINT32_MAX) error = kFailure;
  paperData* entries = error == kDone ? new (std::nothrow) paperData[count]() : nullptr;
  if (error == kDone && !entries) error = kNoMemory;
  // Handed to the record before the entries are filled, so that after a failure in the loop the
  // caller can still free the array and the ids read so far.
  if (entries) {
    record->paperTypes = entries;
    record->paperTypeCount = static_cast<uint32_t>(count);
  }
  for (unsigned long i = 0; i < count && error == kDone; ++i) {
    paperData& entry = entries[i];
    // Every value is read afresh: what one entry lacks is never taken from the one before.
    std::string text;
    bool found = false;
    unsigned int idRc = GetAttributeValue(elements[i], "id", text);
    error = ReadText(idRc, text, &found, missing, empty);
    if (error != kDone) break;
    // Each entry gets an id string: a missing attribute is marked and stored as the empty text.
    if (idRc != 0) text.clear();
    entry.id = NewText(text);
    if (!entry.id) {
      error = kNoMemory;
      break;
    }

    text.clear();
    error = ReadText(GetElementValueInElementByXPath(elements[i], kVisiblePath, text), text, &found, missing, empty);
    if (error != kDone) break;
    // "ON" in any case gives 1 and every other text 0; an absent or empty element leaves the
    // entry's initial value.
    if (found) entry.visible = strcasecmp(text.c_str(), "ON") == 0 ? 1 : 0;

    text.clear();
    error = ReadText(GetElementValueInElementByXPath(elements[i], kChecksumPath, text), text, &found, missing, empty);
    if (error != kDone) break;
    uint32_t checksum = 0;
    if (found) {
      // A checksum that does not parse as hexadecimal fails the whole read, unlike an absent or
      // empty one, which is only marked.
      if (!admbase::string16_to_uint32(text.c_str(), &checksum)) error = kFailure;
      entry.checksum = checksum;
    }
  }
  // Reached after the last entry and after every break alike, so the nodes are released exactly
  // once.
  ReleaseNodes(elements, count);
  return error;
}

// Sets the value of an element found anywhere in the document, or creates the element under
// paramSet when there is none. The parser's own code goes to the log with `message`; the caller
// only learns kFailure.
uint32_t CPopHeaderParser::WriteValue(void* document, void* paramSet, const char* name, const char* text,
                                      const char* message) const {
  std::string path = std::string("//*[name()='") + name + "']";
  unsigned int rc = SetElementValueByXPath(document, path.c_str(), text, 0);
  if (rc == kNotFound) {
    unsigned int err = 0;
    void* created = m_xml->XdCreateElementWithValue(paramSet, name, text, kZephCommonNamespaceUri, 0, &err);
    // This relies on XdDeleteNode giving back the handle while the new element stays in the
    // document.
    if (created) m_xml->XdDeleteNode(created);
    // A null node with err 0 must not pass as success, so kFailure stands in for the missing code.
    rc = created && err == 0 ? 0 : (err != 0 ? err : kFailure);
  }
  if (rc != 0) {
    COMLOG('e', rc, "%s", message);
    return kFailure;
  }
  return kDone;
}

uint32_t CPopHeaderParser::WriteDataToFile(const char* path, const popHeader* record) const {
  if (!path || !record || !m_xml) return kParameterError;
  COMLOG('d', 0, "WritePopHeaderFile sequence start success");
  unsigned int err = 0;
  void* document = m_xml->XdCreateDocByFile(path, &err);
  if (!document || err != 0) {
    COMLOG('e', err, "fail xmlparser CreateDocByFile");
    if (document) m_xml->XdDeleteDoc(document);
    COMLOG('d', 0, "WritePopHeaderFile end (result = %lu)", static_cast<unsigned long>(kFailure));
    return kFailure;
  }
  uint32_t result = kDone;
  void** paramSets = nullptr;
  unsigned long paramSetCount = 0;
  void** lists = nullptr;
  unsigned long listCount = 0;
  void* createdList = nullptr;

  unsigned int rc = GetNodes(document, kParamSetPath, paramSets, paramSetCount);
  // Exactly one param_set is needed, because it becomes the parent of every value or list that has
  // to be created.
  if (rc != 0 || paramSetCount != 1) {
    COMLOG('e', rc, "fail xmlparser SelectNodes get count XPATH_PARAM_SET");
    result = kNotOneParamSet;
  }
  void* paramSet = result == kDone ? paramSets[0] : nullptr;

  // The longest signed 64-bit decimal has 20 characters and fits in 24 with its terminator;
  // 4294967295 and its terminator fill the 11 exactly.
  char productId[256], popDbTime[24], maxMediumNum[11];
  // A zeroed record read from a file without this element still has null here, so it cannot be
  // written back as it is.
  if (result == kDone && !record->dbFormatVersion) {
    COMLOG('e', 0, "fail xmlparser SetElementValueByXPath XPATH_DB_FORMAT_VER");
    result = kFailure;
  }
  if (result == kDone)
    result = WriteValue(document, paramSet, "zeph:db_format_ver", record->dbFormatVersion,
                        "fail xmlparser SetElementValueByXPath XPATH_DB_FORMAT_VER");
  if (result == kDone) {
    // Pads to at least four digits, so 0x2B is written as "002B", which the reader parses as
    // hexadecimal.
    int n = std::snprintf(productId, sizeof productId, "%04X", static_cast<unsigned>(record->productId));
    if (n < 0 || static_cast<size_t>(n) >= sizeof productId) {
      COMLOG('e', 1, "fail parse PRODUCT_ID");
      result = kFailure;
    }
  }
  if (result == kDone)
    result = WriteValue(document, paramSet, "zeph:product_id", productId,
                        "fail xmlparser SetElementValueByXPath PRODUCT_ID");
  if (result == kDone) {
    int n = std::snprintf(popDbTime, sizeof popDbTime, "%lld", static_cast<long long>(record->popDbTime));
    if (n < 0 || static_cast<size_t>(n) >= sizeof popDbTime) result = kFailure;
  }
  if (result == kDone)
    result = WriteValue(document, paramSet, "zeph:pop-db-time", popDbTime,
                        "fail xmlparser SetElementValueByXPath XPATH_POP_DB_TIME");
  if (result == kDone) {
    int n = std::snprintf(maxMediumNum, sizeof maxMediumNum, "%u", static_cast<unsigned>(record->maxMediumNum));
    if (n < 0 || static_cast<size_t>(n) >= sizeof maxMediumNum) result = kFailure;
  }
  if (result == kDone)
    result = WriteValue(document, paramSet, "zeph:max_medium_num", maxMediumNum,
                        "fail xmlparser SetElementValueByXPath XPATH_MAX_MEDIUM_NUM");

  // Points to either createdList or lists[0]. Those two are released at the end, so this pointer
  // must not be released as well.
  void* list = nullptr;
  if (result == kDone) {
    rc = GetNodes(document, kPaperTypesPath, lists, listCount);
    // A missing list is created, and rc goes back to 0 so that the test closing this block sees
    // success.
    if (rc == kNotFound) {
      err = 0;
      createdList = m_xml->XdCreateElement(paramSet, "zeph:papertype_info_list", kZephCommonNamespaceUri, &err);
      if (!createdList || err != 0) rc = err != 0 ? err : kFailure;
      else rc = 0;
      list = createdList;
      if (rc != 0) COMLOG('e', rc, "fail xmlparser SelectNodes get count XPATH_PAPER_TYPES");
    } else if (rc != 0) {
      COMLOG('e', rc, "fail xmlparser SelectNodes get count XPATH_PAPER_TYPES");
    } else {
      list = lists[0];
    }
    if (rc != 0) result = kFailure;
  }
  if (result == kDone) {
    rc = RemoveAllChildElements(list);
    // kNotFound is accepted, since a list without children, such as one just created, is already
    // in the wanted state.
    if (rc != 0 && rc != kNotFound) {
      COMLOG('e', rc, "fail xmlparser RemoveAllChildElements XPATH_PAPER_TYPES");
      result = kFailure;
    }
  }
  // The list has been emptied by now, but only in memory; the error skips the save and the file
  // keeps its entries.
  if (result == kDone && record->paperTypeCount > 0 && !record->paperTypes) result = kParameterError;
  for (uint32_t i = 0; result == kDone && i < record->paperTypeCount; ++i) {
    rc = AppendPaperType(list, &record->paperTypes[i]);
    if (rc != 0) {
      COMLOG('e', rc, "fail xmlparser AppendPaperType XPATH_PAPER_TYPES");
      result = kFailure;
    }
  }
  if (result == kDone) {
    int saved = m_xml->XdSave(document, path);
    if (saved != 0) {
      COMLOG('e', static_cast<unsigned>(saved), "fail xmlparser Save");
      result = kFailure;
    }
  }

  // Node handles go before the document they belong to. This part also runs after failures, when
  // some of them are still null or 0.
  if (createdList) m_xml->XdDeleteNode(createdList);
  ReleaseNodes(lists, listCount);
  ReleaseNodes(paramSets, paramSetCount);
  m_xml->XdDeleteDoc(document);
  COMLOG('d', 0, "WritePopHeaderFile end (result = %lu)", static_cast<unsigned long>(result));
  return result;
}

// A failure part way leaves the incomplete element in the document, so a caller must not save
// after a nonzero result; WriteDataToFile skips its save in that case.
uint32_t CPopHeaderParser::AppendPaperType(void* list, const paperData* entry) const {
  if (!list || !entry || !m_xml) return kNullArgument;
  unsigned int err = 0;
  void* info = m_xml->XdCreateElement(list, "zeph:papertype_info", kZephCommonNamespaceUri, &err);
  if (!info || err != 0) {
    if (info) m_xml->XdDeleteNode(info);
    return err != 0 ? err : kFailure;
  }
  uint32_t rc = static_cast<uint32_t>(m_xml->XdSetAttribute(info, "id", entry->id));
  if (rc == 0) {
    // err is not reset between the calls, which works because each further call is reached only
    // while it is still 0.
    void* visible = m_xml->XdCreateElementWithValue(info, "zeph:visible", entry->visible ? "ON" : "OFF",
                                                    kZephCommonNamespaceUri, 0, &err);
    if (visible) m_xml->XdDeleteNode(visible);
    if (!visible || err != 0) rc = err != 0 ? err : kFailure;
  }
  if (rc == 0) {
    char checksum[256];
    int n = std::snprintf(checksum, sizeof checksum, "%04X", static_cast<unsigned>(entry->checksum));
    if (n < 0 || static_cast<size_t>(n) >= sizeof checksum) {
      rc = kFailure;
    } else {
      void* element =
          m_xml->XdCreateElementWithValue(info, "zeph:checksum", checksum, kZephCommonNamespaceUri, 0, &err);
      if (element) m_xml->XdDeleteNode(element);
      if (!element || err != 0) rc = err != 0 ? err : kFailure;
    }
  }
  m_xml->XdDeleteNode(info);
  return rc;
}
