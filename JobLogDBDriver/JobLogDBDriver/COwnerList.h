// Owner names in "ownerList": 32-bit ids, owner scrambling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CNameList.h"

class COwnerList {
 public:
  static constexpr const char* kFileName = "ownerList";

  explicit COwnerList(const std::string& folder);

  // 0 and the name's id (a new one for a new name); -1 when `id` is null, no id is free or
  // memory runs out.
  int AddOwner(const std::string& name, uint32_t* id) { return m_list.Add(name, id); }
  // Drops one reference; the entry goes with its last one. -1 for id 0 or an unknown id.
  int DeleteOwner(uint32_t id) { return m_list.Delete(id); }
  // The stored name bytes, or null.
  const std::string* GetOwner(uint32_t id) const { return m_list.Get(id); }
  uint32_t GetOwnerMngId(const std::string& name) const { return m_list.GetMngId(name); }
  // Appends every entry in ascending id order; the list keeps them.
  void GetOwnerList(std::vector<COwnerSection*>* list) const { m_list.GetList(list); }

  int ReadOwnerList() { return m_list.Read(); }
  int WriteOwnerList() const { return m_list.Write(); }
  int PreCommit() const { return m_list.PreCommit(); }
  int Commit() const { return m_list.Commit(); }
  int PostCommit(bool ok) const { return m_list.PostCommit(ok); }

  void ChangeDBPath(const std::string& folder) { m_list.ChangeDBPath(folder); }
  uint64_t GetVolume() const { return m_list.GetVolume(); }
  void GetFileName(std::string* name) const { m_list.GetFileName(name); }

 private:
  CNameList m_list;
};
