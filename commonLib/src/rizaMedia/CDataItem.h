// One item laid over a block: its template and where its bytes start (not owned).
#pragma once

#include <string>

#include "ItemTemplate.h"

class CDataItem {
 public:
  CDataItem(const tagItemTemplate& itemTemplate, unsigned char* data) : m_template(itemTemplate), m_data(data) {}

  bool GetIntegerValue(INTEGER& value) const;
  bool SetIntegerValue(INTEGER value) const;
  bool GetStringValue(std::string& value) const;
  // False with *needed = length + 1 (when given) when the text does not fit with a terminator.
  bool SetStringValue(const char* text, unsigned long* needed) const;
  // Zero-fills the item and copies the bytes to its start; false for no bytes or more than fit.
  bool SetData(const unsigned char* bytes, unsigned long length) const;

  const tagItemTemplate& GetTemplate() const { return m_template; }
  uint64_t GetSize() const { return m_template.size; }
  uint64_t GetOffset() const { return m_template.offset; }
  unsigned char* GetData() const { return m_data; }

 private:
  bool IsUtf16() const;
  bool IntegerFits() const;

  tagItemTemplate m_template;
  unsigned char* m_data;
};
