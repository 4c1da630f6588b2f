/*
 * Keeps one printer's job records, split between a record file (header, then body, per record) and
 * memory. While records are merely added, the file's records stay on disk behind an index of
 * headers and offsets, and m_records holds the uncommitted ones; a deletion first loads the whole
 * file into m_records. PreCommit picks an append or a whole rewrite, Commit writes, PostCommit
 * confirms or rolls back, and they must run in that order. The index and a small summary of the
 * newest and last record outlive the printer, so that the next one for the same file can avoid a
 * full read.
 */
#include "CJobLogPrinter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

#include "CCMLibLogger.h"
#include "CDBFile.h"
#include "CDBFileWriter.h"
#include "CJobLogFileReader.h"
#include "CJobLogFileSummary.h"
#include "FileLayer.h"
#include "PrinterIdFileName.h"

namespace {

// The records an index is first sized by before it is sized by their length.
constexpr size_t kIndexSample = 256;

// The stored header of a record.
tagJOBLOG_DATA_HEADER_t HeaderOf(const CJobLog& r) {
  // The record's AccountId1 and the header's sectionId are the same id, the one AddSection gave in
  // AddJobLog.
  return {r.GetExecTime(), r.GetAccountId1(), r.GetAccountId2(), r.GetOwnerMngId(), r.GetFieldSetId(),
          static_cast<uint32_t>(r.GetBytes().size())};
}

// The identity of an open file, as GetFileIdentity gives it for its path.
bool IdentityOf(int fd, FileIdentity* out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  out->device = static_cast<uint64_t>(st.st_dev);
  out->inode = static_cast<uint64_t>(st.st_ino);
  out->size = static_cast<uint64_t>(st.st_size);
  // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005. The cast comes before
  // the product so that it is computed in 64 bits.
  out->mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

}  // namespace

CJobLogPrinter::CJobLogPrinter(const std::string& printerId, bool managed, uint32_t lowerJobLog,
                               const std::string& folder, CSectionList* sectionList, COwnerList* ownerList,
                               CSectionList* accountId2List)
    : m_printerId(printerId),
      m_managed(managed),
      m_lowerJobLog(lowerJobLog),
      m_folder(folder),
      m_sectionList(sectionList),
      m_accountId2List(accountId2List),
      m_ownerList(ownerList) {
  std::string base;
  // An id that cannot become a file name leaves m_fileName empty. Later calls take that as the
  // sign that there is no record file: reads find nothing, and AddJobLog and the deletions refuse
  // the printer.
  if (PrinterIdToFileName(printerId, &base)) {
    m_fileName = base + ".jld";
  } else {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "printer id [%s] cannot name a record file.", printerId.c_str());
  }
}

// One index handed from a printer that goes to the next printer for the same file. There is a
// single place for the whole process, so the printer destroyed last overwrites what an earlier one
// left; the mutex guards every field below it.
struct CJobLogPrinter::KeptIndex {
  std::mutex mutex;
  std::string path;
  FileIdentity file;
  std::vector<IndexEntry> index;
  int64_t maxTime = INT64_MIN;
  std::unordered_multimap<int64_t, size_t> byTime;
};

namespace {
// A plain bool has no destructor, so it can still be read after the holder of the kept index is
// gone.
bool g_keptIndexGone = false;
}  // namespace

CJobLogPrinter::KeptIndex* CJobLogPrinter::Kept() {
  // Freed when the plug-in is unloaded or the process ends. A database still open then takes its
  // printers down after it, and they find no place to keep an index.
  struct Holder {
    KeptIndex kept;
    ~Holder() { g_keptIndexGone = true; }
  };
  static Holder holder;
  return g_keptIndexGone ? nullptr : &holder.kept;
}

// The summary goes to disk for a later session, the index stays in memory for a later printer
// object in this process.
CJobLogPrinter::~CJobLogPrinter() {
  WriteSummary();
  KeepIndex();
}

void CJobLogPrinter::KeepIndex() {
  // Only an index that served the duplicate check: one kept for reads alone would hold memory
  // for a session that may never come.
  std::string path;
  KeptIndex* const place = Kept();
  if (!place || !m_indexValid || !m_indexByTimeValid || !GetDBPath(&path)) return;
  KeptIndex& kept = *place;
  std::lock_guard<std::mutex> guard(kept.mutex);
  kept.path = std::move(path);
  kept.file = m_indexedFile;
  kept.index = std::move(m_index);
  kept.maxTime = m_indexMaxTime;
  kept.byTime = std::move(m_indexByTime);
  // The vectors have been moved out, so this printer must not take its index for a usable one any
  // more.
  m_indexValid = false;
}

// Moves the kept index into this printer when it describes the same path and the file still has
// the same device, inode, size and modification time. A call that does not match empties the place
// too, so a kept index is offered once.
bool CJobLogPrinter::TakeKeptIndex(const std::string& path, const FileIdentity& now) const {
  KeptIndex* const place = Kept();
  if (!place) return false;
  KeptIndex& kept = *place;
  std::lock_guard<std::mutex> guard(kept.mutex);
  if (kept.path.empty()) return false;
  const bool same = kept.path == path && kept.file == now;
  if (same) {
    m_index = std::move(kept.index);
    m_indexMaxTime = kept.maxTime;
    m_indexByTime = std::move(kept.byTime);
    // KeepIndex stores nothing without a valid time map, so the map taken here is complete.
    m_indexByTimeValid = true;
    m_indexedFile = now;
    m_indexValid = true;
  }
  // Taken or stale, it is no one's any more.
  kept.path.clear();
  kept.index = {};
  kept.byTime = {};
  return same;
}

// Writes the pending summary at most once: the reset drops it whether or not there was a path to
// write it for.
void CJobLogPrinter::WriteSummary() {
  std::string path;
  if (m_summary && GetDBPath(&path)) CJobLogFileSummary::Write(path, m_summary->entry, m_summary->file);
  m_summary.reset();
}

bool CJobLogPrinter::GetFileName(std::string* name) const {
  if (!name || m_fileName.empty()) return false;
  *name = m_fileName;
  return true;
}

bool CJobLogPrinter::GetDBPath(std::string* path) const {
  if (!path || m_fileName.empty()) return false;
  *path = CDBFile::Join(m_folder, m_fileName);
  return true;
}

// AddJobLog and the deletions call this first because the name lists are used without a further
// null check once records are added or released.
bool CJobLogPrinter::ListsPresent() const {
  if (m_sectionList && m_ownerList && m_accountId2List) return true;
  CMLOG('e', JOBLOGDB_ERR_PARAM, "m_pSectionList or m_pOwnerList or m_pAccountId2List is NULL.");
  return false;
}

// Visits the file's whole records in stored order until the visitor returns false. True covers a
// printer without a file name, a missing file and a walk the visitor ended; false means the file
// exists but could not be read, and m_unreadable is then set. Without withBytes the buffer passed
// to the visitor is not filled.
template <typename Visit>
bool CJobLogPrinter::WalkFile(bool withBytes, Visit visit) const {
  std::string path;
  if (!GetDBPath(&path)) return true;
  CJobLogFileReader reader(path);
  if (!reader.Open()) return NoteReadFailure(path.c_str(), true);
  unsigned char buffer[JOBLOGDB_MAX_RECORD_SIZE];
  tagJOBLOG_DATA_HEADER_t header;
  while (reader.NextHeader(&header)) {
    // A record whose body is cut short ends the walk before the visitor sees it.
    if (withBytes ? !reader.ReadBody(buffer) : !reader.SkipBody()) break;
    if (!visit(header, buffer)) return true;
  }
  return !reader.Failed() || NoteReadFailure(path.c_str(), false);
}

// Tells a missing file, which counts as an empty printer and gives true, from one that cannot be
// read. It relies on errno from the failed open, so nothing may run between that open and this
// call.
bool CJobLogPrinter::NoteReadFailure(const char* path, bool openFailed) const {
  if (openFailed && errno == ENOENT) return true;
  CMLOG('e', errno, "cannot %s [%s]; the printer's records are not written over.", openFailed ? "open" : "read",
        path);
  // PreCommit refuses to write while this is set; otherwise a file read in part could be replaced
  // by just the part that was read.
  m_unreadable = true;
  return false;
}

// Gives the headers and body offsets of the file's whole records, rebuilding them when the file's
// identity has changed. *entries is set even on failure, to an empty list, which is why callers
// that merely count or look up times ignore the result. The list belongs to the printer and lasts
// until the index is rebuilt or moved away.
bool CJobLogPrinter::FileIndex(const std::vector<IndexEntry>** entries) const {
  static const std::vector<IndexEntry> kNone;
  *entries = &kNone;
  std::string path;
  if (!GetDBPath(&path)) return true;
  FileIdentity now;
  if (!GetFileIdentity(path.c_str(), &now)) {
    m_indexValid = false;
    return true;
  }
  if ((!m_indexValid || !(now == m_indexedFile)) && !TakeKeptIndex(path, now)) {
    m_index.clear();
    m_indexValid = false;
    m_indexByTimeValid = false;
    m_indexMaxTime = INT64_MIN;
    CJobLogFileReader reader(path);
    if (!reader.Open()) return NoteReadFailure(path.c_str(), true);
    m_index.reserve(kIndexSample);
    tagJOBLOG_DATA_HEADER_t header;
    while (reader.NextHeader(&header)) {
      // Once the first records show how long they are, room for all of them at that length: a
      // vector grown by doubling copies and touches half as much again.
      if (m_index.size() == kIndexSample) {
        // The reader stands just after header 257, so taking that header off leaves the length of
        // the first 256 records. If they took 64000 bytes of a 640000-byte file, expected is 10 *
        // 256 + 256 = 2816, and an eighth more reserves 3168 entries.
        const uint64_t sampled = reader.Position() - sizeof header;
        const uint64_t expected = now.size / sampled * kIndexSample + kIndexSample;
        m_index.reserve(static_cast<size_t>(expected + expected / 8));
      }
      // The reader stands at the body here, so an entry's offset is where the body starts and its
      // header lies sizeof header before it. An entry whose body turns out to be incomplete is
      // taken out again.
      m_index.push_back({header, reader.Position()});
      if (!reader.SkipBody()) {
        m_index.pop_back();
        break;
      }
      m_indexMaxTime = std::max(m_indexMaxTime, header.execTime);
    }
    if (reader.Failed()) {
      m_index.clear();
      return NoteReadFailure(path.c_str(), false);
    }
    // This identity was taken before the reading began, so a change of size or modification time
    // during the read shows as a mismatch at the next call and the file is indexed again.
    m_indexedFile = now;
    m_indexValid = true;
  }
  *entries = &m_index;
  return true;
}

// Appends the file's records to m_records, which callers empty first, because m_committedCount is
// then set to everything held. A record skipped for lack of memory still counts in head but marks
// the file damaged, so PreCommit keeps the old file aside before it is rewritten without that
// record.
int CJobLogPrinter::ReadJobLog() {
  uint64_t head = 0;
  bool skipped = false;
  const bool ok = WalkFile(true, [&](const tagJOBLOG_DATA_HEADER_t& h, unsigned char* bytes) {
    const tagJOBLOG_DATA_t data{static_cast<int32_t>(h.size), bytes};
    head += sizeof h + h.size;
    try {
      auto record = std::make_unique<CJobLog>(h.execTime, h.sectionId, h.accountId2Id, h.ownerId, h.fieldSetId, &data);
      Append(std::move(record));
    } catch (const std::bad_alloc&) {
      // A record that cannot be held is skipped.
      skipped = true;
    }
    return true;
  });
  std::string path;
  const uint64_t size = GetDBPath(&path) ? CDBFile::Size(path) : 0;
  m_committedCount = m_records.size();
  m_fileLength = head;
  // Bytes past the readable head are damage: appending after them would hide the new records.
  m_damaged = ok && (head < size || skipped);
  m_rewrite = m_damaged;
  if (m_damaged) CMLOG('e', 0, "[%s] holds %llu bytes past its last whole record.", path.c_str(),
                       static_cast<unsigned long long>(size - std::min(head, size)));
  return ok ? 0 : -1;
}

int CJobLogPrinter::ReloadJobLog() {
  ClearJobLog();
  return ReadJobLog();
}

// Brings the whole file into memory, which deletions need because they work on m_records. The
// uncommitted records are set apart, the file's records are read, and the uncommitted ones go back
// behind them, so m_records[m_committedCount] is the first record the file does not hold.
bool CJobLogPrinter::LoadOnDemand() {
  if (m_loaded) return true;
  // Records added while appending follow the file's.
  std::deque<std::unique_ptr<CJobLog>> added = std::move(m_records);
  ClearJobLog();
  // Append rather than AddJobLog: these records have passed the duplicate check and hold their
  // names already, and adding them again would take the names twice.
  const auto putBack = [&] {
    for (auto& r : added) Append(std::move(r));
  };
  // Changing a printer whose file could not be read whole would write the loss at the commit.
  if (ReadJobLog() != 0) {
    ClearJobLog();
    putBack();
    // After the failure m_records holds uncommitted records alone, so none of them may count as
    // being in the file.
    m_committedCount = 0;
    m_rewrite = false;
    CMLOG('e', JOBLOGDB_ERR_PARAM, "record file of [%s] cannot be read; the change is refused.", m_printerId.c_str());
    return false;
  }
  putBack();
  m_appending = false;
  m_indexByTime.clear();
  m_indexByTimeValid = false;
  m_loaded = true;
  return true;
}

// Prepares for adding without loading the file, trying the cheapest way first: the stored summary,
// then the index, and a full load if there are bytes past the last whole record. False means the
// file cannot be read and the add must be refused.
bool CJobLogPrinter::ReadyForAdd() {
  if (m_loaded || m_appending) return true;
  std::string path;
  bool unreadable = false;
  if (GetDBPath(&path) && ReadyFromSummary(path, &unreadable)) return true;
  const std::vector<IndexEntry>* index = nullptr;
  if (unreadable || !FileIndex(&index)) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "record file of [%s] cannot be read; the change is refused.", m_printerId.c_str());
    return false;
  }
  // The end of the last whole record: its body offset plus its body length. With a last body at
  // 1000 and 200 bytes long, head is 1200, and a file of 1210 bytes has 10 bytes too many.
  const uint64_t head = index->empty() ? 0 : index->back().offset + index->back().header.size;
  // Bytes past the last whole record are damage: the whole file is loaded, kept aside and rewritten.
  if (m_indexValid && head < m_indexedFile.size) return LoadOnDemand();
  // An empty file has INT64_MIN as its newest time, so any later time is known to be absent from
  // it.
  if (m_indexValid && index->empty()) NoteNewest(&m_indexedFile, m_indexMaxTime, 0, {});
  if (m_indexValid && !index->empty())
    NoteNewest(&m_indexedFile, m_indexMaxTime, index->back().offset - sizeof index->back().header,
               index->back().header);
  ClearJobLog();
  m_committedCount = 0;
  m_fileLength = head;
  m_rewrite = false;
  m_indexByTime.clear();
  m_indexByTimeValid = false;
  m_appending = true;
  return true;
}

// Enters the adding state from the summary, reading just the last header of the file instead of
// all of them. False sends the caller on to the index; *unreadable is set when the file exists but
// cannot be read. A valid index that matches the file is preferred, since it is already in memory.
bool CJobLogPrinter::ReadyFromSummary(const std::string& path, bool* unreadable) {
  FileIdentity now;
  CJobLogFileSummary::Entry entry;
  if (!GetFileIdentity(path.c_str(), &now) || (m_indexValid && now == m_indexedFile) ||
      !CJobLogFileSummary::Read(path, now, &entry))
    return false;
  if (now.size > 0) {
    // The last record must end the file; reading it also finds a file that can no longer be read.
    CJobLogFileReader reader(path);
    tagJOBLOG_DATA_HEADER_t last;
    if (!reader.Open()) {
      *unreadable = !NoteReadFailure(path.c_str(), true);
      return false;
    }
    const bool read = reader.SeekTo(entry.lastHeader) && reader.NextHeader(&last);
    if (reader.Failed()) {
      *unreadable = !NoteReadFailure(path.c_str(), false);
      return false;
    }
    // The summary is believed only if the last header is byte for byte the stored one, its record
    // ends exactly at the end of the file, and its time does not exceed the stored newest time.
    if (!read || std::memcmp(&last, &entry.last, sizeof last) != 0 ||
        entry.lastHeader + sizeof last + last.size != now.size || last.execTime > entry.newest)
      return false;
  }
  ClearJobLog();
  m_committedCount = 0;
  m_fileLength = now.size;
  m_rewrite = false;
  m_indexByTime.clear();
  m_indexByTimeValid = false;
  // An upper limit for the times in the file: FileHolds can answer for newer records without an
  // index.
  m_boundTime = entry.newest;
  m_boundValid = true;
  m_appending = true;
  return true;
}

// Looks for an equal record among those in the file. With a bound of 1000, a record of time 1001
// is new without any file access; one of time 1000 or less needs the index and, where time, field
// set and length agree, a comparison of the bytes.
bool CJobLogPrinter::FileHolds(const CJobLogDBDataObf* in) {
  if (m_boundValid && in->GetExecTime() > m_boundTime) return false;
  const std::vector<IndexEntry>* current = nullptr;
  // A valid index is used without looking at the file again for each added record; PreCommit
  // compares the file's size before anything is appended.
  if (!m_indexValid && !FileIndex(&current)) return false;
  if (!m_indexValid || m_index.empty() || in->GetExecTime() > m_indexMaxTime) return false;
  // The map from time to index position is built on first need, since reads alone do without it.
  if (!m_indexByTimeValid) {
    m_indexByTime.clear();
    for (size_t i = 0; i < m_index.size(); ++i) m_indexByTime.emplace(m_index[i].header.execTime, i);
    m_indexByTimeValid = true;
  }
  const size_t length = static_cast<size_t>(in->GetLength());
  const auto [first, last] = m_indexByTime.equal_range(in->GetExecTime());
  if (first == last) return false;
  std::string path;
  if (!GetDBPath(&path)) return false;
  CJobLogFileReader reader(path);
  if (!reader.Open()) {
    NoteReadFailure(path.c_str(), true);
    return false;
  }
  unsigned char buffer[JOBLOGDB_MAX_RECORD_SIZE];
  for (auto it = first; it != last; ++it) {
    const IndexEntry& e = m_index[it->second];
    if (e.header.fieldSetId != in->GetFieldSetId() || e.header.size != length) continue;
    tagJOBLOG_DATA_HEADER_t header;
    // This false does not mean the record is new. The failure is noted in m_unreadable, so the
    // commit is refused.
    if (!reader.SeekTo(e.offset - sizeof header) || !reader.NextHeader(&header) || !reader.ReadBody(buffer)) {
      NoteReadFailure(path.c_str(), false);
      return false;
    }
    if (length == 0 || std::memcmp(buffer, in->GetData(), length) == 0) return true;
  }
  return false;
}

// Extends the index by the records just appended, so the file need not be read again, and lets
// them leave m_records. It must run while m_fileLength is still the length before the append, as
// the new offsets count from there. A null `written` means the file's identity has to be looked
// up.
void CJobLogPrinter::AppendedToIndex(const std::string& path, const FileIdentity* written) {
  FileIdentity now;
  if (written) now = *written;
  if (!m_indexValid || (!written && !GetFileIdentity(path.c_str(), &now))) {
    m_indexValid = false;
  } else {
    // With an old length of 1000, the first new header is at 1000 and its body at 1000 + sizeof
    // header; the next header follows that body.
    uint64_t offset = m_fileLength;
    for (const auto& r : m_records) {
      const tagJOBLOG_DATA_HEADER_t header = HeaderOf(*r);
      offset += sizeof header;
      m_index.push_back({header, offset});
      if (m_indexByTimeValid) m_indexByTime.emplace(header.execTime, m_index.size() - 1);
      m_indexMaxTime = std::max(m_indexMaxTime, header.execTime);
      offset += header.size;
    }
    m_indexedFile = now;
  }
  // Freeing a batch of records is no work for the database lock: they leave memory with the
  // printer, which the driver takes down after letting the lock go, or at the next append.
  m_appendedRecords.clear();
  m_appendedByTime.clear();
  m_appendedRecords.swap(m_records);
  m_appendedByTime.swap(m_byTime);
  m_committedCount = 0;
}

// Gives back the names AddJobLog added for one record. The lists are not checked here, so
// ListsPresent must have passed before.
void CJobLogPrinter::ReleaseNames(uint16_t sectionId, uint16_t accountId2Id, uint32_t ownerId) {
  m_sectionList->DeleteSection(sectionId);
  m_accountId2List->DeleteSection(accountId2Id);
  m_ownerList->DeleteOwner(ownerId);
}

// Puts a record into both m_records and the time map. The on-memory flag marks it as the printer's
// own: whoever receives its pointer from GetJobLog must not delete it.
void CJobLogPrinter::Append(std::unique_ptr<CJobLog> record) {
  record->SetOnMemory(true);
  m_byTime.emplace(record->GetExecTime(), record.get());
  try {
    m_records.push_back(std::move(record));
  } catch (...) {
    // A push_back that throws has not taken the pointer, so the record is still owned here. Its
    // map entry has to go before it is freed, or the map would point at freed memory.
    Unindex(record.get());
    throw;
  }
}

// Several records can share a time, so the entry is found by its pointer within that time. It must
// be called before the record is freed.
void CJobLogPrinter::Unindex(const CJobLog* record) {
  const auto [first, last] = m_byTime.equal_range(record->GetExecTime());
  for (auto it = first; it != last; ++it) {
    if (it->second == record) {
      m_byTime.erase(it);
      return;
    }
  }
}

void CJobLogPrinter::ReleaseNames(const CJobLog& record) {
  ReleaseNames(record.GetAccountId1(), record.GetAccountId2(), record.GetOwnerMngId());
}

// Checks the input, takes ids for the three names and keeps the record in memory; the file changes
// at the commit. Each refusal comes before the names are added, so it leaves the lists as they
// were, and a failed allocation gives the names back.
int CJobLogPrinter::AddJobLog(const CJobLogDBDataObf* in) {
  if (!m_managed) return JOBLOGDB_ERR_UNMANAGED;
  if (!in || in->GetFieldSetId() == 0 || m_fileName.empty()) return JOBLOGDB_ERR_PARAM;
  if (in->GetLength() < 0 || static_cast<uint32_t>(in->GetLength()) > JOBLOGDB_MAX_RECORD_SIZE ||
      (in->GetLength() > 0 && !in->GetData())) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "record of %d bytes refused; at most %u bytes are stored.", in->GetLength(),
          JOBLOGDB_MAX_RECORD_SIZE);
    return JOBLOGDB_ERR_PARAM;
  }
  if (!ListsPresent()) return JOBLOGDB_ERR_PARAM;
  // IsDuplicate gives false when the file cannot be read, which would pass for a new record;
  // checking here first turns that case into a refusal.
  if (!ReadyForAdd()) return JOBLOGDB_ERR_PARAM;

  if (IsDuplicate(in)) return JOBLOGDB_ERR_DUPLICATE;

  uint16_t sectionId = 0, accountId2Id = 0;
  uint32_t ownerId = 0;
  m_sectionList->AddSection(in->GetSection(), &sectionId);
  m_accountId2List->AddSection(in->GetAccountId2(), &accountId2Id);
  m_ownerList->AddOwner(in->GetOwner(), &ownerId);
  const tagJOBLOG_DATA_t data{in->GetLength(), const_cast<unsigned char*>(in->GetData())};
  try {
    auto record = std::make_unique<CJobLog>(in->GetExecTime(), sectionId, accountId2Id, ownerId, in->GetFieldSetId(), &data);
    Append(std::move(record));
  } catch (const std::bad_alloc&) {
    ReleaseNames(sectionId, accountId2Id, ownerId);
    CMLOG('e', JOBLOGDB_ERR_MEMORY, "new CJobLog() failed.");
    return JOBLOGDB_ERR_MEMORY;
  }
  return 0;
}

// Records are equal when time, field set and bytes are equal; section, account and owner are not
// compared. Malformed input gives false, not an error.
bool CJobLogPrinter::IsDuplicate(const CJobLogDBDataObf* in) {
  if (!in || in->GetLength() < 0 || (in->GetLength() > 0 && !in->GetData()) || !ReadyForAdd()) return false;
  const size_t length = static_cast<size_t>(in->GetLength());
  const auto [first, last] = m_byTime.equal_range(in->GetExecTime());
  for (auto it = first; it != last; ++it) {
    const CJobLog* r = it->second;
    const auto& bytes = r->GetBytes();
    if (r->GetExecTime() == in->GetExecTime() && r->GetFieldSetId() == in->GetFieldSetId() &&
        bytes.size() == length && (length == 0 || std::memcmp(bytes.data(), in->GetData(), length) == 0))
      return true;
  }
  // Once loaded, m_records includes the file's records and the search above was complete. While
  // adding, the file has to be asked as well.
  return m_appending && FileHolds(in);
}

int CJobLogPrinter::DeleteJobLog(const tagFILTER_TERM_t* term, CJobLogProgress& progress) {
  std::vector<size_t> removed;
  if (int result = MarkJobLog(term, progress, &removed); result != 0) return result;
  RemoveMarked(removed);
  return 0;
}

// Collects the positions of the records to delete without changing any record, so a cancel has
// nothing to undo. The positions hold only until m_records next changes, and RemoveMarked must get
// them before that.
int CJobLogPrinter::MarkJobLog(const tagFILTER_TERM_t* term, CJobLogProgress& progress, std::vector<size_t>* marked) {
  if (!m_managed) return JOBLOGDB_ERR_UNMANAGED;
  if (!term || !marked || m_fileName.empty()) return JOBLOGDB_ERR_PARAM;
  if (!ListsPresent()) return JOBLOGDB_ERR_PARAM;
  if (!LoadOnDemand()) return JOBLOGDB_ERR_PARAM;

  // The list is left alone until the walk completes, so a cancel restores exactly the state
  // before the call, uncommitted adds included.
  marked->clear();
  for (size_t i = 0; i < m_records.size(); ++i) {
    const int64_t t = m_records[i]->GetExecTime();
    // Both ends belong to the term: 100 to 200 marks the times 100 and 200 but not 201.
    if (t < term->start || t > term->end) continue;
    marked->push_back(i);
    if (int result = progress.AddCount(); result != 0) {
      marked->clear();
      return result;
    }
  }
  return 0;
}

// Expects positions in ascending order without repeats, as MarkJobLog gives them, because a single
// pass compares each record with the next mark only. With marks 1 and 3 of five records, 0, 2 and
// 4 are kept in their order.
void CJobLogPrinter::RemoveMarked(const std::vector<size_t>& removed) {
  if (removed.empty()) return;
  std::deque<std::unique_ptr<CJobLog>> kept;
  size_t next = 0;
  for (size_t i = 0; i < m_records.size(); ++i) {
    if (next < removed.size() && removed[next] == i) {
      ++next;
      ReleaseNames(*m_records[i]);
      Unindex(m_records[i].get());
    } else {
      kept.push_back(std::move(m_records[i]));
    }
  }
  m_records = std::move(kept);
  // Records have gone from the middle of what the file holds, so an append cannot express the
  // change and the next commit writes the file whole.
  m_rewrite = true;
}

// Takes the first record in stored order; times are not compared. The file shrinks at the commit,
// not here. False covers an unmanaged or unreadable printer as well as one without records.
bool CJobLogPrinter::DeleteOldestJobLog() {
  if (!m_managed || m_fileName.empty() || !ListsPresent() || !LoadOnDemand() || m_records.empty()) return false;
  ReleaseNames(*m_records.front());
  Unindex(m_records.front().get());
  m_records.pop_front();
  m_rewrite = true;
  return true;
}

// A record passes when its time lies in one of the terms, ends included, and its id is among the
// names; allTerms and allNames each waive their half. With the term 100 to 200 and the sections 3
// and 7, time 150 in section 7 passes and time 201 fails in any section. An empty or null list
// without its waiver passes nothing.
bool CJobLogPrinter::CheckFilter(int64_t time, uint16_t sectionId, uint16_t accountId2Id, uint32_t ownerId,
                                 const tagFILTER_PRINTER_t* filter) {
  if (!filter) return false;
  if (!filter->allTerms) {
    bool inTerm = false;
    for (uint32_t i = 0; filter->terms && i < filter->termCount && !inTerm; ++i)
      inTerm = filter->terms[i].start <= time && time <= filter->terms[i].end;
    if (!inTerm) return false;
  }
  if (!filter->allNames) {
    bool named = false;
    for (uint32_t i = 0; filter->nameIds && i < filter->nameCount && !named; ++i) {
      const uint32_t id = filter->nameIds[i];
      if (filter->isSection)
        named = static_cast<uint16_t>(id) == sectionId;
      else if (filter->isAccountId2)
        named = static_cast<uint16_t>(id) == accountId2Id;
      else
        named = id == ownerId;
    }
    if (!named) return false;
  }
  return true;
}

namespace {

// Lets callers leave early when no name could match. The terms are not looked at.
bool FilterCanPass(const tagFILTER_PRINTER_t* filter) {
  return filter && (filter->allNames || (filter->nameCount > 0 && filter->nameIds));
}

// A filter every record passes, so that counts and offsets need not look at the records.
bool PassesAll(const tagFILTER_PRINTER_t* filter) { return filter && filter->allNames && filter->allTerms; }

bool Passes(const tagJOBLOG_DATA_HEADER_t& h, const tagFILTER_PRINTER_t* filter) {
  return CJobLogPrinter::CheckFilter(h.execTime, h.sectionId, h.accountId2Id, h.ownerId, filter);
}

bool Passes(const CJobLog& r, const tagFILTER_PRINTER_t* filter) {
  return CJobLogPrinter::CheckFilter(r.GetExecTime(), r.GetAccountId1(), r.GetAccountId2(), r.GetOwnerMngId(), filter);
}

}  // namespace

// The record is not marked as on-memory, unlike those that go through Append, and the caller of
// this function owns it.
std::unique_ptr<CJobLog> CJobLogPrinter::FromFile(const tagJOBLOG_DATA_HEADER_t& h, const unsigned char* bytes,
                                                  const std::string& printerId) {
  const tagJOBLOG_DATA_t data{static_cast<int32_t>(h.size), const_cast<unsigned char*>(bytes)};
  auto record = std::make_unique<CJobLog>(h.execTime, h.sectionId, h.accountId2Id, h.ownerId, h.fieldSetId, &data);
  record->SetPrinterId(printerId);
  return record;
}

// Fills the slot at *at and moves on only after success, so *at never counts a slot left unfilled
// by a failed allocation. A full vector gives kStopRange, which ends the range without an error.
int CJobLogPrinter::PutRecord(std::vector<CJobLog*>* out, size_t* at, const tagJOBLOG_DATA_HEADER_t& header,
                              const unsigned char* bytes, const std::string& printerId) {
  if (*at >= out->size()) return kStopRange;
  try {
    (*out)[*at] = FromFile(header, bytes, printerId).release();
  } catch (const std::bad_alloc&) {
    return JOBLOGDB_ERR_MEMORY;
  }
  ++*at;
  return 0;
}

// Counts the records in memory and, unless the file is loaded, those of the index too: 500 in the
// file and 3 uncommitted give 503. A file that cannot be read contributes none.
uint32_t CJobLogPrinter::GetJobLogCount(const tagFILTER_PRINTER_t* filter) const {
  if (!FilterCanPass(filter)) return 0;
  if (PassesAll(filter)) {
    uint32_t count = static_cast<uint32_t>(m_records.size());
    if (m_loaded) return count;
    const std::vector<IndexEntry>* index = nullptr;
    FileIndex(&index);
    return count + static_cast<uint32_t>(index->size());
  }
  uint32_t count = 0;
  for (const auto& r : m_records)
    if (Passes(*r, filter)) ++count;
  if (m_loaded) return count;
  const std::vector<IndexEntry>* index = nullptr;
  FileIndex(&index);
  for (const IndexEntry& e : *index)
    if (Passes(e.header, filter)) ++count;
  return count;
}

// Returns a mix of owners: records read from the file belong to the receiver, those from m_records
// stay the printer's. A record that cannot be allocated is left out and the walk goes on.
int CJobLogPrinter::GetJobLog(const tagFILTER_PRINTER_t* filter, CJobLogProgress& progress, std::vector<CJobLog*>* out) {
  if (!FilterCanPass(filter) || !out) return JOBLOGDB_ERR_PARAM;
  const size_t first = out->size();
  int result = 0;
  if (!m_loaded) {
    WalkFile(true, [&](const tagJOBLOG_DATA_HEADER_t& h, unsigned char* bytes) {
      if (!Passes(h, filter)) return true;
      try {
        out->push_back(FromFile(h, bytes, m_printerId).release());
      } catch (const std::bad_alloc&) {
        return true;
      }
      result = progress.AddCount();
      return result == 0;
    });
  }
  // Loaded: every record; appending: those added since the commit, after the file's.
  for (size_t i = 0; result == 0 && i < m_records.size(); ++i) {
    const auto& r = m_records[i];
    if (!Passes(*r, filter)) continue;
    r->SetPrinterId(m_printerId);
    out->push_back(r.get());
    result = progress.AddCount();
  }
  if (result != 0) {
    // On a cancel, what this call added is taken back and entries from earlier printers stay. Only
    // the records read from the file are deleted; the others are still in m_records.
    for (size_t i = first; i < out->size(); ++i)
      if (!(*out)[i]->GetOnMemory()) delete (*out)[i];
    out->resize(first);
  }
  return result;
}

int CJobLogPrinter::GetRange(const tagFILTER_PRINTER_t* filter, uint32_t start, uint32_t end, uint32_t base,
                             std::vector<CJobLog*>* out, uint32_t* taken, const tagJOBLOGDB_CALLBACK_t* callback,
                             bool countOnly) const {
  if (taken) *taken = 0;
  if (!countOnly && !out) return 0;
  size_t at = base;
  return GetRange(
      filter, start, end,
      [&](const tagJOBLOG_DATA_HEADER_t& header, const unsigned char* bytes) {
        return PutRecord(out, &at, header, bytes, m_printerId);
      },
      taken, callback, countOnly);
}

// Hands out the passing records numbered start up to, but not including, end. It works from the
// file alone, so uncommitted adds and deletions do not show. *taken counts the records the sink
// accepted, also when a cancel or an error ends the walk.
int CJobLogPrinter::GetRange(const tagFILTER_PRINTER_t* filter, uint32_t start, uint32_t end, const RecordSink& put,
                             uint32_t* taken, const tagJOBLOGDB_CALLBACK_t* callback, bool countOnly) const {
  uint32_t got = 0;
  int result = 0;
  const uint32_t wanted = end > start ? end - start : 0;
  std::string path;
  if (taken) *taken = 0;
  if (!GetDBPath(&path) || (!countOnly && !put)) return 0;
  const std::vector<IndexEntry>* index = nullptr;
  if (!FileIndex(&index) || index->empty()) return 0;
  CJobLogProgress progress = CJobLogProgress::OverBytes(callback, m_indexedFile.size);
  CJobLogFileReader reader(path);
  if (!countOnly && !reader.Open()) return 0;
  unsigned char buffer[JOBLOGDB_MAX_RECORD_SIZE];
  uint32_t passed = 0;
  // Where every record passes, the records before the start are skipped unread.
  const bool all = PassesAll(filter);
  const size_t first = all ? std::min<size_t>(start, index->size()) : 0;
  if (all) passed = static_cast<uint32_t>(first);
  // Counting where every record passes and no one follows the progress: the walk below would
  // count every entry from the start and report no step.
  if (countOnly && all && !callback && progress.GetTotal() >= 1) {
    // With 12 records and a range of 10 to 15, first is 10 and wanted is 5, so the count is min(5,
    // 12 - 10) = 2.
    if (taken) *taken = static_cast<uint32_t>(std::min<size_t>(wanted, index->size() - first));
    return 0;
  }
  for (auto at = index->begin() + static_cast<std::ptrdiff_t>(first); at != index->end(); ++at) {
    const IndexEntry& e = *at;
    if (got >= wanted) break;
    // Passing records are numbered from 0 as they are met: with start 2, numbers 0 and 1 are
    // passed over and 2 is the first one taken. When all pass, the count already begins at the
    // first entry.
    if (!Passes(e.header, filter) || passed++ < start) continue;
    if (!countOnly) {
      tagJOBLOG_DATA_HEADER_t header;
      if (!reader.SeekTo(e.offset - sizeof header) || !reader.NextHeader(&header) || !reader.ReadBody(buffer)) break;
      const int taking = put(header, buffer);
      if (taking == kStopRange) break;
      if (taking != 0) {
        result = taking;
        break;
      }
    }
    // Counted before the progress is reported, since the sink already has this record even if the
    // report cancels the rest.
    ++got;
    if ((result = progress.SetByteCount(e.offset + e.header.size)) != 0) break;
  }
  if (taken) *taken = got;
  return result;
}

bool CJobLogPrinter::HasJobLog() const {
  if (m_loaded || !m_records.empty()) return !m_records.empty();
  const std::vector<IndexEntry>* index = nullptr;
  FileIndex(&index);
  return !index->empty();
}

// The file's first record comes before any uncommitted one, so it decides if there is one. The
// answer goes by position, not by comparing times, and is 0 without records.
int64_t CJobLogPrinter::GetOldestTime() const {
  if (m_loaded) return m_records.empty() ? 0 : m_records.front()->GetExecTime();
  const std::vector<IndexEntry>* index = nullptr;
  FileIndex(&index);
  if (index->empty()) return m_records.empty() ? 0 : m_records.front()->GetExecTime();
  return index->front().header.execTime;
}

// The reverse of GetOldestTime: uncommitted records follow the file's, so the last one in memory
// decides before the index is asked.
int64_t CJobLogPrinter::GetLatestTime() const {
  if (m_loaded || !m_records.empty()) return m_records.empty() ? 0 : m_records.back()->GetExecTime();
  const std::vector<IndexEntry>* index = nullptr;
  FileIndex(&index);
  return index->empty() ? 0 : index->back().header.execTime;
}

// The size on disk; uncommitted changes do not count until they are written.
uint64_t CJobLogPrinter::GetJobLogVolume() const {
  std::string path;
  return GetDBPath(&path) ? CDBFile::Size(path) : 0;
}

// Produces the same header and body sequence that the reader expects, from record `from` to the
// last, and stops at the first write that fails.
template <typename Put>
bool CJobLogPrinter::EmitRecords(size_t from, Put put) const {
  for (size_t i = from; i < m_records.size(); ++i) {
    const CJobLog& r = *m_records[i];
    const auto& bytes = r.GetBytes();
    const tagJOBLOG_DATA_HEADER_t header = HeaderOf(r);
    if (!put(&header, sizeof header)) return false;
    if (!bytes.empty() && !put(bytes.data(), bytes.size())) return false;
  }
  return true;
}

// Decides between no write, an append and a whole write, and prepares the way back for each. An
// append needs just the old length, kept in m_fileLength; a whole write needs a backup, or the
// knowledge that there was no file before.
int CJobLogPrinter::PreCommit() {
  m_write = Write::None;
  m_backedUp = m_creates = m_writtenKnown = false;
  std::string path;
  if ((!m_loaded && !m_appending) || !GetDBPath(&path)) return 0;
  if (m_unreadable) return -1;
  // One look at the file decides how it is written.
  FileIdentity now;
  bool exists = GetFileIdentity(path.c_str(), &now);
  // A file that changed since it was indexed is loaded whole before anything is written.
  if (m_appending && !m_records.empty() && exists && now.size != m_fileLength) {
    if (!LoadOnDemand()) return -1;
    exists = GetFileIdentity(path.c_str(), &now);
  }
  // Nothing was deleted and every record in memory is already in the file, so there is nothing to
  // write.
  if (!m_rewrite && m_committedCount == m_records.size()) return 0;
  // Appending needs the file to be exactly the head the records were read from.
  if (!m_rewrite && m_fileLength > 0 && exists && now.size == m_fileLength) {
    m_write = Write::Append;
    return 0;
  }
  if (m_damaged && exists) {
    if (!CDBFile::KeepDamagedAside(path)) return -1;
    m_damaged = false;
  }
  if (exists) {
    if (!CDBFile::BackUp(path, "CJobLogPrinter::PreCommit() Failed (file copy error).")) return -1;
    m_backedUp = true;
  } else {
    // A backup left from an earlier run is stale: a failed commit must not put it back.
    if (!CDBFile::Remove(CDBFile::BackupPath(path))) return -1;
    m_creates = true;
  }
  m_write = Write::Whole;
  return 0;
}

// Meaningful between PreCommit and PostCommit, as the latter resets the write mode.
bool CJobLogPrinter::GetAppend(std::string* name, uint64_t* oldLength) const {
  if (m_write != Write::Append || !GetFileName(name)) return false;
  *oldLength = m_fileLength;
  return true;
}

bool CJobLogPrinter::GetCreated(std::string* name) const {
  return m_write == Write::Whole && m_creates && GetFileName(name);
}

// Carries out what PreCommit chose and leaves m_records and the counters alone. After a -1 the
// file may be partly written; PostCommit(false) brings back the old state.
int CJobLogPrinter::Commit() {
  std::string path;
  if (m_write == Write::None || !GetDBPath(&path)) return 0;
  if (m_write == Write::Whole) {
    CDBFileWriter writer(path);
    if (!writer.Open()) return -1;
    if (!EmitRecords(0, [&](const void* p, size_t n) { return writer.Write(p, n); })) return -1;
    return writer.Finish() ? 0 : -1;
  }
  // The new records go after the committed bytes, which stay as they are.
  const int fd = zfile::Files().Open(path.c_str(), O_WRONLY, 0);
  if (fd < 0) return -1;
  std::string bytes;
  // The records are gathered into one buffer and written together. While adding, m_committedCount
  // is 0 and all of m_records is new; in a loaded printer the records before it are in the file
  // already.
  bool ok = EmitRecords(m_committedCount, [&](const void* p, size_t n) {
    bytes.append(static_cast<const char*>(p), n);
    return true;
  });
  ok = ok && zfile::Files().Seek(fd, static_cast<off_t>(m_fileLength), SEEK_SET) == static_cast<off_t>(m_fileLength) &&
       zfile::WriteAll(fd, bytes.data(), bytes.size());
  // The file as the commit leaves it, for the index and the summary: nothing writes it after this.
  m_writtenKnown = ok && IdentityOf(fd, &m_written);
  // A descriptor that DeferSync accepts is neither synced nor closed here. That is why the file's
  // identity is taken before this line.
  if (ok && CDBFileWriter::DeferSync(fd)) return 0;
  ok = ok && zfile::Files().DataSync(fd) == 0;
  if (zfile::Files().Close(fd) != 0) ok = false;
  return ok ? 0 : -1;
}

// Remembers the newest time for FileHolds and, given the file's identity, a summary for the next
// session. Without an identity no summary is set, since a reader could not tell whether it fits
// the file.
void CJobLogPrinter::NoteNewest(const FileIdentity* file, int64_t newest, uint64_t lastHeader,
                                const tagJOBLOG_DATA_HEADER_t& last) {
  m_boundValid = true;
  m_boundTime = newest;
  // Written when the printer goes: the next session needs only the last one.
  if (file) m_summary = PendingSummary{{newest, lastHeader, last}, *file};
}

int64_t CJobLogPrinter::NewestInMemory() const {
  int64_t newest = INT64_MIN;
  for (const auto& r : m_records) newest = std::max(newest, r->GetExecTime());
  return newest;
}

// Ends the commit: on success the index, counters and summary are brought up to the written file,
// on failure the file is cut back or its backup restored. The records stay uncommitted after a
// failure. The result tells whether this step itself worked, not whether the commit did.
int CJobLogPrinter::PostCommit(bool ok) {
  std::string path;
  const Write write = m_write;
  m_write = Write::None;
  if (write == Write::None || !GetDBPath(&path)) return 0;
  // The newest record of the file as this commit leaves it: a whole write holds the records in
  // memory; an append adds them to what the file held.
  const bool whole = write == Write::Whole || m_loaded;
  const bool headKnown = whole || m_boundValid || m_indexValid;
  const int64_t head = whole ? INT64_MIN : m_boundValid ? m_boundTime : m_indexMaxTime;
  // If the file's newest time was 500 and 480 and 620 were appended, this gives 620. It and the
  // last header are worked out now because AppendedToIndex empties m_records below.
  const int64_t newest = std::max(head, NewestInMemory());
  // The records in memory end the file as this commit leaves it; without any it is empty.
  const tagJOBLOG_DATA_HEADER_t last = m_records.empty() ? tagJOBLOG_DATA_HEADER_t{} : HeaderOf(*m_records.back());
  const uint64_t lastRecord = m_records.empty() ? 0 : sizeof last + last.size;
  m_boundValid = false;
  m_summary.reset();
  int result = 0;
  if (write == Write::Append)
    result = ok || CDBFile::TruncateTo(path, m_fileLength) ? 0 : -1;
  else
    result = CDBFile::PostCommit(path, ok, m_backedUp);
  if (ok) {
    // The file now holds every record in memory; an append knows what it left, a whole write is
    // looked at again.
    FileIdentity file;
    const bool fileKnown = write == Write::Append ? m_writtenKnown : GetFileIdentity(path.c_str(), &file);
    if (write == Write::Append && fileKnown) file = m_written;
    if (m_appending) {
      // A whole write replaces the content the old offsets were taken from, so the index is
      // dropped rather than extended.
      if (write == Write::Whole) m_indexValid = false;
      AppendedToIndex(path, fileKnown ? &file : nullptr);
    }
    m_committedCount = m_records.size();
    m_fileLength = fileKnown ? file.size : CDBFile::Size(path);
    m_rewrite = false;
    // The length test keeps the subtraction from wrapping below zero. For a file of 1400 bytes
    // whose last record takes 150 with its header, that header is at 1250.
    if (result == 0 && headKnown && m_fileLength >= lastRecord)
      NoteNewest(fileKnown ? &file : nullptr, newest, m_fileLength - lastRecord, last);
  }
  return result;
}

bool CJobLogPrinter::ErasePrinter() {
  ClearJobLog();
  m_boundValid = false;
  // Without this the destructor would write a summary for the file removed below.
  m_summary.reset();
  std::string path;
  if (!GetDBPath(&path)) return true;
  return CDBFile::Remove(path);
}
