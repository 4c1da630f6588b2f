// A store of the job-log database kept in one file of the database folder: its path and its
// share of the two-phase commit (backup "_bk", restore), which the name lists and the field-set
// list have in common. A commit writes the file only when its bytes change.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CDBStoredForm.h"

class CDBSingleFileStore {
 public:
  // `copyFailedMessage` is logged when the backup copy of PreCommit fails.
  CDBSingleFileStore(const std::string& folder, const std::string& fileName, const char* copyFailedMessage)
      : m_folder(folder), m_fileName(fileName), m_copyFailedMessage(copyFailedMessage) {}
  virtual ~CDBSingleFileStore() = default;

  // When the file's bytes change and it exists, copies it to its backup; 0 or -1 (also for a file
  // that could not be read).
  int PreCommit();
  // Writes the file when PreCommit found a change; 0 or -1.
  int Commit();
  // ok: drops the backup. Otherwise puts the backup back, or removes the file when there was
  // none (the state before the commit). Memory is not touched. 0 or -1.
  int PostCommit(bool ok);
  // True when the file exists but could not be opened or read: nothing may write over it.
  bool Unreadable() const { return m_form.Unreadable(); }
  // The old bytes the commit's flag file keeps when the file is written in place.
  void GetUndo(std::vector<std::pair<std::string, std::string>>* undo) const { m_form.GetUndo(m_fileName, undo); }
  // The file's name when the commit creates it.
  void GetCreated(std::vector<std::string>* names) const {
    if (m_form.Creates()) names->push_back(m_fileName);
  }

  void ChangeDBPath(const std::string& folder) { m_folder = folder; }
  // Size of the file in bytes, 0 when it does not exist.
  uint64_t GetVolume() const;
  void GetFileName(std::string* name) const;

 protected:
  std::string FilePath() const;
  const std::string& FileName() const { return m_fileName; }
  // The file's bytes for the content in memory; false when it cannot be written.
  virtual bool Serialize(std::string* bytes) const = 0;
  // Writes the content in memory at once; 0 or -1.
  int WriteNow() const;
  // Records how the last read went (the form is taken from the content now in memory).
  void NoteRead(CDBStoredForm::ReadState state);

 private:
  std::string m_folder;
  std::string m_fileName;
  const char* m_copyFailedMessage;
  CDBStoredForm m_form;
};
