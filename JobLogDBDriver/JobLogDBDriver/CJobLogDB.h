// The job-log database of one folder: its six file managers, the adding of records with the disk
// rule, the two-phase commit, the queries and the maintenance operations behind the exported
// functions of zarvetDbdrv.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CDBSyncGroup.h"
#include "CFieldSetList.h"
#include "CJobLogDbVer.h"
#include "CJobLogList.h"
#include "COwnerList.h"
#include "CSectionList.h"
#include "JobLogDBInterface.h"
#include "JoblogFieldRecord.h"

class CJobLogDB final {
 public:
  // Free space the disk rule keeps on the volume.
  static constexpr uint64_t kReservedSpace = 3221225472ULL;
  // Answers the available bytes of the volume holding a folder; false when unknown.
  using CapacityQuery = std::function<bool(const std::string& folder, uint64_t* bytes)>;
  // Test seam: the free space the disk rule sees (null restores the file system's answer).
  static void SetCapacityQueryForTesting(CapacityQuery query);

  CJobLogDB(const std::string& folder, uint64_t volumeLimit);
  ~CJobLogDB();
  CJobLogDB(const CJobLogDB&) = delete;
  CJobLogDB& operator=(const CJobLogDB&) = delete;

  // 0, 5000, 5002, 5003, 5004, 5007.
  int AddJobLog(const tagJOBLOGDB_DATA_t* data, const char* encoding, const tagJoblogField_t* fields,
                uint64_t fieldCount);
  static bool AnalyzeJobLog(const char* record, size_t length, const tagJoblogField_t* fields, uint64_t fieldCount,
                            std::string* sectionName, std::string* accountId2Name, std::string* ownerName);
  // 0, 5003 (full), 5000 (a manager is missing).
  int CheckDBVolume() const;
  // 0, 5000, 5006.
  int Commit() { return OnCommit(); }
  int GetOldestTime(int64_t* time) const;
  int GetLatestTime(int64_t* time) const;

  // Queries.
  void ConvertFilter(const tagJOBLOGDB_FILTER_t* in, tagFILTER_JOBLOG_t* out) const;
  static bool FilterUsable(const tagFILTER_JOBLOG_t* filter);
  static void ReleaseFilter(tagFILTER_JOBLOG_t* filter);
  int GetCurrentJobLogFilter(const tagJOBLOGDB_FILTER_t* in, tagFILTER_JOBLOG_t* out) const;
  int GetJobLogCount(const tagJOBLOGDB_FILTER_t* filter, int32_t* count, const tagJOBLOGDB_CALLBACK_t* callback);
  // The view's texts are freed by ReleaseView.
  int GetJobLog(const tagJOBLOGDB_FILTER_t* filter, tagJOBLOGDB_VIEW_t* view);
  static void ReleaseView(tagJOBLOGDB_VIEW_t* view);
  // The entries' texts are freed by ReleaseRange.
  int GetRange(const tagFILTER_JOBLOG_t* filter, uint32_t start, int32_t count, tagJOBLOGDB_VIEWDATA_t* entries,
               int32_t* got, const tagJOBLOGDB_CALLBACK_t* callback, bool countOnly);
  static void ReleaseRange(tagJOBLOGDB_VIEWDATA_t* entries, int32_t count);
  uint32_t GetFieldSetId(const tagJOBLOGDB_FIELDSET_t* set);
  // The set's array is freed by ReleaseFieldSet.
  int GetFieldSet(uint32_t id, tagJOBLOGDB_FIELDSET_t* out) const;
  virtual int GetMergedFieldSet(tagJOBLOGDB_FIELDSET_t* out) const;
  virtual void convertCFieldToFieldSet(const std::vector<CDBField*>& fields, tagJOBLOGDB_FIELDSET_t* out) const;
  static void ReleaseFieldSet(tagJOBLOGDB_FIELDSET_t* set);
  // The lists' arrays are freed by ReleaseUser.
  int GetSectionList(tagJOBLOGDB_USERLIST_t* out) const;
  int GetOwnerList(tagJOBLOGDB_USERLIST_t* out) const;
  int GetAccountId2List(tagJOBLOGDB_USERLIST_t* out) const;
  static void ReleaseUser(tagJOBLOGDB_USERLIST_t* list);

  // Maintenance.
  int DeleteJobLog(const char* printerId, const tagJOBLOGDB_TERM_t* term, const tagJOBLOGDB_CALLBACK_t* callback);
  int MoveJobLog(const char* newFolder, const tagJOBLOGDB_CALLBACK_t* callback);
  void GetContentFiles(std::vector<std::string>* names) const;
  int ImportJobLog(const char* file, const tagJOBLOGDB_CALLBACK_t* callback);
  int ExportJobLog(const char* file, const char* printerId, const tagJOBLOGDB_TERM_t* term,
                   const tagJOBLOGDB_CALLBACK_t* callback);
  int ChangeManagePrinter(const tagJOBLOGDB_MNGPRINTER_t* list);

  CJobLogList* GetJobLogList() const { return m_jobLogList.get(); }
  CSectionList* GetSectionListObject() const { return m_sectionList.get(); }
  CSectionList* GetAccountId2ListObject() const { return m_accountId2List.get(); }
  COwnerList* GetOwnerListObject() const { return m_ownerList.get(); }
  const std::string& GetFolder() const { return m_folder; }

  // What the folder's own status tells of its entries.
  struct FolderState {
    uint64_t device, inode;
    int64_t mtimeNs, ctimeNs;
    bool operator==(const FolderState&) const = default;
  };

 private:
  void CreateMngClass();
  void DeleteMngClass();
  bool AllManagers() const;
  // True when a store's file exists but could not be read: nothing may be written then.
  bool AnyStoreUnreadable() const;
  // The refusal of a write path while AnyStoreUnreadable or the printer-set file is newer: 5006
  // (logged), or 0 when writing may go on.
  int RefuseWrites(const char* what) const;
  int OnCommit();
  static int FillUserList(const CNameList* list, tagJOBLOGDB_USERLIST_t* out, bool* allocated);

  std::string m_folder;
  uint64_t m_volumeLimit;
  std::unique_ptr<CJobLogList> m_jobLogList;
  std::unique_ptr<CSectionList> m_sectionList;
  std::unique_ptr<COwnerList> m_ownerList;
  std::unique_ptr<CFieldSetList> m_fieldSetList;
  std::unique_ptr<CSectionList> m_accountId2List;
  std::unique_ptr<CJobLogDbVer> m_jobLogDbVer;
  // Bytes the database's files take; they change only when files are written, so the disk rule
  // sums them once per change of the files rather than once per record.
  mutable std::optional<uint64_t> m_usedBytes;
  // The volume's free space and the folder's existence are asked once between commits.
  mutable std::optional<std::pair<bool, uint64_t>> m_capacity;
  bool m_folderReady = false;
  // The folder as the last commit left it with no backup in it, while nothing changed it since.
  std::optional<FolderState> m_cleanFolder;
  // The commit's syncs, whose threads stay for the next commit.
  CDBSyncGroup m_syncs;
};
