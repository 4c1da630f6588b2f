// Puts a finished export at its destination, in a folder other users may share: the bytes go to
// a new file of ours beside the destination (O_EXCL, no link followed, the user's umask), which is
// then renamed over it. The destination is thus the old file or the whole new one, even when the
// program is killed, and a link planted at its name is replaced, never written through.
#pragma once

#include <string>

enum class PublishResult {
  kDone,
  kRefused,  // the destination is a link or not a regular file (logged)
  kFailed,   // the file could not be written (logged); the destination is the old file or, when
             // only the folder's sync failed, the whole new one
};

PublishResult PublishExport(const std::string& source, const std::string& destination);
