/*
 * Loads an XML parser library at run time, binds its functions to member pointers and uses them to
 * read or build one document. A successful initialize comes first; lookups then start from the
 * root handle, while building starts with GetRootElement and ends with Save. Node handles belong
 * to the parser: lookups release their own or pass them to the caller, and created ones are
 * collected in m_created. clean() gives everything back while the library is still loaded.
 */
#include "XMLWrapper.h"

#include <vector>

namespace {

// The parser reports failure as the largest unsigned value. Test for it before adding 1 to a
// length, since the sum would wrap to 0.
constexpr unsigned long kFailed = static_cast<unsigned long>(-1);
constexpr int kAttributeSlots = 4;
constexpr unsigned long kAttributeTextSize = 256;

}  // namespace

CXMLWrapper::~CXMLWrapper() { clean(); }

// The function type comes from the target member, and the cast hides any mismatch with the
// library's real signature, so the typedef has to match the export.
template <typename Fn>
static bool BindTo(HMODULE module, const char* name, Fn* target) {
  *target = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return *target != nullptr;
}

int CXMLWrapper::initialize(const char* parserPath, const char* filePath, const char* rootName,
                            const char* /*version*/, const char* /*encoding*/) {
  // A second call without clean() in between is refused, and the document already open stays as it
  // was.
  if (m_module) return -1;
  m_module = LoadLibrary(parserPath);
  if (!m_module) return -1;
  // Binding stops at the first missing name, leaving the later pointers null; Unload then clears
  // those already set.
  bool bound = BindTo(m_module, "CreateDocByFile", &m_CreateDocByFile) &&
               BindTo(m_module, "CreateNewDoc", &m_CreateNewDoc) &&
               BindTo(m_module, "CreateElement", &m_CreateElement) &&
               BindTo(m_module, "CreateElementWithValue", &m_CreateElementWithValue) &&
               BindTo(m_module, "GetDocumentElement", &m_GetDocumentElement) &&
               BindTo(m_module, "GetElementsByElementName", &m_GetElementsByElementName) &&
               BindTo(m_module, "GetElementValue", &m_GetElementValue) &&
               BindTo(m_module, "GetAttributes", &m_GetAttributes) &&
               BindTo(m_module, "GetAttributeName", &m_GetAttributeName) &&
               BindTo(m_module, "GetAttributeValue", &m_GetAttributeValue) &&
               BindTo(m_module, "SetAttribute", &m_SetAttribute) && BindTo(m_module, "Save", &m_Save) &&
               BindTo(m_module, "DeleteNode", &m_DeleteNode) && BindTo(m_module, "DeleteDoc", &m_DeleteDoc);
  if (!bound) {
    Unload();
    return -1;
  }
  unsigned error = 0;
  if (filePath && *filePath) {
    m_doc = m_CreateDocByFile(filePath, &error);
    if (!m_doc || error != 0) {
      // A document can come back together with an error, so it is still deleted. This must precede
      // Unload, which clears m_DeleteDoc and frees the library holding its code.
      if (m_doc) m_DeleteDoc(m_doc);
      m_doc = nullptr;
      Unload();
      return -1;
    }
    // An opened file gets its root at once because the lookups need it. A new document leaves
    // m_root null until GetRootElement is called.
    m_root = m_GetDocumentElement(m_doc, &error);
    if (!m_root || error != 0) {
      if (m_root) m_DeleteNode(m_root);
      m_root = nullptr;
      m_DeleteDoc(m_doc);
      m_doc = nullptr;
      Unload();
      return -1;
    }
    return 0;
  }
  if (rootName && *rootName) {
    m_doc = m_CreateNewDoc(rootName, "1.0", "utf-8", &error);
    if (!m_doc || error != 0) {
      if (m_doc) m_DeleteDoc(m_doc);
      m_doc = nullptr;
      Unload();
      return -1;
    }
    return 0;
  }
  // With neither a path nor a root name the parser stays loaded, so clean() must run before
  // another initialize.
  return -1;
}

// Clearing the pointers lets methods that test them, such as CreateElem and Save, fail quietly
// instead of calling into a freed library.
void CXMLWrapper::Unload() {
  FreeLibrary(m_module);
  m_module = nullptr;
  m_CreateDocByFile = nullptr;
  m_CreateNewDoc = nullptr;
  m_CreateElement = nullptr;
  m_CreateElementWithValue = nullptr;
  m_GetDocumentElement = nullptr;
  m_GetElementsByElementName = nullptr;
  m_GetElementValue = nullptr;
  m_GetAttributes = nullptr;
  m_GetAttributeName = nullptr;
  m_GetAttributeValue = nullptr;
  m_SetAttribute = nullptr;
  m_Save = nullptr;
  m_DeleteNode = nullptr;
  m_DeleteDoc = nullptr;
}

// Nodes go first, then the root, the document and finally the library, because each release is a
// call into that library. A repeated call finds nothing left to release, so the destructor may
// follow an explicit clean().
void CXMLWrapper::clean() {
  if (m_module) {
    for (void* node : m_created) m_DeleteNode(node);
    if (m_root) m_DeleteNode(m_root);
    if (m_doc) m_DeleteDoc(m_doc);
  }
  m_created.clear();
  m_root = nullptr;
  m_doc = nullptr;
  if (m_module) Unload();
}

int CXMLWrapper::GetXMLElementVal(const char* name, std::string* out) {
  if (!name || !out || !m_root) return -1;
  void* handle = nullptr;
  unsigned long stored = 0;
  unsigned error = 0;
  // One slot is enough to detect duplicates, because the returned count covers all matches: two
  // elements give found 2 and stored 1, and the one handle is released.
  unsigned long found = m_GetElementsByElementName(m_root, name, &handle, 1, &stored, &error);
  if (found != 1 || stored != 1 || error != 0) {
    if (stored > 0 && handle) m_DeleteNode(handle);
    return -1;
  }
  // The first call, without a buffer, asks for the length, and the second copies the text. A
  // length of 5 gives a zero-filled buffer of 6, so the text ends in a null byte.
  unsigned long length = m_GetElementValue(handle, nullptr, 0, &error);
  std::vector<char> text;
  unsigned long copied = 0;
  if (error == 0 && length != kFailed) {
    text.assign(length + 1, '\0');
    copied = m_GetElementValue(handle, text.data(), length + 1, &error);
  }
  // Released before the results are judged, so success and failure both give the handle back.
  m_DeleteNode(handle);
  if (error != 0 || length == kFailed || copied == kFailed) return -1;
  out->assign(text.data());
  return static_cast<int>(copied);
}

int CXMLWrapper::GetXMLElementList(void* element, const char* name, void** handles, int capacity) {
  if (!name || !handles || capacity < 0) return -1;
  if (!element) element = m_root;
  if (!element) return -1;
  unsigned long stored = 0;
  unsigned error = 0;
  m_GetElementsByElementName(element, name, handles, static_cast<unsigned long>(capacity), &stored, &error);
  // The cap keeps the loop below, and a caller trusting the result, inside the array. Matches
  // beyond the capacity are no error: with 7 matches and room for 4, at most 4 is returned.
  if (stored > static_cast<unsigned long>(capacity)) stored = static_cast<unsigned long>(capacity);
  // Handles already stored are released here, so after -1 the caller has none to free.
  if (error != 0) {
    for (unsigned long i = 0; i < stored; ++i)
      if (handles[i]) m_DeleteNode(handles[i]);
    return -1;
  }
  return static_cast<int>(stored);
}

// Zero capacity makes the parser count without handing out handles. A failure also gives 0, so it
// looks the same as no match.
int CXMLWrapper::GetXMLElementCount(void* element, const char* name) {
  if (!name || !m_GetElementsByElementName) return 0;
  if (!element) element = m_root;
  if (!element) return 0;
  unsigned long stored = 0;
  unsigned error = 0;
  unsigned long found = m_GetElementsByElementName(element, name, nullptr, 0, &stored, &error);
  if (error != 0 || found == kFailed) return 0;
  return static_cast<int>(found);
}

int CXMLWrapper::GetAtbVal(void* element, const char* name, std::string* out) {
  if (!element || !name || !out || !m_GetAttributes) return -1;
  void* attributes[kAttributeSlots] = {};
  unsigned long stored = 0;
  unsigned error = 0;
  unsigned long total = m_GetAttributes(element, attributes, kAttributeSlots, &stored, &error);
  if (stored > kAttributeSlots) stored = kAttributeSlots;
  // Every exit after the attribute call goes through this, since the attribute handles are nodes
  // the parser expects back.
  auto releaseAll = [&] {
    for (unsigned long i = 0; i < stored; ++i)
      if (attributes[i]) m_DeleteNode(attributes[i]);
  };
  if (total == 0 || total == kFailed || error != 0) {
    releaseAll();
    return -1;
  }
  for (unsigned long i = 0; i < stored; ++i) {
    if (!attributes[i]) continue;
    char attributeName[kAttributeTextSize] = {};
    // Reset for each attribute, so that an unreadable name skips that attribute alone.
    error = 0;
    m_GetAttributeName(attributes[i], attributeName, sizeof attributeName, &error);
    if (error != 0 || std::string(attributeName) != name) continue;
    char value[kAttributeTextSize] = {};
    error = 0;
    m_GetAttributeValue(attributes[i], value, sizeof value, &error);
    if (error == 0) out->assign(value);
    releaseAll();
    return error == 0 ? 0 : -1;
  }
  releaseAll();
  return -1;
}

// Called before the error is checked, so a node returned along with an error is still released by
// clean().
void* CXMLWrapper::Track(void* node) {
  if (node) m_created.push_back(node);
  return node;
}

// The root is kept in m_root and not in m_created, so clean() releases it once.
void* CXMLWrapper::GetRootElement() {
  if (!m_root && m_doc) {
    unsigned error = 0;
    m_root = m_GetDocumentElement(m_doc, &error);
    if (error != 0 && m_root) {
      m_DeleteNode(m_root);
      m_root = nullptr;
    }
  }
  return m_root;
}

// The error is 2 when no call could be made, and otherwise whatever the parser sets, starting from
// 0.
void* CXMLWrapper::CreateElem(void* parent, const char* name, unsigned* error) {
  unsigned local = 0;
  if (!error) error = &local;
  *error = 2;
  if (!m_CreateElement || !parent) return nullptr;
  *error = 0;
  void* node = Track(m_CreateElement(parent, name, nullptr, error));
  return *error == 0 ? node : nullptr;
}

void* CXMLWrapper::CreateElemWithValue(void* parent, const char* name, const char* value, int flag,
                                       unsigned* error) {
  unsigned local = 0;
  if (!error) error = &local;
  *error = 2;
  if (!m_CreateElementWithValue || !parent) return nullptr;
  *error = 0;
  void* node = Track(m_CreateElementWithValue(parent, name, value, nullptr, flag, error));
  return *error == 0 ? node : nullptr;
}

bool CXMLWrapper::SetAttribute(void* element, const char* name, const char* value) {
  return m_SetAttribute && element && m_SetAttribute(element, name, value) == 0;
}

bool CXMLWrapper::Save(const char* path) { return m_Save && m_doc && path && m_Save(m_doc, path) == 0; }

// Meant for handles from GetXMLElementList. A created node stays in m_created, so passing it here
// would have clean() release it a second time.
void CXMLWrapper::DeleteNode(void* node) {
  if (m_DeleteNode && node) m_DeleteNode(node);
}
