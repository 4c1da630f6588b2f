// Section (account id 1) names in "sectionList", and account-id-2 names in "section2List":
// 16-bit ids, section scrambling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CNameList.h"

class CSectionList : public CNameList {
 public:
  // The list's operations under the names the database uses (see CNameList).
  static constexpr const char* kSectionFileName = "sectionList";
  static constexpr const char* kAccountId2FileName = "section2List";

  CSectionList(const std::string& folder, const std::string& fileName);

  int AddSection(const std::string& name, uint16_t* id);
  int DeleteSection(uint16_t id) { return Delete(id); }
  const std::string* GetSection(uint16_t id) const { return Get(id); }
  uint16_t GetSectionMngId(const std::string& name) const { return static_cast<uint16_t>(GetMngId(name)); }
  void GetSectionList(std::vector<COwnerSection*>* list) const { GetList(list); }

  int ReadSectionList() { return Read(); }
  int WriteSectionList() const { return Write(); }
};
