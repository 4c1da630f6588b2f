// An MIT block with its map laid over it, plus the length-prefixed binary items: an integer item
// holding a length L whose L data bytes follow the item's declared place in the block.
#pragma once

#include "CDataDomain.h"

class CMitData : public CDataDomain {
 public:
  CMitData() = default;
  CMitData(const CMitData& other) : CDataDomain() { copier(other); }
  CMitData& operator=(const CMitData& other) {
    if (this != &other) copier(other);
    return *this;
  }

  // The L data bytes, zero-padded to the capacity; false (logged) when L exceeds the capacity
  // or the data do not end inside the block.
  bool GetBinaryItemData(const char* name, unsigned char* destination, unsigned long capacity) const;
  // Overwrites the L data bytes with min(L, length) bytes and zeros; L itself is kept.
  bool SetBinaryItemData(const char* name, const unsigned char* bytes, unsigned long length);

 private:
  // Where the item's data start in the block and how many there are; false (logged) otherwise.
  bool LocateBinaryItem(const char* name, uint64_t* start, uint32_t* length) const;
};
