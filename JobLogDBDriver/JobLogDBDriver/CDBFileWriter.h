// Writes one database file as a whole: the bytes go to a new temporary file beside the target
// (0600), which Finish() syncs and renames over the target, so the target is always either the
// old or the new file. Destroying an unfinished writer removes the temporary file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class CDBSyncGroup;

class CDBFileWriter {
 public:
  explicit CDBFileWriter(std::string path);
  ~CDBFileWriter();
  CDBFileWriter(const CDBFileWriter&) = delete;
  CDBFileWriter& operator=(const CDBFileWriter&) = delete;

  // False with errno set when the temporary file cannot be created.
  bool Open();
  // Buffered; false with errno set once a write has failed (every later call fails too).
  bool Write(const void* data, size_t size);
  bool Flush();
  // Flush, sync, close and rename over the target. False with errno set; the target is then
  // untouched.
  bool Finish();

  // While a scope is alive on this thread (a commit, under its flag file), Finish renames without
  // syncing and hands its descriptor to the scope: the files are synced together by SyncAll before
  // the flag goes, all at once, and none is opened again for it. The folder's sync is left to the
  // owner as well.
  class DeferSyncs {
   public:
    DeferSyncs();
    // Closes the descriptors that SyncAll did not.
    ~DeferSyncs();
    DeferSyncs(const DeferSyncs&) = delete;
    DeferSyncs& operator=(const DeferSyncs&) = delete;
    // Syncs every file written in the scope and, at the same time, the folder opened as
    // `folderFd` when it is not -1, through `syncs`; then closes the files. False with errno set
    // when a sync or a close fails.
    bool SyncAll(int folderFd, CDBSyncGroup& syncs);
    // True when a file of the scope was renamed into place (the folder changed).
    bool Renamed() const;
  };
  // True when a DeferSyncs scope is alive on this thread: it then owns the written file's `fd`
  // and syncs and closes it; otherwise the caller keeps it.
  static bool DeferSync(int fd);

 private:
  void Abandon();
  // Abandons the file and fails every later call with `error`; false.
  bool Fail(int error);

  std::string m_path;
  std::string m_temp;
  int m_fd = -1;
  bool m_failed = false;
  int m_error = 0;
  size_t m_used = 0;
  static constexpr size_t kBufferSize = 65536;
  std::unique_ptr<char[]> m_buffer = std::make_unique<char[]>(kBufferSize);
};
