// The media plug-in's binding of the XML parser plug-in molvinxmlpxd, found beside the media
// plug-in's bundle. One binding serves one exported call: made on the stack, initialised, used and
// destroyed before the call returns, so nothing of the parser stays bound between calls.
#pragma once

#include "MacUtility.h"
#include "XmlPxdInterface.h"

class CXmlpxdWrapper {
 public:
  CXmlpxdWrapper() = default;
  virtual ~CXmlpxdWrapper();
  CXmlpxdWrapper(const CXmlpxdWrapper&) = delete;
  CXmlpxdWrapper& operator=(const CXmlpxdWrapper&) = delete;

  // Loads the parser under the named lock "xmlpxd" and binds all 33 entry points; false (and
  // logged) when any is missing. After false the object must only be destroyed.
  bool Initialize();

  // Forwarders: the parser's results unchanged; only after a successful Initialize.
  void* XdCreateDocByBin(const unsigned char* bytes, unsigned long length, int mode, unsigned int* err) const {
    return m_CreateDocByBin(bytes, length, mode, err);
  }
  void* XdCreateDocByFile(const char* path, unsigned int* err) const { return m_CreateDocByFile(path, err); }
  void XdDeleteDoc(void* document) const { m_DeleteDoc(document); }
  int XdSave(const void* document, const char* path) const { return m_Save(document, path); }
  void XdDeleteNode(void* node) const { m_DeleteNode(node); }
  void* XdGetDocumentElement(const void* document, unsigned int* err) const {
    return m_GetDocumentElement(document, err);
  }
  void* XdCreateElement(void* parent, const char* name, const char* namespaceUri, unsigned int* err) const {
    return m_CreateElement(parent, name, namespaceUri, err);
  }
  void* XdCreateElementWithValue(void* parent, const char* name, const char* value, const char* namespaceUri,
                                 int flag, unsigned int* err) const {
    return m_CreateElementWithValue(parent, name, value, namespaceUri, flag, err);
  }
  unsigned long XdGetAllChildElements(const void* element, void** buffer, unsigned long capacity,
                                      unsigned long* stored, unsigned int* err) const {
    return m_GetAllChildElements(element, buffer, capacity, stored, err);
  }
  void* XdCloneElement(void* element, int deep, unsigned int* err) const { return m_CloneElement(element, deep, err); }
  unsigned long XdGetElementName(const void* element, char* buffer, unsigned long size, unsigned int* err) const {
    return m_GetElementName(element, buffer, size, err);
  }
  void* XdAppendChild(void* parent, void* child, unsigned int* err) const { return m_AppendChild(parent, child, err); }
  int XdRemoveElement(void* element) const { return m_RemoveElement(element); }
  unsigned int XdSetElementValue(void* element, const char* value, int flag) const {
    return m_SetElementValue(element, value, flag);
  }
  unsigned long XdGetElementValue(const void* element, char* buffer, unsigned long size, unsigned int* err) const {
    return m_GetElementValue(element, buffer, size, err);
  }
  unsigned long XdGetAttributes(const void* element, void** buffer, unsigned long capacity, unsigned long* stored,
                                unsigned int* err) const {
    return m_GetAttributes(element, buffer, capacity, stored, err);
  }
  unsigned long XdGetAttributeName(const void* attribute, char* buffer, unsigned long size, unsigned int* err) const {
    return m_GetAttributeName(attribute, buffer, size, err);
  }
  unsigned long XdGetAttributeValue(const void* attribute, char* buffer, unsigned long size, unsigned int* err) const {
    return m_GetAttributeValue(attribute, buffer, size, err);
  }
  unsigned int XdPutAttributeValue(void* attribute, const char* value) const {
    return m_PutAttributeValue(attribute, value);
  }
  int XdSetAttribute(void* element, const char* name, const char* value) const {
    return m_SetAttribute(element, name, value);
  }
  unsigned int XdSelectNodes(const void* document, const char* xpath, void** buffer, unsigned long capacity,
                             unsigned long* count) const {
    return m_SelectNodes(document, xpath, buffer, capacity, count);
  }
  unsigned int SelectNodesInElement(const void* element, const char* xpath, void** buffer, unsigned long capacity,
                                    unsigned long* count) const {
    return m_SelectNodesInElement(element, xpath, buffer, capacity, count);
  }

  // Two-call getters: a new NUL-terminated text (free with delete[]); 0 or the parser's code (1 for
  // an empty name, or when memory runs out); nothing is stored on failure.
  unsigned int GetElementNameString(const void* element, char** out) const;
  unsigned int GetElementValueString(const void* element, char** out) const;  // "" for an empty text
  unsigned int GetAttributeNameString(const void* attribute, char** out) const;
  unsigned int GetAttributeValueString(const void* attribute, char** out) const;  // 1 for an empty value
  // A new array of handles (each freed with XdDeleteNode, then the array with delete[]) and its
  // length; 0 with *count 0 and *out untouched when there is none; 2 for a null out or count.
  unsigned int GetAllChildElementsNode(const void* element, void*** out, unsigned long* count) const;
  unsigned int GetAttributesNode(const void* element, void*** out, unsigned long* count) const;

 private:
  using TextGetter = unsigned long (*)(const void*, char*, unsigned long, unsigned int*);
  using NodeGetter = unsigned long (*)(const void*, void**, unsigned long, unsigned long*, unsigned int*);
  unsigned int GetString(TextGetter getter, const char* name, bool emptyAllowed, const void* node, char** out) const;
  unsigned int GetNodeArray(NodeGetter getter, const char* name, bool emptyAllowed, const void* element, void*** out,
                            unsigned long* count) const;

  HMODULE m_bundle = nullptr;
  // In binding order.
  XMLPXD_CreateDocByBin m_CreateDocByBin = nullptr;
  XMLPXD_CreateDocByFile m_CreateDocByFile = nullptr;
  XMLPXD_CreateNewDoc m_CreateNewDoc = nullptr;
  XMLPXD_DeleteDoc m_DeleteDoc = nullptr;
  XMLPXD_GetXMLandAppDataBin m_GetXMLandAppDataBin = nullptr;
  XMLPXD_Save m_Save = nullptr;
  XMLPXD_GetAppData m_GetAppData = nullptr;
  XMLPXD_SetAppData m_SetAppData = nullptr;
  XMLPXD_DeleteNode m_DeleteNode = nullptr;
  XMLPXD_GetDocumentElement m_GetDocumentElement = nullptr;
  XMLPXD_CreateElement m_CreateElement = nullptr;
  XMLPXD_CreateElementWithValue m_CreateElementWithValue = nullptr;
  XMLPXD_GetElementsByElementName m_GetElementsByElementName = nullptr;
  XMLPXD_GetAllChildElements m_GetAllChildElements = nullptr;
  XMLPXD_GetFirstChild m_GetFirstChild = nullptr;
  XMLPXD_GetNextSibling m_GetNextSibling = nullptr;
  XMLPXD_GetParentNode m_GetParentNode = nullptr;
  XMLPXD_CloneElement m_CloneElement = nullptr;
  XMLPXD_GetElementName m_GetElementName = nullptr;
  XMLPXD_AppendChild m_AppendChild = nullptr;
  XMLPXD_RemoveElement m_RemoveElement = nullptr;
  XMLPXD_ReplaceChild m_ReplaceChild = nullptr;
  XMLPXD_SetElementValue m_SetElementValue = nullptr;
  XMLPXD_GetElementValue m_GetElementValue = nullptr;
  XMLPXD_GetElementText m_GetElementText = nullptr;
  XMLPXD_GetAttributes m_GetAttributes = nullptr;
  XMLPXD_GetAttributeName m_GetAttributeName = nullptr;
  XMLPXD_GetAttributeValue m_GetAttributeValue = nullptr;
  XMLPXD_PutAttributeValue m_PutAttributeValue = nullptr;
  XMLPXD_RemoveAttribute m_RemoveAttribute = nullptr;
  XMLPXD_SetAttribute m_SetAttribute = nullptr;
  XMLPXD_SelectNodes m_SelectNodes = nullptr;
  XMLPXD_SelectNodesInElement m_SelectNodesInElement = nullptr;
};
