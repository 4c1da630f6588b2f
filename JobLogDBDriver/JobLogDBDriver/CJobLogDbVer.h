// Keeper of the version file "jobLogDbVer", which marks a database folder's storage format and is
// rewritten by every commit that changes it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CDBStoredForm.h"

class CJobLogDbVer {
 public:
  static constexpr const char* kFileName = "jobLogDbVer";
  static constexpr uint32_t kCurrentVersion = 2;

  // Reads the file; a missing or damaged file is logged and leaves version 0.
  explicit CJobLogDbVer(const std::string& folder);

  uint32_t GetJoblogDbVersion() const { return m_version; }
  void SetJoblogDbVersion(uint32_t version) { m_version = version; }

  int ReadDbVer();
  int WriteDbVer();

  // The commit writes the file only when the version on disk differs.
  int PreCommit();
  int Commit() { return m_form.Commit(m_filePath); }
  int PostCommit(bool ok);
  bool Unreadable() const { return m_form.Unreadable(); }
  void GetUndo(std::vector<std::pair<std::string, std::string>>* undo) const { m_form.GetUndo(kFileName, undo); }
  void GetCreated(std::vector<std::string>* names) const {
    if (m_form.Creates()) names->push_back(kFileName);
  }

  void ChangeDBPath(const std::string& folder);
  uint64_t GetVolume() const;
  void GetFileName(std::string* name) const;

 private:
  uint32_t m_version = 0;
  std::string m_folder;
  std::string m_filePath;
  CDBStoredForm m_form;

  std::string Serialize() const;
  int ReadVersion(CDBStoredForm::ReadState* state);
};
