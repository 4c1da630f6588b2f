/*
 * Lays items end to end over a caller's block and finds them by name; the block is not copied, so
 * the items are usable only while it lives.
 */
#include "CDataGroup.h"

#include <strings.h>

bool CDataGroup::Attach(unsigned char* block, const std::vector<tagItemTemplate>& templates) {
  if (!block || templates.empty()) return false;
  m_items.clear();
  uint64_t at = 0;
  for (const tagItemTemplate& t : templates) {
    m_items.emplace_back(t, block + at);
    // Sizes 2, 4 and 8 put items at 0, 2 and 6.
    at += t.size;
  }
  return true;
}

const CDataItem* CDataGroup::GetItemById(const char* name) const {
  if (!name) return nullptr;
  for (const CDataItem& item : m_items)
    if (strcasecmp(item.GetTemplate().name.c_str(), name) == 0) return &item;
  return nullptr;
}

bool CDataGroup::GetItemTemplates(std::vector<tagItemTemplate>* out) const {
  if (!out) return false;
  out->clear();
  for (const CDataItem& item : m_items) out->push_back(item.GetTemplate());
  return true;
}
