/*
 * Selects XML nodes by XPath and reads or writes them through the parser binding. The by-path
 * methods are thin wrappers that choose a context (document or element) and a target (text or
 * attribute) and pass both as flags to ReadFirst or WriteAll. Those get their handles from
 * GetNodes or GetNodesInElement, which share Collect, and give them back through ReleaseNodes.
 * Handles go back to the parser, while the array around them and the strings it returns are freed
 * with delete[].
 */
#include "CMediaFileParser.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "CXmlpxdWrapper.h"
#include "MediaResultCodes.h"

using namespace media;

// Calls select twice: without a buffer to learn the count, then with an array of that size. The
// outputs are set only on success, so a caller has nothing to release after a failure.
template <typename Select>
unsigned int CMediaFileParser::Collect(Select select, const void* context, const char* path, void**& nodes,
                                       unsigned long& count) const {
  if (!context || !path || !m_xml) return kNullArgument;
  unsigned long total = 0;
  unsigned int rc = select(context, path, nullptr, 0, &total);
  if (rc != kDone) return rc;
  if (total == 0) return kNotFound;
  // Zeroed, because ReleaseNodes skips null entries and may get an array that was filled only in
  // part.
  void** array = new (std::nothrow) void*[total]();
  if (!array) return kFailure;
  unsigned long stored = 0;
  rc = select(context, path, array, total, &stored);
  // Keeps the count within the array when the second call reports more than the first: 3 counted
  // and 5 reported gives 3.
  if (stored > total) stored = total;
  if (rc == kDone && stored > 0) {
    nodes = array;
    count = stored;
    return kDone;
  }
  // Passes total, not stored, so that handles stored before a failure are deleted too.
  ReleaseNodes(array, total);
  return rc != kDone ? rc : kFailure;
}

unsigned int CMediaFileParser::GetNodes(const void* document, const char* path, void**& nodes,
                                        unsigned long& count) const {
  return Collect([this](const void* c, const char* p, void** b, unsigned long n, unsigned long* k) {
    return m_xml->XdSelectNodes(c, p, b, n, k);
  }, document, path, nodes, count);
}

unsigned int CMediaFileParser::GetNodesInElement(const void* element, const char* path, void**& nodes,
                                                 unsigned long& count) const {
  return Collect([this](const void* c, const char* p, void** b, unsigned long n, unsigned long* k) {
    return m_xml->SelectNodesInElement(c, p, b, n, k);
  }, element, path, nodes, count);
}

// The array is taken by reference and nulled, so the caller's pointer does not dangle. A zero
// count returns done without looking at the pointer.
unsigned int CMediaFileParser::ReleaseNodes(void**& nodes, unsigned long count) const {
  if (count == 0) return kDone;
  if (!nodes) return kNullArgument;
  for (unsigned long i = 0; i < count; ++i)
    if (nodes[i]) m_xml->XdDeleteNode(nodes[i]);
  delete[] nodes;
  nodes = nullptr;
  return kDone;
}

unsigned int CMediaFileParser::ReadFirst(bool inElement, bool attribute, const void* context, const char* path,
                                         std::string& value) const {
  void** nodes = nullptr;
  unsigned long count = 0;
  unsigned int rc = inElement ? GetNodesInElement(context, path, nodes, count) : GetNodes(context, path, nodes, count);
  if (rc != kDone) return rc;
  char* text = nullptr;
  // Index 0 is in range, as Collect never succeeds with an empty selection.
  rc = attribute ? m_xml->GetAttributeValueString(nodes[0], &text) : m_xml->GetElementValueString(nodes[0], &text);
  if (rc == kDone) value = text;
  ReleaseNodes(nodes, count);
  delete[] text;
  return rc;
}

unsigned int CMediaFileParser::GetElementValueByXPath(const void* document, const char* path,
                                                      std::string& value) const {
  return ReadFirst(false, false, document, path, value);
}

unsigned int CMediaFileParser::GetAttributeValueByXPath(const void* document, const char* path,
                                                        std::string& value) const {
  return ReadFirst(false, true, document, path, value);
}

unsigned int CMediaFileParser::GetElementValueInElementByXPath(const void* element, const char* path,
                                                               std::string& value) const {
  return ReadFirst(true, false, element, path, value);
}

unsigned int CMediaFileParser::GetAttributeValueInElementByXPath(const void* element, const char* path,
                                                                 std::string& value) const {
  return ReadFirst(true, true, element, path, value);
}

// Walks the attribute handles and compares names instead of using an XPath. An unreadable name
// ends the search with the parser's code, even if a later attribute would match.
unsigned int CMediaFileParser::GetAttributeValue(const void* element, const char* name, std::string& value) const {
  if (!element || !name || !m_xml) return kNullArgument;
  void** attributes = nullptr;
  unsigned long count = 0;
  unsigned int rc = m_xml->GetAttributesNode(element, &attributes, &count);
  if (rc != kDone) return rc;
  if (count == 0) return kNotFound;
  char* found = nullptr;
  rc = kNotFound;
  for (unsigned long i = 0; i < count; ++i) {
    char* attributeName = nullptr;
    unsigned int nameRc = m_xml->GetAttributeNameString(attributes[i], &attributeName);
    if (nameRc != kDone) {
      rc = nameRc;
      break;
    }
    bool match = strcasecmp(attributeName, name) == 0;
    delete[] attributeName;
    if (match) {
      rc = m_xml->GetAttributeValueString(attributes[i], &found);
      break;
    }
  }
  ReleaseNodes(attributes, count);
  if (rc == kDone) value = found;
  delete[] found;
  return rc;
}

// A null value is rejected before any node is selected; context and path are checked in Collect.
// The flag matters for elements only.
unsigned int CMediaFileParser::WriteAll(bool inElement, bool attribute, const void* context, const char* path,
                                        const char* value, int flag) const {
  if (!value) return kNullArgument;
  void** nodes = nullptr;
  unsigned long count = 0;
  unsigned int rc = inElement ? GetNodesInElement(context, path, nodes, count) : GetNodes(context, path, nodes, count);
  if (rc != kDone) return rc;
  // Nothing is rolled back: with three nodes and a failure on the second, the first keeps its new
  // value and the third is not touched.
  for (unsigned long i = 0; i < count && rc == kDone; ++i)
    rc = attribute ? m_xml->XdPutAttributeValue(nodes[i], value) : m_xml->XdSetElementValue(nodes[i], value, flag);
  ReleaseNodes(nodes, count);
  return rc;
}

unsigned int CMediaFileParser::SetElementValueByXPath(void* document, const char* path, const char* value,
                                                      int flag) const {
  return WriteAll(false, false, document, path, value, flag);
}

unsigned int CMediaFileParser::SetAttributeValueByXPath(void* document, const char* path, const char* value) const {
  return WriteAll(false, true, document, path, value, 0);
}

unsigned int CMediaFileParser::SetElementValueInElementByXPath(const void* element, const char* path,
                                                               std::string& value, int flag) const {
  return WriteAll(true, false, element, path, value.c_str(), flag);
}

unsigned int CMediaFileParser::SetAttributeValueInElementByXPath(const void* element, const char* path,
                                                                 std::string& value) const {
  return WriteAll(true, true, element, path, value.c_str(), 0);
}

unsigned int CMediaFileParser::RemoveAllChildElements(void* element) const {
  if (!element || !m_xml) return kNullArgument;
  void** children = nullptr;
  unsigned long count = 0;
  unsigned int rc = m_xml->GetAllChildElementsNode(element, &children, &count);
  if (rc != kDone) return rc;
  // Removing an element and deleting its handle are separate steps, so the handles are released
  // afterwards in either case. Children removed before a failure stay removed.
  for (unsigned long i = 0; i < count && rc == kDone; ++i)
    rc = static_cast<unsigned int>(m_xml->XdRemoveElement(children[i]));
  ReleaseNodes(children, count);
  return rc;
}

unsigned int CMediaFileParser::GetElementValueInElements(void** elements, unsigned long count, const char* name,
                                                         const char* value, char** text) const {
  if (!elements || !name || !value || !text || !m_xml) return kNullArgument;
  for (unsigned long i = 0; i < count; ++i) {
    std::string found;
    // An element whose attribute is absent or unreadable counts as no match, and the search goes
    // on to the next.
    if (GetAttributeValue(elements[i], name, found) == kDone && strcasecmp(found.c_str(), value) == 0)
      return m_xml->GetElementValueString(elements[i], text);
  }
  return kNotFound;
}

char* CMediaFileParser::NewText(const std::string& text) {
  // One more byte for the terminator: "abc" takes 4.
  char* copy = new (std::nothrow) char[text.size() + 1];
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

void* CMediaFileParser::OpenDocument(const char* path, unsigned int* code) const {
  unsigned int err = 0;
  void* document = m_xml->XdCreateDocByFile(path, &err);
  if (!document || err != 0) {
    // A document that comes with an error code is deleted, so the caller gets either a document or
    // a code, not both.
    if (document) m_xml->XdDeleteDoc(document);
    *code = err != 0 ? err : kFailure;
    return nullptr;
  }
  *code = kDone;
  return document;
}
