// Base of the media plug-in's XML file readers and writers: the parser binding's node handles
// turned into reads and writes by XPath. Every handle and array it obtains is released before it
// returns. Codes: 0 done, 1 failure (no memory, or the parser stored nothing it had counted),
// 2 a required argument is null, 4 not found, otherwise the parser's own code.
#pragma once

#include <string>

class CXmlpxdWrapper;

class CMediaFileParser {
 public:
  explicit CMediaFileParser(CXmlpxdWrapper* xml) : m_xml(xml) {}
  virtual ~CMediaFileParser() = default;

  // On 0 a new array of the selected handles (document order) and its length; free with ReleaseNodes.
  unsigned int GetNodes(const void* document, const char* path, void**& nodes, unsigned long& count) const;
  unsigned int GetNodesInElement(const void* element, const char* path, void**& nodes, unsigned long& count) const;
  unsigned int ReleaseNodes(void**& nodes, unsigned long count) const;

  // The text (or attribute value) of the first node the path selects.
  unsigned int GetElementValueByXPath(const void* document, const char* path, std::string& value) const;
  unsigned int GetAttributeValueByXPath(const void* document, const char* path, std::string& value) const;
  unsigned int GetElementValueInElementByXPath(const void* element, const char* path, std::string& value) const;
  unsigned int GetAttributeValueInElementByXPath(const void* element, const char* path, std::string& value) const;
  // The element's attribute of that name, compared ignoring case.
  unsigned int GetAttributeValue(const void* element, const char* name, std::string& value) const;

  // Sets every selected node in document order, stopping at the first failure.
  unsigned int SetElementValueByXPath(void* document, const char* path, const char* value, int flag) const;
  unsigned int SetAttributeValueByXPath(void* document, const char* path, const char* value) const;
  unsigned int SetElementValueInElementByXPath(const void* element, const char* path, std::string& value,
                                               int flag) const;
  unsigned int SetAttributeValueInElementByXPath(const void* element, const char* path, std::string& value) const;

  unsigned int RemoveAllChildElements(void* element) const;
  // The text of the first element whose attribute `name` equals `value` ignoring case, as a new
  // array (free with delete[]); 4 when none does.
  unsigned int GetElementValueInElements(void** elements, unsigned long count, const char* name, const char* value,
                                         char** text) const;

 protected:
  // The parser's document of the file (free with XdDeleteDoc), or null with *code the parser's
  // code (1 when it gave none).
  void* OpenDocument(const char* path, unsigned int* code) const;
  // A new copy of the text (free with delete[]); null when memory runs out.
  static char* NewText(const std::string& text);

  CXmlpxdWrapper* m_xml;

 private:
  template <typename Select>
  unsigned int Collect(Select select, const void* context, const char* path, void**& nodes,
                       unsigned long& count) const;
  unsigned int ReadFirst(bool inElement, bool attribute, const void* context, const char* path,
                         std::string& value) const;
  unsigned int WriteAll(bool inElement, bool attribute, const void* context, const char* path, const char* value,
                        int flag) const;
};
