/*
 * Loads the XML parser plug-in at run time, keeps its functions as pointers and wraps those that
 * fill caller buffers. Initialize must have returned true before the string and node methods are
 * used, since they call through the pointers unchecked. GetString and GetNodeArray hold the shared
 * pattern, one call for the size and a second for the content; the short methods only choose the
 * function, the name for the log and whether an empty result is acceptable. What they return is
 * allocated with new[] and belongs to the caller.
 */
#include "CXmlpxdWrapper.h"

#include <new>

#include "admbase.h"
#include "comlog.h"

namespace {

constexpr const char* kParserPluginName = "molvinxmlpxd.plugin";
constexpr const char* kLoadLockName = "xmlpxd";
constexpr unsigned kLoadLockTimeoutMs = 3000;

// A null module gives a null slot, so a failed load needs no branch of its own: Initialize finds
// the first name unbound and reports it. F is deduced from the slot, which gives each pointer its
// own signature.
template <typename F>
void BindOne(HMODULE module, const char* name, F* slot) {
  *slot = module ? reinterpret_cast<F>(GetProcAddress(module, name)) : nullptr;
}

}  // namespace

// The bound pointers lead into the plug-in, so no call may go through them once it is unloaded
// here.
CXmlpxdWrapper::~CXmlpxdWrapper() {
  if (m_bundle) {
    FreeLibrary(m_bundle);
    m_bundle = nullptr;
  }
}

// True means that all 33 functions are bound; a single missing one makes the whole parser
// unusable. After false a loaded plug-in stays held until the destructor frees it.
bool CXmlpxdWrapper::Initialize() {
  char path[1024];
  void* held = nullptr;
  // The lock guards only the loading and binding; the parser is used without it.
  if (admbase::getLibPath(kParserPluginName, path, sizeof path) &&
      admbase::lock(kLoadLockName, &held, kLoadLockTimeoutMs) == 0) {
    m_bundle = LoadLibrary(path);
    if (!m_bundle) COMLOG('e', 0, "LoadLibraryW() failed.");
    BindOne(m_bundle, "CreateDocByBin", &m_CreateDocByBin);
    BindOne(m_bundle, "CreateDocByFile", &m_CreateDocByFile);
    BindOne(m_bundle, "CreateNewDoc", &m_CreateNewDoc);
    BindOne(m_bundle, "DeleteDoc", &m_DeleteDoc);
    BindOne(m_bundle, "GetXMLandAppDataBin", &m_GetXMLandAppDataBin);
    BindOne(m_bundle, "Save", &m_Save);
    BindOne(m_bundle, "GetAppData", &m_GetAppData);
    BindOne(m_bundle, "SetAppData", &m_SetAppData);
    BindOne(m_bundle, "DeleteNode", &m_DeleteNode);
    BindOne(m_bundle, "GetDocumentElement", &m_GetDocumentElement);
    BindOne(m_bundle, "CreateElement", &m_CreateElement);
    BindOne(m_bundle, "CreateElementWithValue", &m_CreateElementWithValue);
    BindOne(m_bundle, "GetElementsByElementName", &m_GetElementsByElementName);
    BindOne(m_bundle, "GetAllChildElements", &m_GetAllChildElements);
    BindOne(m_bundle, "GetFirstChild", &m_GetFirstChild);
    BindOne(m_bundle, "GetNextSibling", &m_GetNextSibling);
    BindOne(m_bundle, "GetParentNode", &m_GetParentNode);
    BindOne(m_bundle, "CloneElement", &m_CloneElement);
    BindOne(m_bundle, "GetElementName", &m_GetElementName);
    BindOne(m_bundle, "AppendChild", &m_AppendChild);
    BindOne(m_bundle, "RemoveElement", &m_RemoveElement);
    BindOne(m_bundle, "ReplaceChild", &m_ReplaceChild);
    BindOne(m_bundle, "SetElementValue", &m_SetElementValue);
    BindOne(m_bundle, "GetElementValue", &m_GetElementValue);
    BindOne(m_bundle, "GetElementText", &m_GetElementText);
    BindOne(m_bundle, "GetAttributes", &m_GetAttributes);
    BindOne(m_bundle, "GetAttributeName", &m_GetAttributeName);
    BindOne(m_bundle, "GetAttributeValue", &m_GetAttributeValue);
    BindOne(m_bundle, "PutAttributeValue", &m_PutAttributeValue);
    BindOne(m_bundle, "RemoveAttribute", &m_RemoveAttribute);
    BindOne(m_bundle, "SetAttribute", &m_SetAttribute);
    BindOne(m_bundle, "SelectNodes", &m_SelectNodes);
    BindOne(m_bundle, "SelectNodesInElement", &m_SelectNodesInElement);
    // Released before the check below, which reads only this object's own pointers.
    admbase::unlock(held);
  }

  // In binding order, so that a parser that could not be loaded at all reports the first name.
  const struct {
    const char* name;
    bool bound;
  } entries[] = {
      {"CreateDocByBin", m_CreateDocByBin != nullptr},
      {"CreateDocByFile", m_CreateDocByFile != nullptr},
      {"CreateNewDoc", m_CreateNewDoc != nullptr},
      {"DeleteDoc", m_DeleteDoc != nullptr},
      {"GetXMLandAppDataBin", m_GetXMLandAppDataBin != nullptr},
      {"Save", m_Save != nullptr},
      {"GetAppData", m_GetAppData != nullptr},
      {"SetAppData", m_SetAppData != nullptr},
      {"DeleteNode", m_DeleteNode != nullptr},
      {"GetDocumentElement", m_GetDocumentElement != nullptr},
      {"CreateElement", m_CreateElement != nullptr},
      {"CreateElementWithValue", m_CreateElementWithValue != nullptr},
      {"GetElementsByElementName", m_GetElementsByElementName != nullptr},
      {"GetAllChildElements", m_GetAllChildElements != nullptr},
      {"GetFirstChild", m_GetFirstChild != nullptr},
      {"GetNextSibling", m_GetNextSibling != nullptr},
      {"GetParentNode", m_GetParentNode != nullptr},
      {"CloneElement", m_CloneElement != nullptr},
      {"GetElementName", m_GetElementName != nullptr},
      {"AppendChild", m_AppendChild != nullptr},
      {"RemoveElement", m_RemoveElement != nullptr},
      {"ReplaceChild", m_ReplaceChild != nullptr},
      {"SetElementValue", m_SetElementValue != nullptr},
      {"GetElementValue", m_GetElementValue != nullptr},
      {"GetElementText", m_GetElementText != nullptr},
      {"GetAttributes", m_GetAttributes != nullptr},
      {"GetAttributeName", m_GetAttributeName != nullptr},
      {"GetAttributeValue", m_GetAttributeValue != nullptr},
      {"PutAttributeValue", m_PutAttributeValue != nullptr},
      {"RemoveAttribute", m_RemoveAttribute != nullptr},
      {"SetAttribute", m_SetAttribute != nullptr},
      {"SelectNodes", m_SelectNodes != nullptr},
      {"SelectNodesInElement", m_SelectNodesInElement != nullptr},
  };
  // Catches a row lost from or added to the table. A new binding above needs its own row and a
  // higher number here, or its absence from the plug-in would go unnoticed.
  static_assert(sizeof entries / sizeof entries[0] == 33);
  for (const auto& entry : entries) {
    if (!entry.bound) {
      COMLOG('e', 0, "GetProcAddress() failed. %s", entry.name);
      return false;
    }
  }
  return true;
}

// `name` serves only the log. `out` is written on success alone, so after a nonzero result the
// caller has nothing to free.
unsigned int CXmlpxdWrapper::GetString(TextGetter getter, const char* name, bool emptyAllowed, const void* node,
                                       char** out) const {
  unsigned int err = 0;
  unsigned long length = getter(node, nullptr, 0, &err);
  if (err != 0) {
    COMLOG('e', err, "%s() failed.", name);
    return err;
  }
  // Only element values may be empty; for names and attribute values a length of 0 is reported as
  // failure 1.
  if (length == 0 && !emptyAllowed) {
    COMLOG('e', 1, "%s() failed.", name);
    return 1;
  }
  // The length leaves out the terminator: 5 characters need 6 bytes, and 6 is also the capacity
  // given to the second call.
  char* text = new (std::nothrow) char[length + 1];
  if (!text) {
    COMLOG('e', 1, "new char_t() failed.");
    return 1;
  }
  unsigned long written = getter(node, text, length + 1, &err);
  if (err != 0) {
    COMLOG('e', err, "%s() failed.", name);
    delete[] text;
    return err;
  }
  // Takes the smaller of the two lengths, so the terminator stays inside the buffer even when the
  // second call reports more: with length 5 and 9 written it goes to index 5.
  text[written <= length ? written : length] = '\0';
  *out = text;
  return 0;
}

unsigned int CXmlpxdWrapper::GetElementNameString(const void* element, char** out) const {
  return GetString(m_GetElementName, "XdGetElementName", false, element, out);
}

unsigned int CXmlpxdWrapper::GetElementValueString(const void* element, char** out) const {
  return GetString(m_GetElementValue, "XdGetElementValue", true, element, out);
}

unsigned int CXmlpxdWrapper::GetAttributeNameString(const void* attribute, char** out) const {
  return GetString(m_GetAttributeName, "XdGetAttributeName", false, attribute, out);
}

unsigned int CXmlpxdWrapper::GetAttributeValueString(const void* attribute, char** out) const {
  return GetString(m_GetAttributeValue, "XdGetAttributeValue", false, attribute, out);
}

// On 0 with a count above 0 the caller owns both the array and the nodes in it, and has to release
// each node as well as the array.
unsigned int CXmlpxdWrapper::GetNodeArray(NodeGetter getter, const char* name, bool emptyAllowed,
                                          const void* element, void*** out, unsigned long* count) const {
  if (!out || !count) return 2;
  unsigned long stored = 0;
  unsigned int err = 0;
  unsigned long total = getter(element, nullptr, 0, &stored, &err);
  *count = total;
  if (err != 0) {
    COMLOG('e', err, "%s() failed.", name);
    *count = 0;
    return err;
  }
  // Finding nothing is a success here, whatever emptyAllowed says. `out` is not written in this
  // case, so callers must go by the count.
  if (total == 0) return 0;
  // The parentheses null the slots, which lets the cleanup below skip those the getter did not
  // fill.
  void** nodes = new (std::nothrow) void*[total]();
  if (!nodes) {
    COMLOG('e', 1, "new PNODE() failed.");
    *count = 0;
    return 1;
  }
  stored = 0;
  unsigned long again = getter(element, nodes, total, &stored, &err);
  // Both the cleanup loop and the caller index by this number, so it is held to the array's size:
  // 5 reported for 3 slots becomes 3.
  if (stored > total) stored = total;
  *count = stored;
  // Where an empty result is not allowed, a second call that finds nothing after the first
  // reported nodes is a failure even with err 0, and returns 1.
  if (err != 0 || (!emptyAllowed && again == 0)) {
    COMLOG('e', err, "%s() failed.", name);
    // Nodes stored before the failure are released one by one, since deleting the array alone
    // would leak them.
    for (unsigned long i = 0; i < stored; ++i)
      if (nodes[i]) m_DeleteNode(nodes[i]);
    delete[] nodes;
    *out = nullptr;
    *count = 0;
    return err != 0 ? err : 1;
  }
  *out = nodes;
  return 0;
}

unsigned int CXmlpxdWrapper::GetAllChildElementsNode(const void* element, void*** out, unsigned long* count) const {
  return GetNodeArray(m_GetAllChildElements, "XdGetAllChildElements", true, element, out, count);
}

unsigned int CXmlpxdWrapper::GetAttributesNode(const void* element, void*** out, unsigned long* count) const {
  return GetNodeArray(m_GetAttributes, "XdGetAttributes", false, element, out, count);
}
