// What a printer's record file held when a session last read or wrote it: the file's identity
// and the time of its newest record. Adding records newer than that needs no walk over the file
// for the duplicate check. The entries live among the user's caches, never in the database
// folder, whose bytes stay as they are; an entry counts only while the file has exactly the
// identity it names (a commit that renames a new file over it, appends to it or cuts it back
// gives it another), and a damaged or missing entry only costs the walk. Being no store of the
// database (it holds nothing that can be lost), it is read and written past the file layer, so
// that the layer's faults stay those of the database's own files.
#pragma once

#include <cstdint>
#include <string>

#include "JobLogDBInterface.h"
#include "MacUtility.h"

class CJobLogFileSummary {
 public:
  CJobLogFileSummary() = delete;

  struct Entry {
    int64_t newest = 0;      // the newest record's time; INT64_MIN for a file of no records
    uint64_t lastHeader = 0;  // where the last record's header starts
    tagJOBLOG_DATA_HEADER_t last{};  // that header, which the file must still hold there
  };
  // True with the entry of `path` when it names the file as it is now (`now`): the file then
  // holds whole records only.
  static bool Read(const std::string& path, const FileIdentity& now, Entry* entry);
  // Notes that the file `path`, as it is now, holds whole records only. A failure leaves no entry
  // or the old one; either only costs a walk later.
  static void Write(const std::string& path, const Entry& entry);
  // The same for the file as it was when it had the identity `file`: an entry that no longer
  // names the file is not used.
  static void Write(const std::string& path, const Entry& entry, const FileIdentity& file);
  // Where the entry of `path` lives; empty when there is no cache folder.
  static std::string EntryPath(const std::string& path);
};
