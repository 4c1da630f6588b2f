// A name list of the job-log database (sections, account-id-2 values, owners): ids to names with
// reference counts, kept in one file of the database folder. CSectionList and COwnerList give it
// their id width, scrambling and messages.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CDBSingleFileStore.h"
#include "COwnerSection.h"

class CNameList : public CDBSingleFileStore {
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

  // Reads the list file; a missing or unreadable file gives an empty list (an unreadable one is
  // never written over).
  CNameList(const std::string& folder, const std::string& fileName, const Kind& kind);
  CNameList(const CNameList&) = delete;
  CNameList& operator=(const CNameList&) = delete;

  // Cuts a name to kMaxNameSize bytes without splitting a UTF-8 character.
  static std::string CutName(const std::string& name);

  // 0 and the name's id (the present entry's, with one more reference, or a new one); -1 when
  // `id` is null, no id is free past the largest (the name is then not stored) or memory runs out.
  int Add(const std::string& name, uint32_t* id);
  // Drops one reference; the entry goes with its last one. -1 for id 0 or an unknown id.
  int Delete(uint32_t id);
  // The stored name bytes, or null for 0 or an unknown id.
  const std::string* Get(uint32_t id) const;
  // The id of the entry holding exactly these bytes (after the same cut as Add), or 0.
  uint32_t GetMngId(const std::string& name) const;
  // Appends every entry in ascending id order; the list keeps them.
  void GetList(std::vector<COwnerSection*>* list) const;

  // Reads the file: entries up to a cut-short entry stay (0); a name over kMaxNameSize stops the
  // read (-1). A stored count below 1 reads as 1.
  int Read();
  // Writes every entry in ascending id order; 0 or -1.
  int Write() const { return WriteNow(); }

 protected:
  bool Serialize(std::string* bytes) const override;

 private:
  int ReadEntries(CDBStoredForm::ReadState* state);

  Kind m_kind;
  std::map<uint32_t, std::unique_ptr<COwnerSection>> m_entries;
};
