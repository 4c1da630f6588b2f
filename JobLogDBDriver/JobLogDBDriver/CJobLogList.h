// The printers of the job-log database and the printer-set file "joblogDbSet": which printers the
// database knows, whether each is managed, and the oldest and newest record of the database.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CJobLog.h"
#include "CJobLogDBDataObf.h"
#include "CJobLogPrinter.h"
#include "CJobLogProgress.h"
#include "CJobLogRecordTime.h"
#include "COwnerList.h"
#include "CDBStoredForm.h"
#include "CSectionList.h"
#include "JobLogDBInterface.h"
#include "JobLogDBRecords.h"

struct tagMNGPRINTER_CHANGE_t {
  std::string printerId;
  bool managed;
  bool erase;
};

struct tagMNGPRINTER_CHANGELIST_t {
  int32_t count;
  tagMNGPRINTER_CHANGE_t* entries;
};

class CJobLogList {
 public:
  static constexpr const char* kFileName = "joblogDbSet";
  static constexpr uint32_t kVersion = 2;
  static constexpr unsigned char kMagic[16] = {0x42, 0x3D, 0x2F, 0xEA, 0x25, 0xD0, 0x43, 0x6B,
                                               0x9A, 0x45, 0xD9, 0x27, 0x82, 0xED, 0x30, 0xC3};
  static constexpr size_t kHeaderSize = 532;
  static constexpr size_t kEntrySize = 520;

  // Reads the printer-set file.
  CJobLogList(const std::string& folder, CSectionList* sectionList, COwnerList* ownerList,
              CSectionList* accountId2List);
  CJobLogList(const CJobLogList&) = delete;
  CJobLogList& operator=(const CJobLogList&) = delete;

  // 0, JOBLOGDB_ERR_PARAM (also for a new printer whose record file name another printer uses),
  // JOBLOGDB_ERR_DUPLICATE, JOBLOGDB_ERR_MEMORY.
  int AddJobLog(const std::string& printerId, const CJobLogDBDataObf* record);
  // True when the printer exists and already stores the record.
  bool IsDuplicate(const std::string& printerId, const CJobLogDBDataObf* record);
  // printerId "ALL": every printer. 0, JOBLOGDB_ERR_PARAM, JOBLOGDB_ERR_NO_JOBLOG. A cancel leaves
  // every printer as it was and gives 0.
  int DeleteJobLog(const std::string& printerId, const tagFILTER_TERM_t* term, const tagJOBLOGDB_CALLBACK_t* callback);
  int DeleteJobLogAll(const tagFILTER_TERM_t* term, const tagJOBLOGDB_CALLBACK_t* callback);
  // Recomputes both times from every printer (from the files of printers not loaded).
  void UpdateOldestLatestRecordTime();
  const CJobLogRecordTime& GetOldestTime() const { return m_oldest; }
  const CJobLogRecordTime& GetLatestTime() const { return m_latest; }

  int GetJobLogCount(const tagFILTER_JOBLOG_t* filter, int32_t* count, const tagJOBLOGDB_CALLBACK_t* callback);
  // Appends the passing records; those with the on-memory flag clear belong to the receiver.
  int GetJobLog(const tagFILTER_JOBLOG_t* filter, CJobLogProgress& progress, std::vector<CJobLog*>* out);
  // The passing records [start, start + count), printer after printer, into out[0..got); the
  // receiver destroys them.
  int GetRange(const tagFILTER_JOBLOG_t* filter, uint32_t start, int32_t count, std::vector<CJobLog*>* out,
               int32_t* got, const tagJOBLOGDB_CALLBACK_t* callback, bool countOnly);
  // The same records handed to `put` as they are read, with their printer's id, as
  // CJobLogPrinter's RecordSink takes them.
  using RecordSink = std::function<int(const tagJOBLOG_DATA_HEADER_t& header, const unsigned char* bytes,
                                       const std::string& printerId)>;
  int GetRange(const tagFILTER_JOBLOG_t* filter, uint32_t start, int32_t count, const RecordSink& put, int32_t* got,
               const tagJOBLOGDB_CALLBACK_t* callback, bool countOnly);
  // What a printer with n passing records contributes when `before` passing records precede it.
  static bool calcRange(int64_t n, int64_t start, int64_t count, int64_t* before, uint32_t* offset, uint32_t* take);

  // 0 when a record was deleted, JOBLOGDB_ERR_DISK_FULL when none could be.
  int DeleteJobLogForDiskFull(const std::string& printerId);
  uint64_t GetVolume(bool managedOnly) const;
  // 0, JOBLOGDB_ERR_PARAM (an id that cannot name a record file, or whose file another printer
  // uses: nothing changes), JOBLOGDB_ERR_COMMIT (the set file is of a newer version, or it could
  // not be rewritten: memory and files stay as they were).
  int ChangeManagePrinter(const tagMNGPRINTER_CHANGELIST_t* list);
  void ChangeDBPath(const std::string& folder);

  void GetPrinters(std::vector<CJobLogPrinter*>* list) const;
  CJobLogPrinter* FindPrinter(const std::string& printerId) const;
  void GetFileNames(std::vector<std::string>* names) const;
  CSectionList* GetAccountId2List() const { return m_accountId2List; }
  // True when the set file is of a newer version than this driver writes: nothing may overwrite it.
  bool IsReadOnly() const { return m_readOnly; }
  // True when the set file or a record file exists but could not be read.
  bool Unreadable() const;
  // The record files the commit appends to, with their lengths before it.
  void GetAppends(std::vector<std::pair<std::string, uint64_t>>* appends) const;
  // The files the commit writes that do not exist yet.
  void GetCreated(std::vector<std::string>* names) const;
  // The old bytes of the set file when the commit writes it in place.
  void GetUndo(std::vector<std::pair<std::string, std::string>>* undo) const { m_setForm.GetUndo(kFileName, undo); }

  int PreCommit();
  int Commit();
  int PostCommit(bool ok);
  int ReadSetData();
  int WriteSetData();

 private:
  std::string SetPath() const;
  bool SerializeSetData(std::string* bytes) const;
  int ReadSetFile(CDBStoredForm::ReadState* state, uint32_t* versionRead);
  // True when another printer than `printerId` has the record file `fileName`.
  bool FileNameTaken(const std::string& printerId, const std::string& fileName) const;
  bool ReadEntry(class CDBFileReader& reader, CJobLogRecordTime* time, bool* converted);
  static void ReleaseList(std::vector<CJobLog*>* list, size_t from);
  // Printers the filter names, in its order (unknown ids skipped) or all in id order.
  std::vector<CJobLogPrinter*> Selected(const tagFILTER_JOBLOG_t* filter) const;

  std::string m_folder;
  CSectionList* m_sectionList;
  CSectionList* m_accountId2List;
  COwnerList* m_ownerList;
  std::map<std::string, std::unique_ptr<CJobLogPrinter>> m_printers;
  CJobLogRecordTime m_oldest;
  CJobLogRecordTime m_latest;
  bool m_readOnly = false;
  CDBStoredForm m_setForm;
  bool m_unreadablePrinter = false;
};
