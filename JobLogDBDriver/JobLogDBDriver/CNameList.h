// A name list of the job-log database (sections, account-id-2 values, owners): ids to names with
// reference counts, kept in one file of the database folder. CSectionList and COwnerList give it
// their id width, scrambling and messages.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "COwnerSection.h"

class CNameList {
 public:
  // The longest stored name in bytes; longer names are cut when added.
  static constexpr size_t kMaxNameSize = 256;

  using ScrambleFn = int (*)(uint64_t, const unsigned char*, unsigned char*);
  struct Kind {
    uint32_t maxId;               // the largest id of the list's width
    ScrambleFn scramble;
    ScrambleFn unscramble;
    const char* preCommitFailed;  // message of a failed backup copy
  };

  // Reads the list file; a missing or unreadable file gives an empty list.
  CNameList(const std::string& folder, const std::string& fileName, const Kind& kind);
  CNameList(const CNameList&) = delete;
  CNameList& operator=(const CNameList&) = delete;

  // Cuts a name to kMaxNameSize bytes without splitting a UTF-8 character.
  static std::string CutName(const std::string& name);

  int Add(const std::string& name, uint32_t* id);
  int Delete(uint32_t id);
  const std::string* Get(uint32_t id) const;
  uint32_t GetMngId(const std::string& name) const;
  void GetList(std::vector<COwnerSection*>* list) const;

  int Read();
  int Write() const;
  int PreCommit() const;
  int Commit() const { return Write(); }
  int PostCommit(bool ok) const;

  void ChangeDBPath(const std::string& folder) { m_folder = folder; }
  uint64_t GetVolume() const;
  void GetFileName(std::string* name) const;

 private:
  std::string FilePath() const;

  std::string m_folder;
  std::string m_fileName;
  Kind m_kind;
  std::map<uint32_t, std::unique_ptr<COwnerSection>> m_entries;
};
