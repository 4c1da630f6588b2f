// The ordered items of one block.
#pragma once

#include <vector>

#include "CDataItem.h"

class CDataGroup {
 public:
  // Items back to back from the block's first byte, in template order; the caller has checked
  // that they fit. False for a null block or no templates.
  bool Attach(unsigned char* block, const std::vector<tagItemTemplate>& templates);
  const CDataItem* GetItemById(const char* name) const;
  bool GetItemTemplates(std::vector<tagItemTemplate>* out) const;
  void clear() { m_items.clear(); }

 private:
  std::vector<CDataItem> m_items;
};
