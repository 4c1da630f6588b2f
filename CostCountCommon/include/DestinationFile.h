// Puts a finished export at its destination, in a folder other users may share: the bytes go to
// a new file of ours beside the destination (O_EXCL, no link followed, the user's umask), which is
// then synced and renamed over it. The destination is thus the old file or the whole new one, even
// when the program is killed, and a link planted at its name is refused, never written through.
#pragma once

#include <cstddef>
#include <string>

enum class PublishResult {
  kDone,
  kRefused,  // the destination is a link or not a regular file (logged)
  kFailed,   // the file could not be written (logged); the destination is the old file or, when
             // only the folder's sync failed, the whole new one
};

class CDestinationFile {
 public:
  CDestinationFile() = default;
  // Discards a file that was not published.
  ~CDestinationFile();
  CDestinationFile(const CDestinationFile&) = delete;
  CDestinationFile& operator=(const CDestinationFile&) = delete;

  // Refuses a destination that is a link or not a regular file; else makes the file beside it.
  // Anything but kDone leaves errno set (ELOOP for a link, EISDIR for a folder, EINVAL for
  // another kind of file).
  PublishResult Create(const std::string& destination);
  int Descriptor() const { return m_fd; }
  // Hands the descriptor over to a caller that syncs and closes it itself (a stream over it).
  int ReleaseDescriptor();
  // Writes everything (errno set on failure).
  bool Append(const void* data, size_t size);
  bool AppendFile(const std::string& source);
  // Syncs and closes the file (unless its descriptor was handed over), renames it over the
  // destination and syncs the folder. Anything but kDone has removed the file beside.
  PublishResult Publish();
  // Removes the file beside the destination; the destination is left as it was.
  void Discard();

 private:
  std::string m_destination;
  std::string m_folder;
  std::string m_temporary;
  int m_fd = -1;
};

// The whole of `source` at `destination`, through a CDestinationFile.
PublishResult PublishExport(const std::string& source, const std::string& destination);
