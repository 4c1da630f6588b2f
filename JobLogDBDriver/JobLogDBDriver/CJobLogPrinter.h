// One printer of the job-log database and its record file "<id without ':'>.jld", read straight
// from the file until it changes. Adding records keeps only the new ones in memory (checked for
// duplicates against the file's headers) and the commit appends them to the file; any other
// change loads the whole file into memory, and a commit after a delete (or over a damaged file)
// rewrites it whole. Records newer than every record of the file are not checked against it:
// the file's summary (CJobLogFileSummary) spares the walk over a file that an earlier session
// left as it is.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CJobLog.h"
#include "CJobLogFileSummary.h"
#include "CJobLogDBDataObf.h"
#include "CJobLogProgress.h"
#include "COwnerList.h"
#include "CSectionList.h"
#include "JobLogDBInterface.h"
#include "JobLogDBRecords.h"
#include "MacUtility.h"

class CJobLogPrinter {
 public:
  static constexpr uint32_t kDefaultLowerJobLog = 10000;

  // An id that cannot name a file (see PrinterIdToFileName) gives a printer that refuses every
  // change with JOBLOGDB_ERR_PARAM and has no records.
  CJobLogPrinter(const std::string& printerId, bool managed, uint32_t lowerJobLog, const std::string& folder,
                 CSectionList* sectionList, COwnerList* ownerList, CSectionList* accountId2List);
  // Writes the file's summary for the next session.
  ~CJobLogPrinter();
  CJobLogPrinter(const CJobLogPrinter&) = delete;
  CJobLogPrinter& operator=(const CJobLogPrinter&) = delete;

  const std::string& GetPrinterId() const { return m_printerId; }
  bool GetEnable() const { return m_managed; }
  void SetEnable(bool managed) { m_managed = managed; }
  uint32_t GetLowerJobLog() const { return m_lowerJobLog; }
  void ChangeDBPath(const std::string& folder) {
    m_summary.reset();
    m_folder = folder;
    m_indexValid = false;
    m_boundValid = false;
  }
  // False when the id cannot name a file.
  bool GetFileName(std::string* name) const;
  bool GetDBPath(std::string* path) const;

  void ClearJobLog() {
    m_records.clear();
    m_byTime.clear();
    m_committedCount = 0;
    m_rewrite = true;
  }
  // 0; -1 when the file exists but cannot be read whole (the list then holds what was read).
  int ReadJobLog();
  int ReloadJobLog();

  // 0, JOBLOGDB_ERR_PARAM, JOBLOGDB_ERR_DUPLICATE, JOBLOGDB_ERR_MEMORY or JOBLOGDB_ERR_UNMANAGED.
  int AddJobLog(const CJobLogDBDataObf* record);
  // True when a record of the same time, field-set id and bytes is stored (loads the file).
  bool IsDuplicate(const CJobLogDBDataObf* record);
  // Removes the records of the term; a cancelled delete leaves records and name references as
  // they were. 0, JOBLOGDB_ERR_PARAM, JOBLOGDB_ERR_UNMANAGED or the progress result.
  int DeleteJobLog(const tagFILTER_TERM_t* term, CJobLogProgress& progress);
  // The two halves of DeleteJobLog, for deletes over several printers that must all happen or
  // none: MarkJobLog finds the records of the term (cancellable, nothing changes),
  // RemoveMarked drops them.
  int MarkJobLog(const tagFILTER_TERM_t* term, CJobLogProgress& progress, std::vector<size_t>* marked);
  void RemoveMarked(const std::vector<size_t>& marked);
  // True when a record was removed.
  bool DeleteOldestJobLog();

  static bool CheckFilter(int64_t time, uint16_t sectionId, uint16_t accountId2Id, uint32_t ownerId,
                          const tagFILTER_PRINTER_t* filter);
  uint32_t GetJobLogCount(const tagFILTER_PRINTER_t* filter) const;
  // Appends the passing records: the printer's own when loaded (it keeps them), new ones with
  // the on-memory flag clear otherwise (the receiver destroys them).
  int GetJobLog(const tagFILTER_PRINTER_t* filter, CJobLogProgress& progress, std::vector<CJobLog*>* out);
  // Takes the passing records [start, end) of the file into out[base + i] (new records the
  // receiver destroys; with countOnly they are only counted).
  int GetRange(const tagFILTER_PRINTER_t* filter, uint32_t start, uint32_t end, uint32_t base,
               std::vector<CJobLog*>* out, uint32_t* taken, const tagJOBLOGDB_CALLBACK_t* callback,
               bool countOnly) const;
  // A record of the file's header and stored bytes, for a receiver to destroy.
  static std::unique_ptr<CJobLog> FromFile(const tagJOBLOG_DATA_HEADER_t& header, const unsigned char* bytes,
                                           const std::string& printerId);
  static constexpr int kStopRange = INT_MIN;
  // A record made of a read header and its bytes into (*out)[*at], *at then advanced: 0, kStopRange
  // once the list the caller sized is full, or JOBLOGDB_ERR_MEMORY.
  static int PutRecord(std::vector<CJobLog*>* out, size_t* at, const tagJOBLOG_DATA_HEADER_t& header,
                       const unsigned char* bytes, const std::string& printerId);
  // The same records handed to `put` as they are read, header and stored bytes (valid for the call
  // only), with no record made of them: put returns 0 to take one, kStopRange to end the range
  // before it, or another result to end the read with it.
  using RecordSink = std::function<int(const tagJOBLOG_DATA_HEADER_t& header, const unsigned char* bytes)>;
  int GetRange(const tagFILTER_PRINTER_t* filter, uint32_t start, uint32_t end, const RecordSink& put,
               uint32_t* taken, const tagJOBLOGDB_CALLBACK_t* callback, bool countOnly) const;

  bool HasJobLog() const;
  int64_t GetOldestTime() const;
  // The newest record's time (from the file when not loaded); 0 without records.
  int64_t GetLatestTime() const;
  bool IsLoaded() const { return m_loaded; }
  // True while only records added since the last commit are in memory.
  bool IsAppending() const { return m_appending; }
  uint64_t GetJobLogVolume() const;

  // PreCommit chooses how the commit writes the file: not at all, by appending, or whole.
  int PreCommit();
  int Commit();
  int PostCommit(bool ok);
  // True (with the file name and its length before the commit) when the commit appends.
  bool GetAppend(std::string* name, uint64_t* oldLength) const;
  // True (with the file name) when the commit writes the file and it does not exist yet.
  bool GetCreated(std::string* name) const;
  // True when the record file exists but could not be opened or read.
  bool Unreadable() const { return m_unreadable; }

  // Deletes the record file at once and the records in memory; false when the file stays.
  bool ErasePrinter();

 private:
  bool ListsPresent() const;
  // Loads the whole file (before the records added meanwhile); false when it cannot be read.
  bool LoadOnDemand();
  // Readies the printer for added records: appending when the file is whole, loaded otherwise.
  bool ReadyForAdd();
  // True when the file holds a record of the same time, field-set id and bytes.
  bool FileHolds(const CJobLogDBDataObf* record);
  // After a commit appended the records in memory: they join the file's index and leave memory.
  // `written` is the file as the commit left it, when known.
  void AppendedToIndex(const std::string& path, const FileIdentity* written);
  void ReleaseNames(uint16_t sectionId, uint16_t accountId2Id, uint32_t ownerId);
  void ReleaseNames(const CJobLog& record);
  void Append(std::unique_ptr<CJobLog> record);
  void Unindex(const CJobLog* record);
  // Calls `visit(header, bytes)` for every record of the file until it returns false; bytes are
  // read only when `withBytes`. False when the file exists but cannot be opened or read.
  template <typename Visit>
  bool WalkFile(bool withBytes, Visit visit) const;

  std::string m_printerId;
  bool m_managed;
  uint32_t m_lowerJobLog;
  std::string m_folder;
  CSectionList* m_sectionList;
  CSectionList* m_accountId2List;
  COwnerList* m_ownerList;
  std::deque<std::unique_ptr<CJobLog>> m_records;
  // The records by time, for the duplicate check of every added record.
  std::unordered_multimap<int64_t, const CJobLog*> m_byTime;
  // The records the last commit appended to the file, no longer the printer's (AppendedToIndex).
  std::deque<std::unique_ptr<CJobLog>> m_appendedRecords;
  std::unordered_multimap<int64_t, const CJobLog*> m_appendedByTime;
  bool m_loaded = false;
  std::string m_fileName;  // empty when the id cannot name a file

  // While loaded: the records m_records[0, m_committedCount) are the file's first m_fileLength
  // bytes; m_rewrite says that the file no longer matches that head (a delete, damage).
  size_t m_committedCount = 0;
  uint64_t m_fileLength = 0;
  bool m_rewrite = false;
  bool m_damaged = false;
  mutable bool m_unreadable = false;
  enum class Write { None, Append, Whole };
  Write m_write = Write::None;
  bool m_backedUp = false;  // the commit made the file's backup
  bool m_creates = false;   // the commit writes a file that does not exist yet
  // The file as the commit's append left it.
  FileIdentity m_written;
  bool m_writtenKnown = false;
  // Hands the stored form of the records from `from` on to `put(bytes, size)` until it fails.
  template <typename Put>
  bool EmitRecords(size_t from, Put put) const;
  // Marks the file unreadable after a failed open (ENOENT is no failure) or read; false then.
  bool NoteReadFailure(const char* path, bool openFailed) const;

  // The headers of the record file with the offsets of their bytes, kept while the file is the
  // one they were read from, so that counts and pages read only the records they need.
  struct IndexEntry {
    tagJOBLOG_DATA_HEADER_t header;
    uint64_t offset;
  };
  // The index of the present file; false when the file exists but cannot be read.
  bool FileIndex(const std::vector<IndexEntry>** entries) const;
  mutable std::vector<IndexEntry> m_index;
  mutable FileIdentity m_indexedFile;
  mutable bool m_indexValid = false;
  mutable int64_t m_indexMaxTime = 0;
  // The index's positions by time, made when a record is not newer than every record of the file.
  mutable std::unordered_multimap<int64_t, size_t> m_indexByTime;
  mutable bool m_indexByTimeValid = false;
  // The index a session checked added records against outlives it, for the next session of the
  // process over the same file: the fetch helper opens the database once a batch, and a batch of
  // records not newer than the file's would otherwise walk the whole file again.
  struct KeptIndex;
  // Null once freed at the end of the plug-in.
  static KeptIndex* Kept();
  void KeepIndex();
  // True when the kept index is that of `path` as it is now (`now`); it is then this printer's.
  bool TakeKeptIndex(const std::string& path, const FileIdentity& now) const;
  bool m_appending = false;

  // While valid, the file holds whole records only, none newer than m_boundTime (INT64_MIN: none
  // at all): a record of a later time cannot be a duplicate.
  int64_t m_boundTime = 0;
  bool m_boundValid = false;
  // Takes the file as it is now (`file`, when known) as holding whole records, the newest of time
  // `newest` and the last one's header `last` at `lastHeader`, for this session and, through the
  // file summary, the next.
  void NoteNewest(const FileIdentity* file, int64_t newest, uint64_t lastHeader, const tagJOBLOG_DATA_HEADER_t& last);
  // The summary of the file as this session last left it, written when the printer goes.
  struct PendingSummary {
    CJobLogFileSummary::Entry entry;
    FileIdentity file;
  };
  std::optional<PendingSummary> m_summary;
  void WriteSummary();
  // Appending over a file that an earlier session summed up, without walking it: true when the
  // summary names the file as it is and its last record ends the file. False (the walk decides)
  // otherwise, or with `unreadable` set when the file could not be read.
  bool ReadyFromSummary(const std::string& path, bool* unreadable);
  // The newest time of the records in memory, INT64_MIN without any.
  int64_t NewestInMemory() const;
};
