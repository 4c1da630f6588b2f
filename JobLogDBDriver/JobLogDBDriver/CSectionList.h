// Section (account id 1) names in "sectionList", and account-id-2 names in "section2List":
// 16-bit ids, section scrambling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CNameList.h"

class CSectionList {
 public:
  static constexpr const char* kSectionFileName = "sectionList";
  static constexpr const char* kAccountId2FileName = "section2List";

  CSectionList(const std::string& folder, const std::string& fileName);

  // 0 and the name's id (a new one for a new name); -1 when `id` is null, no id is free or
  // memory runs out.
  int AddSection(const std::string& name, uint16_t* id);
  // Drops one reference; the entry goes with its last one. -1 for id 0 or an unknown id.
  int DeleteSection(uint16_t id) { return m_list.Delete(id); }
  // The stored name bytes, or null.
  const std::string* GetSection(uint16_t id) const { return m_list.Get(id); }
  uint16_t GetSectionMngId(const std::string& name) const { return static_cast<uint16_t>(m_list.GetMngId(name)); }
  // Appends every entry in ascending id order; the list keeps them.
  void GetSectionList(std::vector<COwnerSection*>* list) const { m_list.GetList(list); }

  int ReadSectionList() { return m_list.Read(); }
  int WriteSectionList() const { return m_list.Write(); }
  int PreCommit() const { return m_list.PreCommit(); }
  int Commit() const { return m_list.Commit(); }
  int PostCommit(bool ok) const { return m_list.PostCommit(ok); }

  void ChangeDBPath(const std::string& folder) { m_list.ChangeDBPath(folder); }
  uint64_t GetVolume() const { return m_list.GetVolume(); }
  void GetFileName(std::string* name) const { m_list.GetFileName(name); }

 private:
  CNameList m_list;
};
