/*
 * Reads and writes one item in place, in a block it does not own. Integer and string access is
 * checked against the template's type, and every access is bounded by its size. The setters are
 * const because they change the block, not the object.
 */
#include "CDataItem.h"

#include <strings.h>

#include <cstring>

bool CDataItem::IsUtf16() const { return strcasecmp(m_template.encoding.c_str(), "utf-16") == 0; }

// Both integer methods pass here first, so their loops stay inside the item; bytes beyond the
// element width are left alone.
bool CDataItem::IntegerFits() const {
  const unsigned width = ElementWidth(m_template.elementType);
  return m_template.itemType == DATAITEM_INTEGER && m_data && width != 0 && m_template.size >= width;
}

bool CDataItem::GetIntegerValue(INTEGER& value) const {
  if (!IntegerFits()) return false;
  const unsigned width = ElementWidth(m_template.elementType);
  uint64_t v = 0;
  // Lowest byte first on any host: bytes 34 12 (hex) with width 2 give 0x1234.
  for (unsigned i = 0; i < width; ++i) v |= static_cast<uint64_t>(m_data[i]) << (8 * i);
  switch (width) {
    case 1: value.u8 = static_cast<uint8_t>(v); break;
    case 2: value.u16 = static_cast<uint16_t>(v); break;
    case 4: value.u32 = static_cast<uint32_t>(v); break;
    default: value.u64 = v; break;
  }
  return true;
}

bool CDataItem::SetIntegerValue(INTEGER value) const {
  if (!IntegerFits()) return false;
  const unsigned width = ElementWidth(m_template.elementType);
  uint64_t v = width == 1 ? value.u8 : width == 2 ? value.u16 : width == 4 ? value.u32 : value.u64;
  for (unsigned i = 0; i < width; ++i) m_data[i] = static_cast<unsigned char>(v >> (8 * i));
  return true;
}

bool CDataItem::GetStringValue(std::string& value) const {
  if (m_template.itemType != DATAITEM_STRING || !m_data) return false;
  if (m_template.size == 0 && !IsUtf16()) return false;
  // An item filled to its last byte has no zero; its whole size is then the text.
  const void* nul = std::memchr(m_data, 0, m_template.size);
  size_t length = nul ? static_cast<size_t>(static_cast<const unsigned char*>(nul) - m_data) : m_template.size;
  value.assign(reinterpret_cast<const char*>(m_data), length);
  return true;
}

bool CDataItem::SetStringValue(const char* text, unsigned long* needed) const {
  if (m_template.itemType != DATAITEM_STRING || !m_data || !text) return false;
  const size_t length = std::strlen(text);
  const bool utf16 = IsUtf16();
  if (!utf16 && length == 0) return false;
  // Seven characters need 8 bytes, although the zero fill below supplies the terminator when only
  // the text is copied.
  if (m_template.size < length + 1) {
    if (needed) *needed = length + 1;
    return false;
  }
  std::memset(m_data, 0, m_template.size);
  std::memcpy(m_data, text, utf16 ? length + 1 : length);
  return true;
}

bool CDataItem::SetData(const unsigned char* bytes, unsigned long length) const {
  if (!bytes || length == 0 || length > m_template.size || !m_data) return false;
  std::memset(m_data, 0, m_template.size);
  std::memcpy(m_data, bytes, length);
  return true;
}
