// What one store file of the job-log database holds, in the form the store writes it: a commit
// writes only the stores whose bytes change, keeps a file that was read only in part aside before
// the first write over it, and refuses to write over a file that could not be read at all.
#pragma once

#include <optional>
#include <string>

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

  // Decides whether the commit writes `bytes`; when it does, keeps a damaged file aside and makes
  // the backup. 0 or -1.
  int PreCommit(const std::string& path, std::string bytes, const char* copyFailedMessage);
  // Writes the bytes when PreCommit chose to. 0 or -1.
  int Commit(const std::string& path) const;
  int PostCommit(const std::string& path, bool ok);

 private:
  std::optional<std::string> m_onDisk;
  bool m_damaged = false;
  bool m_unreadable = false;
  bool m_pending = false;
  std::string m_bytes;
};
