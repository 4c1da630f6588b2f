#include "CJobLogDB.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string_view>

#include "CCMLibLogger.h"
#include "CCommonUtility.h"
#include "CDBCommitFlag.h"
#include "CDBControl.h"
#include "CDBFile.h"
#include "CDBFileWriter.h"
#include "CDBObfuscate.h"
#include "CJobLogProgress.h"
#include "CProgressBlock.h"
#include "CStringUtils.h"
#include "FileLayer.h"
#include "MacUtility.h"

namespace {

constexpr const char* kMissingManager =
    "m_pJobLogList or m_pFieldSetList or m_pSectionList or m_pOwnerList or m_pAccountId2List or m_pJobLogDbVer is "
    "NULL.";

CJobLogDB::CapacityQuery& CapacityQueryOverride() {
  static CJobLogDB::CapacityQuery query;
  return query;
}

bool QueryCapacity(const std::string& folder, uint64_t* bytes) {
  if (CapacityQueryOverride()) return CapacityQueryOverride()(folder, bytes);
  return GetVolumeAvailableCapacity(folder.empty() ? "/" : folder.c_str(), bytes);
}

// Text into a fixed field, cut to fit with its terminator.
template <size_t N>
void CopyCut(char (&out)[N], const std::string& text) {
  const size_t length = std::min(text.size(), N - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

// The unscrambled text of stored record bytes, as a zero-terminated heap block of the record's
// size (at least one byte); null when memory runs out.
char* PlainText(const unsigned char* bytes, size_t count) {
  const size_t size = std::max<size_t>(count, 1);
  // Every byte is written below: no zeroing of the block first.
  auto* text = static_cast<char*>(std::malloc(size + 1));
  if (!text) return nullptr;
  if (count > 0)
    CDBObfuscate::UnObfuscateRecord(count, bytes, reinterpret_cast<unsigned char*>(text));
  else
    text[0] = '\0';
  text[size] = '\0';
  // Nothing past the first zero byte, as a copy up to the terminator leaves it.
  if (char* end = static_cast<char*>(std::memchr(text, '\0', size))) std::memset(end, 0, static_cast<size_t>(text + size - end));
  return text;
}

// One view entry of a stored record; false when memory ran out for its text.
bool FillEntry(tagJOBLOGDB_VIEWDATA_t* entry, const std::string& printerId, uint32_t fieldSetId,
               const unsigned char* bytes, size_t size) {
  CopyCut(entry->printerId, printerId);
  entry->fieldSetId = fieldSetId;
  entry->data = PlainText(bytes, size);
  return entry->data != nullptr;
}

// Fills the view entries from the records in order; the number filled, which is short of the
// records only when memory ran out.
int32_t FillEntries(const std::vector<CJobLog*>& records, tagJOBLOGDB_VIEWDATA_t* entries) {
  int32_t filled = 0;
  for (const CJobLog* r : records) {
    if (!FillEntry(&entries[filled], r->GetPrinterId(), r->GetFieldSetId(), r->GetBytes().data(), r->GetBytes().size()))
      break;
    ++filled;
  }
  return filled;
}

// What changes whenever an entry of the folder is added, removed or renamed.
bool FolderStateOf(int fd, CJobLogDB::FolderState* out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  *out = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
  return true;
}

void DestroyUnowned(std::vector<CJobLog*>* list) {
  for (CJobLog* r : *list)
    if (r && !r->GetOnMemory()) delete r;
  list->clear();
}

}  // namespace

void CJobLogDB::SetCapacityQueryForTesting(CapacityQuery query) { CapacityQueryOverride() = std::move(query); }

CJobLogDB::CJobLogDB(const std::string& folder, uint64_t volumeLimit) : m_folder(folder), m_volumeLimit(volumeLimit) {
  CreateMngClass();
}

CJobLogDB::~CJobLogDB() { DeleteMngClass(); }

void CJobLogDB::CreateMngClass() {
  m_usedBytes.reset();
  try {
    m_sectionList = std::make_unique<CSectionList>(m_folder, CSectionList::kSectionFileName);
    m_accountId2List = std::make_unique<CSectionList>(m_folder, CSectionList::kAccountId2FileName);
    m_ownerList = std::make_unique<COwnerList>(m_folder);
    m_fieldSetList = std::make_unique<CFieldSetList>(m_folder);
    m_jobLogDbVer = std::make_unique<CJobLogDbVer>(m_folder);
    m_jobLogList =
        std::make_unique<CJobLogList>(m_folder, m_sectionList.get(), m_ownerList.get(), m_accountId2List.get());
  } catch (const std::bad_alloc&) {
    CMLOG('e', JOBLOGDB_ERR_MEMORY, "a manager of the job-log database cannot be allocated.");
  }
}

void CJobLogDB::DeleteMngClass() {
  m_jobLogList.reset();
  m_fieldSetList.reset();
  m_ownerList.reset();
  m_sectionList.reset();
  m_accountId2List.reset();
  m_jobLogDbVer.reset();
}

bool CJobLogDB::AllManagers() const {
  return m_jobLogList && m_fieldSetList && m_sectionList && m_ownerList && m_accountId2List && m_jobLogDbVer;
}

// ---- adding -------------------------------------------------------------------------------------

bool CJobLogDB::AnalyzeJobLog(const char* record, size_t length, const tagJoblogField_t* fields, uint64_t fieldCount,
                              std::string* sectionName, std::string* accountId2Name, std::string* ownerName) {
  if (!record || !fields || fieldCount == 0 || !sectionName || !accountId2Name || !ownerName) return false;
  sectionName->clear();
  accountId2Name->clear();
  ownerName->clear();
  // Every record of a batch asks this of the same fields: their names are compared where they
  // lie, and a line whose needed values hold no quote, or only one pair around a whole value, is
  // cut at its commas, as the split would cut it, with no allocation per field.
  enum Column { kNone, kSection, kAccountId2, kOwner };
  const auto columnOf = [](const tagJoblogField_t& field) {
    const std::string_view name(field.name, strnlen(field.name, sizeof field.name));
    if (name == "job_account_item_id1") return kSection;
    if (name == "job_account_item_id2") return kAccountId2;
    if (name == "job_owner") return kOwner;
    return kNone;
  };
  // Only the values up to the last of the three name columns are needed.
  size_t needed = 0;
  for (size_t i = 0; i < fieldCount; ++i)
    if (columnOf(fields[i]) != kNone) needed = i + 1;
  if (needed == 0) return true;
  thread_local std::vector<std::string_view> values;
  values.clear();
  for (size_t from = 0; values.size() < needed;) {
    if (from < length && record[from] == '"') {
      // A value quoted whole, with no quote inside: its text is what lies between the two, commas
      // and all. Anything else is left to the split.
      const char* close = static_cast<const char*>(std::memchr(record + from + 1, '"', length - from - 1));
      const size_t after = close ? static_cast<size_t>(close - record) + 1 : length;
      if (!close || (after < length && record[after] != ',')) {
        values.clear();
        break;
      }
      values.emplace_back(record + from + 1, after - from - 2);
      if (after == length) break;
      from = after + 1;
      continue;
    }
    const char* end = static_cast<const char*>(std::memchr(record + from, ',', length - from));
    const size_t comma = end ? static_cast<size_t>(end - record) : length;
    if (std::memchr(record + from, '"', comma - from)) {
      values.clear();
      break;
    }
    values.emplace_back(record + from, comma - from);
    if (!end) break;
    from = comma + 1;
  }
  std::vector<std::string> quoted;
  if (values.empty()) {
    quoted = CStringUtils::SplitCsv(record, length, needed);
    values.assign(quoted.begin(), quoted.end());
  }
  for (size_t i = 0; i < values.size() && i < needed; ++i) {
    switch (columnOf(fields[i])) {
      case kSection: sectionName->assign(values[i]); break;
      case kAccountId2: accountId2Name->assign(values[i]); break;
      case kOwner: ownerName->assign(values[i]); break;
      case kNone: break;
    }
    if (!sectionName->empty() && !accountId2Name->empty() && !ownerName->empty()) break;
  }
  return true;
}

int CJobLogDB::AddJobLog(const tagJOBLOGDB_DATA_t* data, const char* encoding, const tagJoblogField_t* fields,
                         uint64_t fieldCount) {
  if (!data || !encoding || !fields || !m_jobLogList) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "CJobLogDB::AddJobLog() Failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  const uint32_t size = static_cast<uint32_t>(data->size);
  if (size == 0) return 0;
  if (!data->data || size > JOBLOGDB_MAX_RECORD_SIZE) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "CJobLogDB::AddJobLog() Failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  if (!m_folderReady && !CDBFile::CreateFolder(m_folder)) {
    CMLOG('e', JOBLOGDB_ERR_FOLDER, "failed CCommonUtility::CreateIfFolderIsNotExists(). [%s]", m_folder.c_str());
    return JOBLOGDB_ERR_FOLDER;
  }
  m_folderReady = true;
  std::string section, accountId2, owner;
  if (!AnalyzeJobLog(data->data, size, fields, fieldCount, &section, &accountId2, &owner)) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "CJobLogDB::AddJobLog() Failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  // Every record of a batch is scrambled into the same buffer; the printer keeps its own copy.
  thread_local std::vector<unsigned char> scrambled;
  try {
    scrambled.resize(size);
  } catch (const std::bad_alloc&) {
    CMLOG('e', JOBLOGDB_ERR_MEMORY, "CJobLogDB::AddJobLog() Failed.");
    return JOBLOGDB_ERR_MEMORY;
  }
  CDBObfuscate::ObfuscateRecord(size, reinterpret_cast<const unsigned char*>(data->data), scrambled.data());
  const std::string printerId(data->printerId, strnlen(data->printerId, sizeof data->printerId));
  const CJobLogDBDataObf record(printerId, data->execTime, section, accountId2, owner,
                                static_cast<uint32_t>(data->fieldSetId), static_cast<int32_t>(size), scrambled.data());

  // A record that is already stored changes nothing, so it must not cost an old record either.
  if (m_jobLogList->IsDuplicate(printerId, &record)) return JOBLOGDB_ERR_DUPLICATE;
  if (CheckDBVolume() == static_cast<int>(JOBLOGDB_ERR_DISK_FULL)) {
    CMLOG('w', JOBLOGDB_ERR_DISK_FULL, "CJobLogDB::AddJobLog() joblog DB disk full.");
    if (m_jobLogList->DeleteJobLogForDiskFull(printerId) == static_cast<int>(JOBLOGDB_ERR_DISK_FULL)) {
      CMLOG('w', JOBLOGDB_ERR_DISK_FULL, "CJobLogDB::AddJobLog() Delete joblog Failed.(Disk full)");
      return JOBLOGDB_ERR_DISK_FULL;
    }
  }
  return m_jobLogList->AddJobLog(printerId, &record);
}

int CJobLogDB::CheckDBVolume() const {
  if (!AllManagers()) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "%s", kMissingManager);
    return JOBLOGDB_ERR_PARAM;
  }
  uint64_t space = m_volumeLimit;
  if (!m_capacity) {
    uint64_t available = 0;
    const bool known = QueryCapacity(m_folder, &available);
    m_capacity.emplace(known, available);
  }
  if (m_capacity->first) {
    const uint64_t available = m_capacity->second;
    space = available > kReservedSpace ? available - kReservedSpace : 0;
  }
  const uint64_t limit = m_volumeLimit != 0 && m_volumeLimit < space ? m_volumeLimit : space;
  if (!m_usedBytes)
    m_usedBytes = m_jobLogList->GetVolume(true) + m_sectionList->GetVolume() + m_accountId2List->GetVolume() +
                  m_ownerList->GetVolume() + m_fieldSetList->GetVolume() + m_jobLogDbVer->GetVolume();
  const uint64_t used = *m_usedBytes;
  return used < limit ? 0 : JOBLOGDB_ERR_DISK_FULL;
}

int CJobLogDB::GetOldestTime(int64_t* time) const {
  if (!time || !m_jobLogList) return JOBLOGDB_ERR_PARAM;
  *time = m_jobLogList->GetOldestTime().GetExecuteTime();
  return 0;
}

int CJobLogDB::GetLatestTime(int64_t* time) const {
  if (!time) return JOBLOGDB_ERR_PARAM;
  if (!m_jobLogList) return -1;
  *time = m_jobLogList->GetLatestTime().GetExecuteTime();
  return 0;
}

// ---- commit -------------------------------------------------------------------------------------

bool CJobLogDB::AnyStoreUnreadable() const {
  return m_jobLogList->Unreadable() || m_sectionList->Unreadable() || m_accountId2List->Unreadable() ||
         m_ownerList->Unreadable() || m_fieldSetList->Unreadable() || m_jobLogDbVer->Unreadable();
}

int CJobLogDB::RefuseWrites(const char* what) const {
  if (m_jobLogList->IsReadOnly()) {
    CMLOG('e', JOBLOGDB_ERR_COMMIT, "%s refused: joblogDbSet is of a newer format version.", what);
    return JOBLOGDB_ERR_COMMIT;
  }
  if (AnyStoreUnreadable()) {
    CMLOG('e', JOBLOGDB_ERR_COMMIT, "%s refused: a file of the database could not be read.", what);
    return JOBLOGDB_ERR_COMMIT;
  }
  return 0;
}

int CJobLogDB::OnCommit() {
  if (!AllManagers()) return JOBLOGDB_ERR_PARAM;
  // The last commit's flag goes from the disk while this one prepares (and is gone when it ends,
  // also when it ends early).
  m_syncs.CloseNow();
  struct CloseWait {
    CDBSyncGroup& syncs;
    ~CloseWait() { syncs.WaitForCloses(); }
  } closeWait{m_syncs};
  m_usedBytes.reset();
  m_capacity.reset();
  m_folderReady = false;
  if (int refused = RefuseWrites("CJobLogDB::OnCommit()"); refused != 0) return refused;
  if (CDBCommitFlag::Exists(m_folder)) {
    // The files are still those of an interrupted commit; only the start-up repair may settle them.
    CMLOG('e', JOBLOGDB_ERR_COMMIT, "CJobLogDB::OnCommit() refused: an interrupted commit is not repaired yet.");
    return JOBLOGDB_ERR_COMMIT;
  }
  // The folder is opened once: its descriptor serves every sync of its entries.
  int folderFd = zfile::Files().Open(m_folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (folderFd < 0 && errno == ENOENT && CDBFile::CreateFolder(m_folder))
    folderFd = zfile::Files().Open(m_folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (folderFd < 0) {
    if (errno != ENOENT) CMLOG('e', errno, "CJobLogDB::OnCommit() Failed (the folder cannot be read).");
    return JOBLOGDB_ERR_COMMIT;
  }
  const auto closeFolder = [&] { zfile::Files().Close(folderFd); };
  // Without the flag file every backup is stale; one left beside a file this commit does not
  // write would otherwise be put back by a repair. A folder whose entries are still those that a
  // clean commit left holds none.
  const auto dropBackups = [&] {
    m_cleanFolder.reset();
    std::vector<std::string> backups;
    if (!CDBCommitFlag::Backups(m_folder, &backups)) return false;
    for (const auto& name : backups) CDBFile::Remove(CDBFile::Join(m_folder, name));
    return true;
  };
  FolderState folderNow;
  if (!(FolderStateOf(folderFd, &folderNow) && m_cleanFolder && *m_cleanFolder == folderNow) && !dropBackups()) {
    CMLOG('e', errno, "CJobLogDB::OnCommit() Failed (the folder cannot be read).");
    closeFolder();
    return JOBLOGDB_ERR_COMMIT;
  }

  struct Step {
    std::function<int()> pre, commit;
    std::function<int(bool)> post;
    const char* preFailed;
  };
  const Step steps[] = {
      {[&] { return m_jobLogList->PreCommit(); }, [&] { return m_jobLogList->Commit(); },
       [&](bool ok) { return m_jobLogList->PostCommit(ok); }, "CJobLogDB::OnCommit() Failed (PreCommit m_pJobLogList error)."},
      {[&] { return m_sectionList->PreCommit(); }, [&] { return m_sectionList->Commit(); },
       [&](bool ok) { return m_sectionList->PostCommit(ok); }, "CJobLogDB::OnCommit() Failed (PreCommit m_pSectionList error)."},
      {[&] { return m_accountId2List->PreCommit(); }, [&] { return m_accountId2List->Commit(); },
       [&](bool ok) { return m_accountId2List->PostCommit(ok); },
       "CJobLogDB::OnCommit() Failed (PreCommit m_pAccountId2List error)."},
      {[&] { return m_ownerList->PreCommit(); }, [&] { return m_ownerList->Commit(); },
       [&](bool ok) { return m_ownerList->PostCommit(ok); }, "CJobLogDB::OnCommit() Failed (PreCommit m_pOwnerList error)."},
      {[&] { return m_fieldSetList->PreCommit(); }, [&] { return m_fieldSetList->Commit(); },
       [&](bool ok) { return m_fieldSetList->PostCommit(ok); },
       "CJobLogDB::OnCommit() Failed (PreCommit m_pFieldSetList error)."},
      {[&] { return m_jobLogDbVer->PreCommit(); }, [&] { return m_jobLogDbVer->Commit(); },
       [&](bool ok) { return m_jobLogDbVer->PostCommit(ok); },
       "CJobLogDB::OnCommit() Failed (PreCommit m_pJobLogDbVer error)."},
  };
  constexpr size_t kSteps = sizeof steps / sizeof steps[0];

  // The version goes into the file's bytes when its store is prepared.
  m_jobLogDbVer->SetJoblogDbVersion(CJobLogDbVer::kCurrentVersion);
  for (size_t i = 0; i < kSteps; ++i) {
    if (steps[i].pre() != 0) {
      for (size_t j = 0; j < i; ++j) steps[j].post(false);
      // Nothing was written yet: what the failed step copied is stale.
      dropBackups();
      closeFolder();
      CMLOG('e', JOBLOGDB_ERR_COMMIT, "%s", steps[i].preFailed);
      return JOBLOGDB_ERR_COMMIT;
    }
  }

  // The order of the syncs, and what the repair finds after a power loss at each point:
  // 1. Backups are made (hard links of untouched files) and the flag is written; its bytes and the
  //    folder (its name and the backups' names) are synced together. Until both syncs return, no
  //    data file has been touched, so whatever part of the flag survives (none, a head of whole
  //    entries, or entries whose sum fails and count as none) names only restores that leave each
  //    file as it is: the state before.
  // 2. The stores are written (appends, writes in place, new files renamed into place), then every
  //    written file and, when a name changed, the folder are synced together. A loss meanwhile
  //    finds the durable flag, whose entries put back the state before.
  // 3. Only then is the flag removed and the folder synced: once that sync returns the commit
  //    stands whatever follows (the caller may record that it stored the records); a loss before
  //    it returns finds either the flag (state before) or no flag over complete files (after).
  // Each point waits for one flush of the disk however many files it syncs, three per commit.

  // Files that do not exist yet have no backup: the flag lists them so that a repair after a
  // crash removes them with the rest of the commit.
  std::vector<std::string> created;
  std::vector<CDBCommitFlag::Appended> appended;
  m_jobLogList->GetAppends(&appended);
  std::vector<CDBCommitFlag::Undo> undo;
  const auto note = [&](const auto& store) {
    store.GetCreated(&created);
    store.GetUndo(&undo);
  };
  note(*m_jobLogList);
  note(*m_sectionList);
  note(*m_accountId2List);
  note(*m_ownerList);
  note(*m_fieldSetList);
  note(*m_jobLogDbVer);
  int flagFd = -1;
  if (!CDBCommitFlag::Create(m_folder, created, appended, undo, &m_syncs, folderFd, &flagFd)) {
    for (const auto& step : steps) step.post(false);
    CMLOG('e', errno, "CJobLogDB::OnCommit() Failed (flag file error).");
    dropBackups();
    closeFolder();
    return JOBLOGDB_ERR_COMMIT;
  }

  bool ok = true;
  {
    CDBFileWriter::DeferSyncs syncs;
    for (const auto& step : steps)
      if (step.commit() != 0) ok = false;
    // Every written byte is durable before the flag's removal can be, and every new file's name
    // (files written in place and appended to keep theirs).
    const bool names = syncs.Renamed() || !created.empty();
    if (ok && !syncs.SyncAll(names ? folderFd : -1, m_syncs)) ok = false;
  }

  // Success: the flag goes first (the new files are complete), then the backups. Failure: the
  // backups go back first and the flag goes last, so a crash in between still repairs.
  if (ok && !CDBCommitFlag::Remove(m_folder, folderFd)) ok = false;
  bool postOk = true;
  for (const auto& step : steps)
    if (step.post(ok) != 0) postOk = false;
  if (!ok && postOk && !CDBCommitFlag::Remove(m_folder, folderFd)) postOk = false;
  // The flag's last name is gone (or stays for the repair); its descriptor is closed when the next
  // commit starts, or with the database.
  m_syncs.CloseLater(flagFd);
  if (ok && postOk && FolderStateOf(folderFd, &folderNow)) m_cleanFolder = folderNow;
  closeFolder();
  if (ok) {
    // Without the flag the commit stands; a backup that could not be removed is stale, and the
    // next commit or the start-up repair removes it.
    if (!postOk) CMLOG('w', JOBLOGDB_ERR_COMMIT, "CJobLogDB::OnCommit(): a backup of the commit stays behind.");
    return 0;
  }
  CMLOG('e', JOBLOGDB_ERR_COMMIT, "CJobLogDB::OnCommit() Failed.");
  return JOBLOGDB_ERR_COMMIT;
}

// ---- queries ------------------------------------------------------------------------------------

void CJobLogDB::ConvertFilter(const tagJOBLOGDB_FILTER_t* in, tagFILTER_JOBLOG_t* out) const {
  if (!in || !out) return;
  if (!m_sectionList || !m_ownerList || !m_accountId2List) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "m_pSectionList or m_pOwnerList or m_pAccountId2List is NULL.");
    return;
  }
  out->printerIds = nullptr;
  out->printer.nameIds = nullptr;
  out->printer.terms = nullptr;
  out->allPrinters = in->allPrinters;
  out->printerCount = in->printerCount;
  if (in->printerCount != 0 && in->printers) {
    out->printerIds = static_cast<char**>(std::calloc(in->printerCount, sizeof(char*)));
    if (!out->printerIds) return;
    for (uint32_t i = 0; i < in->printerCount; ++i) {
      out->printerIds[i] = strndup(in->printers[i].printerId, sizeof in->printers[i].printerId - 1);
      if (!out->printerIds[i]) {
        ReleaseFilter(out);
        return;
      }
    }
  }
  out->printer.allTerms = in->allTerms;
  out->printer.termCount = in->termCount;
  if (in->termCount != 0 && in->terms) {
    out->printer.terms = static_cast<tagJOBLOGDB_TERM_t*>(std::malloc(in->termCount * sizeof(tagJOBLOGDB_TERM_t)));
    if (!out->printer.terms) {
      ReleaseFilter(out);
      return;
    }
    std::memcpy(out->printer.terms, in->terms, in->termCount * sizeof(tagJOBLOGDB_TERM_t));
  }
  out->printer.allNames = in->allNames;
  out->printer.isSection = in->isSection;
  out->printer.isAccountId2 = in->isAccountId2;
  out->printer.nameCount = in->nameCount;
  if (in->nameCount != 0 && in->names) {
    out->printer.nameIds = static_cast<uint32_t*>(std::calloc(in->nameCount, sizeof(uint32_t)));
    if (!out->printer.nameIds) {
      ReleaseFilter(out);
      return;
    }
    for (uint32_t i = 0; i < in->nameCount; ++i) {
      const std::string name(in->names[i].name, strnlen(in->names[i].name, sizeof in->names[i].name));
      if (in->isSection)
        out->printer.nameIds[i] = m_sectionList->GetSectionMngId(name);
      else if (in->isAccountId2)
        out->printer.nameIds[i] = m_accountId2List->GetSectionMngId(name);
      else
        out->printer.nameIds[i] = m_ownerList->GetOwnerMngId(name);
    }
  }
}

bool CJobLogDB::FilterUsable(const tagFILTER_JOBLOG_t* f) {
  return f && (f->printerCount == 0 || f->printerIds) && (f->printer.nameCount == 0 || f->printer.nameIds) &&
         (f->printer.termCount == 0 || f->printer.terms);
}

void CJobLogDB::ReleaseFilter(tagFILTER_JOBLOG_t* f) {
  if (!f) return;
  if (f->printerIds) {
    for (uint32_t i = 0; i < f->printerCount; ++i) std::free(f->printerIds[i]);
    std::free(f->printerIds);
  }
  std::free(f->printer.nameIds);
  std::free(f->printer.terms);
  f->printerIds = nullptr;
  f->printer.nameIds = nullptr;
  f->printer.terms = nullptr;
}

int CJobLogDB::GetCurrentJobLogFilter(const tagJOBLOGDB_FILTER_t* in, tagFILTER_JOBLOG_t* out) const {
  if (!out) return JOBLOGDB_ERR_PARAM;
  std::memset(out, 0, sizeof *out);
  if (!in) return JOBLOGDB_ERR_PARAM;
  ConvertFilter(in, out);
  // A count whose array could not be made (or lists that are missing) leaves the filter unusable.
  const bool converted = m_sectionList && m_ownerList && m_accountId2List;
  if (!converted || !FilterUsable(out)) {
    ReleaseFilter(out);
    return JOBLOGDB_ERR_PARAM;
  }
  return 0;
}

int CJobLogDB::GetJobLogCount(const tagJOBLOGDB_FILTER_t* filter, int32_t* count,
                              const tagJOBLOGDB_CALLBACK_t* callback) {
  if (!count) return JOBLOGDB_ERR_PARAM;
  *count = 0;
  if (!filter || !m_jobLogList || !m_sectionList || !m_ownerList || !m_accountId2List) return 0;
  tagFILTER_JOBLOG_t converted{};
  ConvertFilter(filter, &converted);
  if (!FilterUsable(&converted)) {
    // A count of 0 would be taken for an empty result.
    ReleaseFilter(&converted);
    return JOBLOGDB_ERR_MEMORY;
  }
  const int result = m_jobLogList->GetJobLogCount(&converted, count, callback);
  ReleaseFilter(&converted);
  return result;
}

int CJobLogDB::GetJobLog(const tagJOBLOGDB_FILTER_t* filter, tagJOBLOGDB_VIEW_t* view) {
  if (!filter || !view || !m_jobLogList || !m_sectionList || !m_ownerList || !m_accountId2List)
    return JOBLOGDB_ERR_PARAM;
  view->count = 0;
  view->data = nullptr;
  tagFILTER_JOBLOG_t converted{};
  ConvertFilter(filter, &converted);
  if (!FilterUsable(&converted)) {
    ReleaseFilter(&converted);
    return JOBLOGDB_ERR_PARAM;
  }
  std::vector<CJobLog*> records;
  CJobLogProgress progress(nullptr, INT32_MAX);
  int result = m_jobLogList->GetJobLog(&converted, progress, &records);
  ReleaseFilter(&converted);
  if (result != 0 || records.empty()) {
    DestroyUnowned(&records);
    return result;
  }
  view->data = static_cast<tagJOBLOGDB_VIEWDATA_t*>(std::calloc(records.size(), sizeof(tagJOBLOGDB_VIEWDATA_t)));
  if (!view->data) {
    DestroyUnowned(&records);
    return JOBLOGDB_ERR_MEMORY;
  }
  view->count = FillEntries(records, view->data);
  if (static_cast<size_t>(view->count) < records.size()) result = JOBLOGDB_ERR_MEMORY;
  DestroyUnowned(&records);
  return result;
}

void CJobLogDB::ReleaseView(tagJOBLOGDB_VIEW_t* view) {
  if (!view || !view->data) return;
  for (int32_t i = 0; i < view->count; ++i) {
    std::free(view->data[i].data);
    view->data[i].data = nullptr;
    view->data[i].size = 0;
  }
  std::free(view->data);
  view->data = nullptr;
  view->count = 0;
}

int CJobLogDB::GetRange(const tagFILTER_JOBLOG_t* filter, uint32_t start, int32_t count,
                        tagJOBLOGDB_VIEWDATA_t* entries, int32_t* got, const tagJOBLOGDB_CALLBACK_t* callback,
                        bool countOnly) {
  if (got) *got = 0;
  if (!filter || !entries || !got || !m_jobLogList || !m_sectionList || !m_ownerList) return JOBLOGDB_ERR_PARAM;
  int32_t taken = 0;
  if (countOnly) {
    const int result = m_jobLogList->GetRange(filter, start, count, CJobLogList::RecordSink(), &taken, callback, true);
    *got = result == 0 ? taken : 0;
    return result;
  }
  // Each record is unscrambled straight into a text of its own size (stored records reach 8192
  // bytes), with no record object made of it on the way.
  int32_t filled = 0;
  const int result = m_jobLogList->GetRange(
      filter, start, count,
      [&](const tagJOBLOG_DATA_HEADER_t& header, const unsigned char* bytes, const std::string& printerId) {
        if (filled >= count) return CJobLogPrinter::kStopRange;
        if (!FillEntry(&entries[filled], printerId, header.fieldSetId, bytes, header.size))
          return static_cast<int>(JOBLOGDB_ERR_MEMORY);
        ++filled;
        return 0;
      },
      &taken, callback, false);
  if (result != 0 && result != JOBLOGDB_ERR_MEMORY) {
    // A read ended otherwise hands out nothing, as before any text was made.
    ReleaseRange(entries, filled);
    filled = 0;
  }
  *got = filled;
  return result;
}

void CJobLogDB::ReleaseRange(tagJOBLOGDB_VIEWDATA_t* entries, int32_t count) {
  if (!entries) return;
  for (int32_t i = 0; i < count; ++i) {
    std::free(entries[i].data);
    entries[i].data = nullptr;
  }
}

uint32_t CJobLogDB::GetFieldSetId(const tagJOBLOGDB_FIELDSET_t* set) {
  return set && m_fieldSetList ? m_fieldSetList->GetFieldSetId(set) : 0;
}

void CJobLogDB::convertCFieldToFieldSet(const std::vector<CDBField*>& fields, tagJOBLOGDB_FIELDSET_t* out) const {
  if (!out) return;
  out->count = 0;
  out->fields = nullptr;
  if (fields.empty()) return;
  out->fields = static_cast<tagJOBLOGDB_FIELD_t*>(std::calloc(fields.size(), sizeof(tagJOBLOGDB_FIELD_t)));
  if (!out->fields) return;
  out->count = static_cast<int32_t>(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    CopyCut(out->fields[i].name, fields[i]->GetName());
    CopyCut(out->fields[i].type, fields[i]->GetType());
    CopyCut(out->fields[i].unit, fields[i]->GetUnit());
    out->fields[i].factor = fields[i]->GetFactor();
    out->fields[i].meta = fields[i]->GetMeta();
  }
}

int CJobLogDB::GetFieldSet(uint32_t id, tagJOBLOGDB_FIELDSET_t* out) const {
  if (id == 0 || !out) return JOBLOGDB_ERR_PARAM;
  if (!m_fieldSetList) return 0;
  const CDBFieldSet* set = m_fieldSetList->GetFieldSet(id);
  if (!set) return JOBLOGDB_ERR_PARAM;
  std::vector<CDBField*> fields;
  set->GetFieldSet(&fields);
  convertCFieldToFieldSet(fields, out);
  return !fields.empty() && !out->fields ? JOBLOGDB_ERR_MEMORY : 0;
}

int CJobLogDB::GetMergedFieldSet(tagJOBLOGDB_FIELDSET_t* out) const {
  if (!out || !m_fieldSetList) return JOBLOGDB_ERR_PARAM;
  std::vector<const CDBFieldSet*> sets;
  m_fieldSetList->GetAllFieldSet(&sets);
  std::vector<CDBField*> merged;
  const CDBFieldSet* base = nullptr;
  for (const CDBFieldSet* set : sets) {
    std::vector<CDBField*> fields;
    set->GetFieldSet(&fields);
    if (!base || fields.size() > merged.size()) {
      base = set;
      merged = fields;
    }
  }
  for (const CDBFieldSet* set : sets) {
    if (set == base) continue;
    std::vector<CDBField*> fields;
    set->GetFieldSet(&fields);
    for (CDBField* f : fields) {
      const std::string name = f->GetName();
      const bool present = std::any_of(merged.begin(), merged.end(), [&](const CDBField* m) {
        return strcasecmp(m->GetName().c_str(), name.c_str()) == 0;
      });
      if (!present) merged.push_back(f);
    }
  }
  convertCFieldToFieldSet(merged, out);
  return !merged.empty() && !out->fields ? JOBLOGDB_ERR_MEMORY : 0;
}

void CJobLogDB::ReleaseFieldSet(tagJOBLOGDB_FIELDSET_t* set) {
  if (!set || set->count <= 0) return;
  std::free(set->fields);
  set->fields = nullptr;
  set->count = 0;
}

int CJobLogDB::FillUserList(const CNameList* list, tagJOBLOGDB_USERLIST_t* out, bool* allocated) {
  *allocated = true;
  out->count = 0;
  out->users = nullptr;
  std::vector<COwnerSection*> names;
  list->GetList(&names);
  if (names.empty()) return 0;
  out->users = static_cast<tagJOBLOGDB_USER_t*>(std::calloc(names.size(), sizeof(tagJOBLOGDB_USER_t)));
  if (!out->users) {
    *allocated = false;
    return JOBLOGDB_ERR_MEMORY;
  }
  out->count = static_cast<int32_t>(names.size());
  for (size_t i = 0; i < names.size(); ++i) CopyCut(out->users[i].name, names[i]->GetName());
  return 0;
}

int CJobLogDB::GetSectionList(tagJOBLOGDB_USERLIST_t* out) const {
  if (!out || !m_sectionList) return JOBLOGDB_ERR_PARAM;
  bool allocated = true;
  return FillUserList(m_sectionList.get(), out, &allocated);
}

int CJobLogDB::GetOwnerList(tagJOBLOGDB_USERLIST_t* out) const {
  if (!out || !m_ownerList) return JOBLOGDB_ERR_PARAM;
  bool allocated = true;
  return FillUserList(m_ownerList.get(), out, &allocated);
}

int CJobLogDB::GetAccountId2List(tagJOBLOGDB_USERLIST_t* out) const {
  if (!out) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "pAccountId2Lsit is NULL.");
    return JOBLOGDB_ERR_PARAM;
  }
  if (!m_accountId2List) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "m_pAccountId2List is NULL.");
    return JOBLOGDB_ERR_PARAM;
  }
  bool allocated = true;
  const int result = FillUserList(m_accountId2List.get(), out, &allocated);
  if (!allocated) CMLOG('e', JOBLOGDB_ERR_MEMORY, "calloc() failed. size[%u]", 0u);
  return result;
}

void CJobLogDB::ReleaseUser(tagJOBLOGDB_USERLIST_t* list) {
  if (!list || list->count <= 0) return;
  std::free(list->users);
  list->users = nullptr;
  list->count = 0;
}

// ---- maintenance --------------------------------------------------------------------------------

int CJobLogDB::DeleteJobLog(const char* printerId, const tagJOBLOGDB_TERM_t* term,
                            const tagJOBLOGDB_CALLBACK_t* callback) {
  if (!printerId || !*printerId || !term || !m_jobLogList) return JOBLOGDB_ERR_PARAM;
  const tagFILTER_TERM_t span{term->start, term->end};
  return m_jobLogList->DeleteJobLog(printerId, &span, callback);
}

void CJobLogDB::GetContentFiles(std::vector<std::string>* names) const {
  if (!names || !AllManagers()) return;
  m_jobLogList->GetFileNames(names);
  for (const CDBSingleFileStore* store :
       {static_cast<const CDBSingleFileStore*>(m_sectionList.get()), static_cast<const CDBSingleFileStore*>(m_accountId2List.get()),
        static_cast<const CDBSingleFileStore*>(m_ownerList.get()), static_cast<const CDBSingleFileStore*>(m_fieldSetList.get())}) {
    std::string name;
    store->GetFileName(&name);
    names->push_back(name);
  }
  std::string name;
  m_jobLogDbVer->GetFileName(&name);
  names->push_back(name);
}

int CJobLogDB::MoveJobLog(const char* newFolder, const tagJOBLOGDB_CALLBACK_t* callback) {
  if (!newFolder || !*newFolder) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "CJobLogDB::MoveJobLog() Failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  if (!AllManagers()) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "%s", kMissingManager);
    return JOBLOGDB_ERR_PARAM;
  }
  if (int refused = RefuseWrites("CJobLogDB::MoveJobLog()"); refused != 0) return refused;
  if (CDBCommitFlag::Exists(m_folder)) {
    // Its files are those of an interrupted commit: only the repair may settle them.
    CMLOG('e', JOBLOGDB_ERR_COMMIT, "CJobLogDB::MoveJobLog() refused: an interrupted commit is not repaired yet.");
    return JOBLOGDB_ERR_COMMIT;
  }
  // Every file of the database moves, also record files of printers that are not listed in memory
  // and damaged files kept aside, so that no part of the database stays behind.
  std::vector<std::string> names, present;
  GetContentFiles(&names);
  if (!zfile::ListFolder(m_folder, &present) && errno != ENOENT) {
    CMLOG('e', errno, "CJobLogDB::MoveJobLog() Failed (the folder cannot be read).");
    return JOBLOGDB_ERR_COMMIT;
  }
  for (const auto& name : present) {
    const bool aside = name.find(".damaged-") != std::string::npos &&
                       CDBCommitFlag::IsStoreName(name.substr(0, name.rfind(".damaged-")));
    if ((CDBCommitFlag::IsStoreName(name) || aside) && name != CDBCommitFlag::kFileName &&
        std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  if (int result = CDBControl::Move(m_folder, newFolder, names, callback); result != 0) {
    CMLOG('e', result, "CJobLogDB::MoveJobLog() Failed.");
    return result;
  }
  m_jobLogList->ChangeDBPath(newFolder);
  m_fieldSetList->ChangeDBPath(newFolder);
  m_sectionList->ChangeDBPath(newFolder);
  m_ownerList->ChangeDBPath(newFolder);
  m_accountId2List->ChangeDBPath(newFolder);
  m_jobLogDbVer->ChangeDBPath(newFolder);
  m_folder = newFolder;
  m_usedBytes.reset();
  m_capacity.reset();
  m_folderReady = false;
  CMLOG('i', 0, "CJobLogDB::MoveJobLog() Success.");
  return 0;
}

int CJobLogDB::ImportJobLog(const char* file, const tagJOBLOGDB_CALLBACK_t* callback) {
  if (!file || !*file || !m_jobLogList || !m_fieldSetList) return JOBLOGDB_ERR_PARAM;
  CProgressBlock block(callback);
  block.SetEndPoint(50);
  std::vector<std::unique_ptr<tagIMPORT_JOBLOG_t>> jobLogs;
  std::vector<std::unique_ptr<tagIMPORT_FIELDSET_t>> fieldSets;
  if (int result = CDBControl::Import(file, block.GetCallback(), &jobLogs, &fieldSets); result != 0) return result;
  if (jobLogs.empty()) return 0;
  block.SetEndPoint(100);
  CJobLogProgress progress(block.GetCallback(), static_cast<int32_t>(std::min<size_t>(jobLogs.size(), INT32_MAX)));
  int result = 0;
  // The sets are registered in the file's order, so the imported database numbers them as the
  // exporting one did.
  std::map<uint32_t, uint32_t> localIds;
  for (const auto& s : fieldSets) {
    if (s->entries.empty() || localIds.count(s->fieldSetId)) continue;
    const tagJOBLOGDB_FIELDSET_t fields{static_cast<int32_t>(s->entries.size()), s->entries.data()};
    if (const uint32_t id = m_fieldSetList->GetFieldSetId(&fields); id != 0) localIds[s->fieldSetId] = id;
  }
  for (const auto& log : jobLogs) {
    const auto local = localIds.find(log->fieldSetId);
    if (local == localIds.end()) {
      result = JOBLOGDB_ERR_PARAM;
      break;
    }
    const uint32_t id = local->second;
    const CJobLogDBDataObf record(log->printerId, log->time, log->section, log->accountId2, log->owner, id,
                                  static_cast<int32_t>(log->record.size()), log->record.data());
    result = m_jobLogList->AddJobLog(log->printerId, &record);
    if (result == static_cast<int>(JOBLOGDB_ERR_DUPLICATE)) result = 0;
    if (result != 0) break;
    if ((result = progress.AddCount()) != 0) break;
  }
  if (result != 0) {
    // Everything of the import goes: the managers read the files again.
    DeleteMngClass();
    CreateMngClass();
  }
  return result;
}

int CJobLogDB::ExportJobLog(const char* file, const char* printerId, const tagJOBLOGDB_TERM_t* term,
                            const tagJOBLOGDB_CALLBACK_t* callback) {
  CMLOG('i', 0, "CJobLogDB::ExportJobLog() Start.");
  if (!file || !*file || !printerId || !*printerId || !term || !m_jobLogList || !m_fieldSetList || !m_sectionList ||
      !m_ownerList || !m_accountId2List) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "CJobLogDB::ExportJobLog failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  CProgressBlock block(callback);
  block.SetEndPoint(30);
  char* ids[] = {const_cast<char*>(printerId)};
  tagJOBLOGDB_TERM_t span = *term;
  const bool all = std::strcmp(printerId, "ALL") == 0;
  const tagFILTER_JOBLOG_t filter{all, all ? 0u : 1u, all ? nullptr : ids,
                                  tagFILTER_PRINTER_t{false, false, true, 0, nullptr, false, 1, &span}};
  int32_t count = 0;
  int result = m_jobLogList->GetJobLogCount(&filter, &count, block.GetCallback());
  if (result != 0) {
    CMLOG('e', result, "CJobLogList::GetRange() failed.");
    return result;
  }
  if (count < 1) return JOBLOGDB_ERR_NO_JOBLOG;
  block.SetEndPoint(60);
  std::vector<CJobLog*> records;
  int32_t got = 0;
  result = m_jobLogList->GetRange(&filter, 0, count, &records, &got, block.GetCallback(), false);
  if (result != 0) {
    CMLOG('e', result, "CJobLogList::GetRange() failed.");
    DestroyUnowned(&records);
    return result;
  }
  std::vector<const CDBFieldSet*> sets;
  m_fieldSetList->GetAllFieldSet(&sets);
  block.SetEndPoint(100);
  result = CDBControl::Export(file, records, sets, m_sectionList.get(), m_accountId2List.get(), m_ownerList.get(),
                              block.GetCallback());
  if (result != 0) CMLOG('e', result, "CDBControl::Export() failed.");
  DestroyUnowned(&records);
  CMLOG('i', result, "CJobLogDB::ExportJobLog() end.");
  return result;
}

int CJobLogDB::ChangeManagePrinter(const tagJOBLOGDB_MNGPRINTER_t* list) {
  if (!list || !AllManagers()) return JOBLOGDB_ERR_PARAM;
  if (int refused = RefuseWrites("CJobLogDB::ChangeManagePrinter()"); refused != 0) return refused;
  std::vector<tagMNGPRINTER_CHANGE_t> entries;
  if (list->count > 0 && list->printers) {
    try {
      for (int32_t i = 0; i < list->count; ++i) {
        const auto& in = list->printers[i];
        entries.push_back({std::string(in.printerId, strnlen(in.printerId, sizeof in.printerId)), in.managed, in.erase});
      }
    } catch (const std::bad_alloc&) {
      entries.clear();
    }
  }
  m_usedBytes.reset();
  const tagMNGPRINTER_CHANGELIST_t changes{static_cast<int32_t>(entries.size()), entries.empty() ? nullptr : entries.data()};
  return m_jobLogList->ChangeManagePrinter(&changes);
}
