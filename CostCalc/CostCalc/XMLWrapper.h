// A thin access object over the XML parser plug-in for one settings document: loads the parser,
// opens or creates the document, and offers the lookups and builders the settings readers and the
// user settings writer need. Used for one read or write, then cleaned.
#pragma once

#include <string>
#include <vector>

#include "MacUtility.h"
#include "XmlPxdInterface.h"

class CXMLWrapper {
 public:
  CXMLWrapper() = default;
  ~CXMLWrapper();
  CXMLWrapper(const CXMLWrapper&) = delete;
  CXMLWrapper& operator=(const CXMLWrapper&) = delete;

  // Loads the parser and opens `filePath`, or creates a document with root `rootName` when there
  // is no file path. The version and encoding are not used: new documents are "1.0" and "utf-8".
  // 0 or -1 (a parser that lacks a function is unloaded again).
  int initialize(const char* parserPath, const char* filePath, const char* rootName, const char* version,
                 const char* encoding);
  // Releases the root handle, the node handles made through this object, the document and the parser.
  void clean();

  void* GetDoc() const { return m_doc; }
  bool IsParserLoaded() const { return m_module != nullptr; }

  // Text of the one element `name` below the root: its length, or -1 (missing, twice, error).
  int GetXMLElementVal(const char* name, std::string* out);
  // Handles of the elements `name` below `element` (the root when null), at most `capacity`: how
  // many were stored, or -1. The caller frees each with DeleteNode.
  int GetXMLElementList(void* element, const char* name, void** handles, int capacity);
  int GetXMLElementCount(void* element, const char* name);
  // Value of one of the element's first four attributes (name compared with case): 0 or -1.
  int GetAtbVal(void* element, const char* name, std::string* out);
  // Failure texts of the readers go nowhere.
  void WriteLog(const char* /*text*/) {}

  // ---- building (handles are released by clean) ----
  // The root element (fetched once and kept); null on failure.
  void* GetRootElement();
  void* CreateElem(void* parent, const char* name, unsigned* error);
  void* CreateElemWithValue(void* parent, const char* name, const char* value, int flag, unsigned* error);
  bool SetAttribute(void* element, const char* name, const char* value);
  bool Save(const char* path);
  void DeleteNode(void* node);

 private:
  void Unload();
  void* Track(void* node);

  HMODULE m_module = nullptr;
  void* m_doc = nullptr;
  void* m_root = nullptr;
  XMLPXD_CreateDocByFile m_CreateDocByFile = nullptr;
  XMLPXD_CreateNewDoc m_CreateNewDoc = nullptr;
  XMLPXD_CreateElement m_CreateElement = nullptr;
  XMLPXD_CreateElementWithValue m_CreateElementWithValue = nullptr;
  XMLPXD_GetDocumentElement m_GetDocumentElement = nullptr;
  XMLPXD_GetElementsByElementName m_GetElementsByElementName = nullptr;
  XMLPXD_GetElementValue m_GetElementValue = nullptr;
  XMLPXD_GetAttributes m_GetAttributes = nullptr;
  XMLPXD_GetAttributeName m_GetAttributeName = nullptr;
  XMLPXD_GetAttributeValue m_GetAttributeValue = nullptr;
  XMLPXD_SetAttribute m_SetAttribute = nullptr;
  XMLPXD_Save m_Save = nullptr;
  XMLPXD_DeleteNode m_DeleteNode = nullptr;
  XMLPXD_DeleteDoc m_DeleteDoc = nullptr;
  std::vector<void*> m_created;
};
