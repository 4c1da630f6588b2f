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

  // While a scope is alive on this thread, Finish leaves the folder's sync to its owner, who
  // writes several files and makes their names durable with one SyncFolder.
  class DeferFolderSync {
   public:
    DeferFolderSync();
    ~DeferFolderSync();
    DeferFolderSync(const DeferFolderSync&) = delete;
    DeferFolderSync& operator=(const DeferFolderSync&) = delete;
  };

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
