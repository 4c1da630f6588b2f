// What one store file of the job-log database holds, in the form the store writes it: a commit
// writes only the stores whose bytes change, keeps a file that was read only in part aside before
// the first write over it, and refuses to write over a file that could not be read at all. A small
// file is written in place, its old bytes kept in the commit's flag file; a larger one is replaced
// by a new file, its old one kept as the "_bk" backup.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CDBStoredForm {
 public:
  enum class ReadState {
    Missing,     // no file: the store starts empty
    Whole,       // read to its end
    Partial,     // only a readable head was used (damage in the file)
    Unreadable,  // opening or reading failed: the store's content is unknown
  };
  // The state of a read that could not open the file.
  static ReadState OpenFailure(int error);

  // After a read: `form` is what the store would write for what it read.
  void SetRead(ReadState state, std::string form);
  bool Unreadable() const { return m_unreadable; }
  // After a write outside the commit.
  void SetWritten(std::string bytes) { m_onDisk = std::move(bytes); }

  // Files up to this size are written in place.
  static constexpr size_t kInPlaceLimit = 256 * 1024;

  CDBStoredForm() = default;
  ~CDBStoredForm();
  CDBStoredForm(const CDBStoredForm&) = delete;
  CDBStoredForm& operator=(const CDBStoredForm&) = delete;

  // Decides whether the commit writes `bytes`; when it does, keeps a damaged file aside and keeps
  // the old bytes (or makes the backup). A file written in place is opened here once: its old
  // bytes are read, and the new ones written and synced, through that descriptor. 0 or -1.
  int PreCommit(const std::string& path, std::string bytes, const char* copyFailedMessage);
  // The old bytes the flag file keeps for a write in place.
  void GetUndo(const std::string& name, std::vector<std::pair<std::string, std::string>>* undo) const;
  // True when the commit writes the file and it does not exist yet.
  bool Creates() const { return m_pending && m_creates; }
  // Writes the bytes when PreCommit chose to. 0 or -1.
  int Commit(const std::string& path);
  int PostCommit(const std::string& path, bool ok);

 private:
  void CloseFile();

  std::optional<std::string> m_onDisk;
  bool m_damaged = false;
  bool m_unreadable = false;
  bool m_pending = false;
  bool m_inPlace = false;
  bool m_creates = false;
  bool m_backedUp = false;
  int m_fd = -1;  // the file written in place, from PreCommit to its write
  std::string m_bytes;
  std::string m_old;
};
