/*
 * Keeps a private heap copy of a byte block and a group of named items that point into it. Read
 * copies the bytes first and then lays out the items; the getters and setters find an item by name
 * and leave the work to it. Since items hold no bytes of their own, replacing the block always
 * drops them, and a copy of the object needs its layout attached anew.
 */
#include "CDataDomain.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

CDataDomain::CDataDomain(const CDataDomain& other) { copier(other); }

CDataDomain& CDataDomain::operator=(const CDataDomain& other) {
  if (this != &other) copier(other);
  return *this;
}

CDataDomain::~CDataDomain() { std::free(m_block); }

// Without a block there is nothing to write, which counts as success even for a null destination.
bool CDataDomain::write(unsigned char* destination, unsigned long capacity) const {
  if (!m_block) return true;
  if (!destination || capacity < m_size) return false;
  std::memcpy(destination, m_block, m_size);
  return true;
}

bool CDataDomain::Read(const unsigned char* bytes, unsigned long size, const std::vector<tagItemTemplate>& templates) {
  if (!bytes || size == 0 || templates.empty()) return false;
  return allocate(bytes, size) && Attach(templates);
}

bool CDataDomain::GetIntegerValue(const char* name, INTEGER& value) const {
  const CDataItem* item = m_group.GetItemById(name);
  return item && item->GetIntegerValue(value);
}

bool CDataDomain::SetIntegerValue(const char* name, INTEGER value) const {
  const CDataItem* item = m_group.GetItemById(name);
  return item && item->SetIntegerValue(value);
}

bool CDataDomain::GetStringValue(const char* name, std::string& value) const {
  const CDataItem* item = m_group.GetItemById(name);
  return item && item->GetStringValue(value);
}

bool CDataDomain::SetStringValue(const char* name, const char* text, unsigned long* needed) const {
  const CDataItem* item = m_group.GetItemById(name);
  return item && text && item->SetStringValue(text, needed);
}

// Refuses a buffer that is too small instead of cutting the value short.
bool CDataDomain::GetBinaryValue(const char* name, unsigned char* destination, unsigned long capacity) const {
  const CDataItem* item = m_group.GetItemById(name);
  if (!item || !destination || capacity < item->GetSize() || !item->GetData()) return false;
  if (item->GetSize()) std::memcpy(destination, item->GetData(), item->GetSize());
  return true;
}

bool CDataDomain::SetBinaryValue(const char* name, const unsigned char* bytes, unsigned long size) {
  const CDataItem* item = m_group.GetItemById(name);
  return item && bytes && size != 0 && item->SetData(bytes, size);
}

// bytes must not point into this object's own block, which is freed before the copy. Null bytes
// give a zeroed block, and size 0 succeeds with no block at all.
bool CDataDomain::allocate(const unsigned char* bytes, unsigned long size) {
  // Items never outlive the block they point into.
  m_group.clear();
  std::free(m_block);
  m_block = nullptr;
  m_size = size;
  if (size == 0) return true;
  m_block = static_cast<unsigned char*>(std::calloc(size, 1));
  if (!m_block) {
    m_size = 0;
    return false;
  }
  if (bytes) std::memcpy(m_block, bytes, size);
  return true;
}

void CDataDomain::dispose() {
  m_group.clear();
  std::free(m_block);
  m_block = nullptr;
  m_size = 0;
}

bool CDataDomain::Attach(const std::vector<tagItemTemplate>& templates) {
  // Summed with a wrap check: sizes come from files and printers.
  // A refused layout leaves no items behind.
  m_group.clear();
  uint64_t total = 0;
  for (const tagItemTemplate& t : templates) {
    // With total at 8, a size of UINT64_MAX - 3 would wrap the sum to 4 and pass the test below;
    // compared this way it is refused.
    if (t.size > UINT64_MAX - total) return false;
    total += t.size;
  }
  // Only the sum of the sizes is tested here; the offsets go on to m_group.Attach.
  if (total > m_size) return false;
  return m_group.Attach(m_block, templates);
}

void CDataDomain::copier(const CDataDomain& other) {
  if (!other.m_block) return;
  if (m_block || m_size != other.m_size) {
    dispose();
    if (!allocate(other.m_block, other.m_size)) throw std::runtime_error("ERROR");
  } else if (!allocate(other.m_block, other.m_size)) {
    throw std::runtime_error("ERROR");
  }
  // The other object's items point into its own block, so only their templates are taken and
  // attached to the new one. Failure throws because a constructor cannot return it.
  std::vector<tagItemTemplate> templates;
  other.m_group.GetItemTemplates(&templates);
  if (!templates.empty() && !Attach(templates)) throw std::runtime_error("ERROR");
}

// Compares the bytes only: equal blocks with different item layouts are equal.
bool CDataDomain::compare(const CDataDomain& other) const {
  if (m_size != other.m_size) return false;
  if (m_size == 0) return true;
  return m_block && other.m_block && std::memcmp(m_block, other.m_block, m_size) == 0;
}

// The pointer leads into this object's block and is no longer valid after the next Read, dispose
// or destruction.
unsigned char* CDataDomain::GetItemData(const char* name) const {
  const CDataItem* item = m_group.GetItemById(name);
  return item ? item->GetData() : nullptr;
}

bool CDataDomain::GetItemSize(const char* name, unsigned long* size) const {
  const CDataItem* item = m_group.GetItemById(name);
  if (!item || !size) return false;
  *size = item->GetSize();
  return true;
}
