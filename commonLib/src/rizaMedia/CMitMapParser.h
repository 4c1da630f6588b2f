// Reads an MIT map (root "mit", one "param" per item in block order) into item templates.
#pragma once

#include <vector>

#include "CMediaFileParser.h"
#include "ItemTemplate.h"

class CMitMapParser : public CMediaFileParser {
 public:
  explicit CMitMapParser(CXmlpxdWrapper* xml) : CMediaFileParser(xml) {}

  // 0 with the templates replaced; 6 null path or binding, 3001 not an XML document, 8 any fault
  // of the map's content (the map is rejected whole and the templates are left unchanged).
  unsigned int GetDataFromFile(const char* mapPath, std::vector<tagItemTemplate>& templates) const;

  // Keyword (any case) to its enum value; -1 (all bits set) for null or an unknown keyword.
  static uint32_t GetDataItemType(const char* keyword);
  static uint32_t GetElementSigned(const char* keyword);
  static uint32_t GetElementType(const char* keyword);

 private:
  bool ReadParam(void* param, std::vector<tagItemTemplate>& templates) const;
};
