// Owner names in "ownerList": 32-bit ids, owner scrambling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CNameList.h"

class COwnerList : public CNameList {
 public:
  // The list's operations under the names the database uses (see CNameList).
  static constexpr const char* kFileName = "ownerList";

  explicit COwnerList(const std::string& folder);

  int AddOwner(const std::string& name, uint32_t* id) { return Add(name, id); }
  int DeleteOwner(uint32_t id) { return Delete(id); }
  const std::string* GetOwner(uint32_t id) const { return Get(id); }
  uint32_t GetOwnerMngId(const std::string& name) const { return GetMngId(name); }
  void GetOwnerList(std::vector<COwnerSection*>* list) const { GetList(list); }

  int ReadOwnerList() { return Read(); }
  int WriteOwnerList() const { return Write(); }
};
