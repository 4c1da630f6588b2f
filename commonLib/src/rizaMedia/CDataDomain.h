// A byte block (owned) with the item layout laid over it; items are read and written by name.
#pragma once

#include <string>
#include <vector>

#include "CDataGroup.h"

class CDataDomain {
 public:
  CDataDomain() = default;
  // Both raise an exception carrying "ERROR" when the copy cannot be made.
  CDataDomain(const CDataDomain& other);
  CDataDomain& operator=(const CDataDomain& other);
  virtual ~CDataDomain();

  virtual bool write(unsigned char* destination, unsigned long capacity) const;
  virtual bool Read(const unsigned char* bytes, unsigned long size, const std::vector<tagItemTemplate>& templates);
  virtual bool GetIntegerValue(const char* name, INTEGER& value) const;
  virtual bool SetIntegerValue(const char* name, INTEGER value) const;
  virtual bool GetStringValue(const char* name, std::string& value) const;
  virtual bool SetStringValue(const char* name, const char* text, unsigned long* needed) const;
  virtual bool GetBinaryValue(const char* name, unsigned char* destination, unsigned long capacity) const;
  virtual bool SetBinaryValue(const char* name, const unsigned char* bytes, unsigned long size);
  // Both drop the items with the block they point into.
  virtual bool allocate(const unsigned char* bytes, unsigned long size);
  virtual void dispose();
  // Refuses a layout whose sizes add up to more than the block holds; then no item is left.
  virtual bool Attach(const std::vector<tagItemTemplate>& templates);
  virtual void copier(const CDataDomain& other);
  virtual bool compare(const CDataDomain& other) const;

  const unsigned char* GetData() const { return m_block; }
  unsigned long GetSize() const { return m_size; }
  unsigned char* GetItemData(const char* name) const;
  bool GetItemSize(const char* name, unsigned long* size) const;
  bool operator==(const CDataDomain& other) const { return compare(other); }
  bool operator!=(const CDataDomain& other) const { return !compare(other); }

 private:
  unsigned char* m_block = nullptr;  // malloc'd
  unsigned long m_size = 0;
  CDataGroup m_group;
};
