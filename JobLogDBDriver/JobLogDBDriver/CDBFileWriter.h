// Writes one database file as a whole: the bytes go to a new temporary file beside the target
// (0600), which Finish() syncs and renames over the target, so the target is always either the
// old or the new file. Destroying an unfinished writer removes the temporary file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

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
  // syncing: the files are synced together by SyncAll before the flag goes, which on a journalling
  // file system costs one journal commit for all of them rather than one each. The folder's sync
  // is left to the owner as well.
  class DeferSyncs {
   public:
    DeferSyncs();
    ~DeferSyncs();
    DeferSyncs(const DeferSyncs&) = delete;
    DeferSyncs& operator=(const DeferSyncs&) = delete;
    // Syncs every file written in the scope; false with errno set when one fails.
    bool SyncAll();
    // True when a file of the scope was renamed into place (the folder changed).
    bool Renamed() const;
  };
  // True (and the path noted for SyncAll) when a DeferSyncs scope is alive on this thread.
  static bool DeferSync(const std::string& path);

 private:
  void Abandon();

  std::string m_path;
  std::string m_temp;
  int m_fd = -1;
  bool m_failed = false;
  int m_error = 0;
  size_t m_used = 0;
  static constexpr size_t kBufferSize = 65536;
  std::unique_ptr<char[]> m_buffer = std::make_unique<char[]>(kBufferSize);
};
