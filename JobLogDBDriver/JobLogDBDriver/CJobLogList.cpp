/*
 * Keeps one CJobLogPrinter per printer id, plus the set file that lists them with the oldest and
 * latest record times. ReadSetData fills this state, and adds, deletes and queries find their
 * printers in it and hand the work on. Changes reach the disk through PreCommit, Commit and
 * PostCommit, called in that order, which run over the printers first and the set file last;
 * ChangeManagePrinter instead writes the set file at once. m_readOnly keeps a set file of a newer
 * format from being overwritten.
 */
#include "CJobLogList.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "CCMLibLogger.h"
#include "CDBFile.h"
#include "CDBFileReader.h"
#include "CDBFileWriter.h"
#include "CProgressBlock.h"
#include "CStringUtils.h"
#include "PrinterIdFileName.h"

namespace {

constexpr const char* kAllPrinters = "ALL";

// Every name, the term as the only span: the records a delete of the term removes.
tagFILTER_PRINTER_t TermFilter(const tagFILTER_TERM_t* term, tagJOBLOGDB_TERM_t* span) {
  span->start = term->start;
  span->end = term->end;
  // The filter points at the caller's span, so the span must live as long as the filter is used.
  return tagFILTER_PRINTER_t{true, false, true, 0, nullptr, false, 1, span};
}

}  // namespace

CJobLogList::CJobLogList(const std::string& folder, CSectionList* sectionList, COwnerList* ownerList,
                         CSectionList* accountId2List)
    : m_folder(folder), m_sectionList(sectionList), m_accountId2List(accountId2List), m_ownerList(ownerList) {
  ReadSetData();
}

std::string CJobLogList::SetPath() const { return CDBFile::Join(m_folder, kFileName); }

// Two answers: the result is false when the entry is cut short, and converted is false when a
// whole entry could not be turned into a record time. A short read leaves converted true, so
// callers can tell the two apart.
bool CJobLogList::ReadEntry(CDBFileReader& reader, CJobLogRecordTime* time, bool* converted) {
  unsigned char entry[kEntrySize];
  *converted = true;
  if (!reader.ReadExact(entry, sizeof entry)) return false;
  *converted = time->SetFromEntry(entry);
  return true;
}

int CJobLogList::ReadSetData() {
  CDBStoredForm::ReadState state = CDBStoredForm::ReadState::Whole;
  uint32_t version = 0;
  const int result = ReadSetFile(&state, &version);
  // A file of an older version is rewritten by the next commit, even when nothing changes.
  std::string form;
  if (version < kVersion || !SerializeSetData(&form)) form.clear();
  m_setForm.SetRead(state, std::move(form));
  return result;
}

// The file holds a header, the oldest entry, from version 2 on the latest entry, and then one
// entry per printer. The result is -1 when the list cannot be used. A file that ends inside a
// printer entry gives 0 with the state Partial, and the printers read before that point are kept.
int CJobLogList::ReadSetFile(CDBStoredForm::ReadState* state, uint32_t* versionRead) {
  using State = CDBStoredForm::ReadState;
  m_printers.clear();
  m_oldest.Clear();
  m_latest.Clear();
  m_readOnly = false;
  const std::string path = SetPath();
  CDBFileReader reader;
  if (!reader.Open(path)) {
    *state = CDBStoredForm::OpenFailure(errno);
    if (*state == State::Unreadable) CMLOG('e', errno, "failed in the opening of the file. [%s]", path.c_str());
    return -1;
  }
  // Reads that failed leave the printers unknown: nothing may write over the file.
  const auto failed = [&] {
    CMLOG('e', errno, "failed in the reading of the file. [%s]", path.c_str());
    m_printers.clear();
    *state = State::Unreadable;
    return -1;
  };

  uint32_t version = 1;
  unsigned char header[kHeaderSize];
  if (reader.Read(header, sizeof header) == sizeof header && std::memcmp(header, kMagic, sizeof kMagic) == 0) {
    std::memcpy(&version, header + sizeof kMagic, sizeof version);
  } else {
    // Without the magic the file counts as version 1, which has no header. It is opened again so
    // that the bytes just tested are read as the start of the oldest entry. A read error must not
    // be mistaken for that case.
    if (reader.Failed()) return failed();
    reader.Close();
    if (!reader.Open(path)) return failed();
  }
  *versionRead = version;
  if (version >= 3) {
    // Rewriting it from what this driver understands would lose the newer content.
    m_readOnly = true;
    CMLOG('e', version, "does not support the format version. [%u]", version);
    return -1;
  }

  bool converted = true;
  // A file that ends before this entry is no error here: m_oldest stays cleared and reading goes
  // on. Only the Failed test below separates that from a read error.
  if (ReadEntry(reader, &m_oldest, &converted) && !converted) {
    CMLOG('e', 0, "failed CopyString().");
    *state = State::Partial;
    return -1;
  }
  if (reader.Failed()) return failed();
  if (version >= 2 && ReadEntry(reader, &m_latest, &converted) && !converted) {
    *state = State::Partial;
    return -1;
  }
  if (reader.Failed()) return failed();

  // Bytes up to the last whole entry: anything after it is damage.
  uint64_t whole = reader.Position();
  unsigned char entry[kEntrySize];
  // The position is taken in the loop's step, which runs after a continue as well, so a skipped
  // duplicate still counts as a whole entry. A cut entry ends the loop with whole at its start.
  for (; reader.ReadExact(entry, sizeof entry); whole = reader.Position()) {
    // One unit more than an entry can hold stays zero, so an id that fills its whole field is
    // still terminated.
    char16_t id[CJobLogRecordTime::kIdUnits + 1] = {};
    std::memcpy(id, entry, CJobLogRecordTime::kIdUnits * sizeof(char16_t));
    std::string printerId;
    if (int code = CStringUtils::CopyString(&printerId, id); code != 0) {
      CMLOG('e', code, "CopyString() Failed.");
      *state = State::Partial;
      return -1;
    }
    uint32_t lower = 0;
    // An entry holds the id from its start, the managed flag at byte 512 and the lower record
    // limit in the four bytes from 516. SerializeSetData must keep the same offsets.
    std::memcpy(&lower, entry + 516, sizeof lower);
    // When an id is listed twice, the first entry wins.
    if (m_printers.count(printerId)) continue;
    try {
      m_printers.emplace(printerId, std::make_unique<CJobLogPrinter>(printerId, entry[512] != 0, lower, m_folder,
                                                                      m_sectionList, m_ownerList, m_accountId2List));
    } catch (const std::bad_alloc&) {
      // The printer is skipped.
    }
  }
  if (reader.Failed()) return failed();
  if (whole < CDBFile::Size(path)) {
    CMLOG('e', 0, "joblogDbSet ends inside a printer entry at offset %llu.", static_cast<unsigned long long>(whole));
    *state = State::Partial;
  }
  // An older file has no latest entry; the next write gives it one.
  if (version < 2) UpdateOldestLatestRecordTime();
  return 0;
}

// Writes the layout ReadSetFile expects for the current version: header, oldest, latest, printers.
// One id or time that cannot be converted fails the whole result, so the callers drop the
// half-built bytes and no shortened list reaches the file.
bool CJobLogList::SerializeSetData(std::string* bytes) const {
  bytes->clear();
  unsigned char header[kHeaderSize] = {};
  std::memcpy(header, kMagic, sizeof kMagic);
  std::memcpy(header + sizeof kMagic, &kVersion, sizeof kVersion);
  unsigned char entry[kEntrySize];
  bytes->append(reinterpret_cast<const char*>(header), sizeof header);
  for (const CJobLogRecordTime* time : {&m_oldest, &m_latest}) {
    if (!time->GetRecordTime(entry)) {
      CMLOG('e', 0, "CopyString() Failed.");
      return false;
    }
    bytes->append(reinterpret_cast<const char*>(entry), sizeof entry);
  }
  for (const auto& [id, printer] : m_printers) {
    // Cleared for each printer because the buffer still holds the entry before it. The gap between
    // bytes 512 and 516 is then zero too, and an unchanged list gives the same bytes again.
    std::memset(entry, 0, sizeof entry);
    char16_t units[CJobLogRecordTime::kIdUnits] = {};
    if (int code = CStringUtils::CopyString(units, CJobLogRecordTime::kIdUnits, id.c_str()); code != 0) {
      CMLOG('e', code, "CopyString() Failed.");
      return false;
    }
    std::memcpy(entry, units, sizeof units);
    entry[512] = printer->GetEnable() ? 1 : 0;
    const uint32_t lower = printer->GetLowerJobLog();
    std::memcpy(entry + 516, &lower, sizeof lower);
    bytes->append(reinterpret_cast<const char*>(entry), sizeof entry);
  }
  return true;
}

// Writes the set file outside the three commit steps, for ChangeManagePrinter. m_setForm learns
// the new bytes only after Finish has succeeded, so a failed write does not pass for the file's
// content.
int CJobLogList::WriteSetData() {
  if (m_readOnly) {
    CMLOG('e', JOBLOGDB_ERR_COMMIT, "joblogDbSet is of a newer format version; it is not overwritten.");
    return -1;
  }
  std::string bytes;
  if (!SerializeSetData(&bytes)) return -1;
  CDBFileWriter writer(SetPath());
  if (!writer.Open() || !writer.Write(bytes.data(), bytes.size()) || !writer.Finish()) return -1;
  m_setForm.SetWritten(std::move(bytes));
  return 0;
}

CJobLogPrinter* CJobLogList::FindPrinter(const std::string& printerId) const {
  auto it = m_printers.find(printerId);
  return it == m_printers.end() ? nullptr : it->second.get();
}

// An unknown or unmanaged printer answers false; whether the record is then taken or refused is
// left to AddJobLog.
bool CJobLogList::IsDuplicate(const std::string& printerId, const CJobLogDBDataObf* record) {
  CJobLogPrinter* printer = FindPrinter(printerId);
  return printer && printer->GetEnable() && printer->IsDuplicate(record);
}

// Creates the printer on its first record. The order matters: the file name is checked before the
// printer is made, and the oldest and latest times move only after the printer has accepted the
// record.
int CJobLogList::AddJobLog(const std::string& printerId, const CJobLogDBDataObf* record) {
  if (printerId.empty() || !record) return JOBLOGDB_ERR_PARAM;
  bool created = false;
  CJobLogPrinter* printer = FindPrinter(printerId);
  if (!printer) {
    std::string fileName;
    // Different ids can lead to the same file name, and two printers sharing one record file would
    // mix their records.
    if (PrinterIdToFileName(printerId, &fileName) && FileNameTaken(printerId, fileName + ".jld")) {
      CMLOG('e', JOBLOGDB_ERR_PARAM, "printer id [%s] names the record file of another printer; refused.",
            printerId.c_str());
      return JOBLOGDB_ERR_PARAM;
    }
    try {
      auto made = std::make_unique<CJobLogPrinter>(printerId, true, CJobLogPrinter::kDefaultLowerJobLog, m_folder,
                                                   m_sectionList, m_ownerList, m_accountId2List);
      // Taken before the move below, which leaves made empty.
      printer = made.get();
      m_printers.emplace(printerId, std::move(made));
      created = true;
    } catch (const std::bad_alloc&) {
      CMLOG('e', JOBLOGDB_ERR_MEMORY, "new CJobLogPrinter() failed.");
      return JOBLOGDB_ERR_MEMORY;
    }
  }
  if (!printer->GetEnable()) return JOBLOGDB_ERR_PARAM;
  int result = printer->AddJobLog(record);
  // Callers see an unmanaged printer as a parameter error, the same answer as the GetEnable test
  // above gives.
  if (result == JOBLOGDB_ERR_UNMANAGED) result = JOBLOGDB_ERR_PARAM;
  if (result != 0) {
    // A printer that never stored anything is not written into the set file; a record file that
    // could not be read still keeps the commit from writing.
    if (created) {
      // The flag outlives the printer erased below, whose own Unreadable could no longer be asked.
      if (printer->Unreadable()) m_unreadablePrinter = true;
      m_printers.erase(printerId);
    }
    return result;
  }
  const int64_t time = record->GetExecTime();
  // With an oldest time of 100 and a latest of 200, a record of time 250 moves only the latest.
  // The comparisons are strict, so on equal times the printer noted first stays. The first record
  // sets both.
  if (!m_oldest.IsSet() || time < m_oldest.GetExecuteTime()) m_oldest.SetRecordTime(printerId, time);
  if (!m_latest.IsSet() || time > m_latest.GetExecuteTime()) m_latest.SetRecordTime(printerId, time);
  return 0;
}

int CJobLogList::DeleteJobLog(const std::string& printerId, const tagFILTER_TERM_t* term,
                              const tagJOBLOGDB_CALLBACK_t* callback) {
  if (printerId.empty() || !term) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "CJobLogList::DeleteJobLog Failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  // The word ALL is taken here before any lookup, so a printer with that id cannot be deleted from
  // on its own.
  if (printerId == kAllPrinters) {
    if (int result = DeleteJobLogAll(term, callback); result != 0) {
      CMLOG('e', result, "CJobLogList::DeleteJobLogAll Failed.");
      return result;
    }
    UpdateOldestLatestRecordTime();
    return 0;
  }
  CJobLogPrinter* printer = FindPrinter(printerId);
  if (!printer) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "CJobLogList::DeleteJobLog Failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  tagJOBLOGDB_TERM_t span;
  const tagFILTER_PRINTER_t filter = TermFilter(term, &span);
  // Counting first gives the progress its total and answers an empty term with its own code before
  // any record is touched.
  const uint32_t count = printer->GetJobLogCount(&filter);
  if (count == 0) return JOBLOGDB_ERR_NO_JOBLOG;
  CJobLogProgress progress(callback, static_cast<int32_t>(count));
  const int result = printer->DeleteJobLog(term, progress);
  // A cancel is not reported as an error: it goes on to the update below and returns 0, as a
  // finished delete does. Other failures become a parameter error.
  if (result != 0 && result != static_cast<int>(JOBLOGDB_ERR_CANCEL)) {
    CMLOG('e', result, "CJobLogPrinter::DeleteJobLog Failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  UpdateOldestLatestRecordTime();
  return 0;
}

int CJobLogList::DeleteJobLogAll(const tagFILTER_TERM_t* term, const tagJOBLOGDB_CALLBACK_t* callback) {
  if (m_printers.empty()) return JOBLOGDB_ERR_NO_JOBLOG;
  tagJOBLOGDB_TERM_t span;
  const tagFILTER_PRINTER_t filter = TermFilter(term, &span);
  int64_t total = 0;
  // Summed in 64 bits, since the counts of several printers can pass the 32-bit range. Two
  // printers of 2,000,000,000 records give 4,000,000,000, and the progress then gets the cap of
  // 2,147,483,647.
  for (const auto& [id, printer] : m_printers) total += printer->GetJobLogCount(&filter);
  if (total == 0) return JOBLOGDB_ERR_NO_JOBLOG;

  // Every printer's records are found first and removed only when the walk was not cancelled,
  // so a cancel leaves the database exactly as it was, uncommitted changes included.
  CJobLogProgress progress(callback, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
  // Pairs each printer with the positions MarkJobLog found in it. They fit only while that
  // printer's records stay unchanged, so nothing may add or remove records between the two loops.
  std::vector<std::pair<CJobLogPrinter*, std::vector<size_t>>> marked;
  for (const auto& [id, printer] : m_printers) {
    std::vector<size_t> records;
    const int result = printer->MarkJobLog(term, progress, &records);
    if (result == static_cast<int>(JOBLOGDB_ERR_CANCEL)) {
      CMLOG('i', result, "CJobLogList::DeleteJobLog Cancel");
      return 0;
    }
    if (result != 0) {
      CMLOG('e', result, "CJobLogPrinter::DeleteJobLog Failed.");
      return JOBLOGDB_ERR_PARAM;
    }
    marked.emplace_back(printer.get(), std::move(records));
  }
  // From here on a cancel would come too late: some printers would have lost their records and
  // others not.
  progress.SetIsCancelEnabled(false);
  for (auto& [printer, records] : marked) printer->RemoveMarked(records);
  return 0;
}

// Works both times out anew from the printers, which a delete needs because the record that held
// an extreme may be gone. A printer that answers 0 is passed over: answers of 0, 50 and 30 give an
// oldest time of 30.
void CJobLogList::UpdateOldestLatestRecordTime() {
  m_oldest.Clear();
  m_latest.Clear();
  for (const auto& [id, printer] : m_printers) {
    const int64_t oldest = printer->GetOldestTime();
    const int64_t latest = printer->GetLatestTime();
    if (oldest != 0 && (!m_oldest.IsSet() || oldest < m_oldest.GetExecuteTime())) m_oldest.SetRecordTime(id, oldest);
    if (latest != 0 && (!m_latest.IsSet() || latest > m_latest.GetExecuteTime())) m_latest.SetRecordTime(id, latest);
  }
}

// For a list of ids the result keeps the list's order and length, with null for an id that is
// unknown. Ids A, X and B with X unknown give A, null, B. Callers must test for null unless they
// have checked the ids first, and an id given twice appears twice.
std::vector<CJobLogPrinter*> CJobLogList::Selected(const tagFILTER_JOBLOG_t* filter) const {
  std::vector<CJobLogPrinter*> printers;
  if (filter->allPrinters) {
    for (const auto& [id, printer] : m_printers) printers.push_back(printer.get());
  } else {
    for (uint32_t i = 0; filter->printerIds && i < filter->printerCount; ++i)
      printers.push_back(filter->printerIds[i] ? FindPrinter(filter->printerIds[i]) : nullptr);
  }
  return printers;
}

int CJobLogList::GetJobLogCount(const tagFILTER_JOBLOG_t* filter, int32_t* count,
                                const tagJOBLOGDB_CALLBACK_t* callback) {
  // The count is set to 0 before the work and filled in only at the end, so a walk stopped by the
  // progress leaves 0 and not a partial sum. A null filter counts nothing and succeeds.
  if (!count) return JOBLOGDB_ERR_PARAM;
  *count = 0;
  if (!filter) return 0;
  const std::vector<CJobLogPrinter*> printers = Selected(filter);
  if (printers.empty()) return 0;
  CJobLogProgress progress(callback, static_cast<int32_t>(printers.size()));
  int64_t sum = 0;
  for (CJobLogPrinter* printer : printers) {
    if (printer) sum += printer->GetJobLogCount(&filter->printer);
    // The progress moves one step per selected printer, unknown ids included, to match the total
    // it was given.
    if (int result = progress.AddCount(); result != 0) return result;
  }
  *count = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
  return 0;
}

// Drops the entries from position `from` on and keeps those before it. Only entries that do not
// report GetOnMemory are deleted; the others are not this list's to free.
void CJobLogList::ReleaseList(std::vector<CJobLog*>* list, size_t from) {
  for (size_t i = from; i < list->size(); ++i)
    if ((*list)[i] && !(*list)[i]->GetOnMemory()) delete (*list)[i];
  list->resize(from);
}

int CJobLogList::GetJobLog(const tagFILTER_JOBLOG_t* filter, CJobLogProgress& progress, std::vector<CJobLog*>* out) {
  if (!filter || !out) return JOBLOGDB_ERR_PARAM;
  if (!filter->allPrinters) {
    // The ids are checked before any record is taken, which is what lets the loop below use the
    // printers without a null test.
    if (filter->printerCount == 0 || !filter->printerIds) return JOBLOGDB_ERR_PARAM;
    for (uint32_t i = 0; i < filter->printerCount; ++i)
      if (!filter->printerIds[i] || !FindPrinter(filter->printerIds[i])) return JOBLOGDB_ERR_PARAM;
  }
  // Remembers what the caller's list already held. If a printer stops with an error or a cancel,
  // only the entries added by this call are taken back, and the result is still 0.
  const size_t first = out->size();
  for (CJobLogPrinter* printer : Selected(filter)) {
    if (printer->GetJobLog(&filter->printer, progress, out) != 0) {
      ReleaseList(out, first);
      return 0;
    }
  }
  return 0;
}

// Works out which part of one printer's n matching records falls into the wanted range, where
// before counts the matches of the printers ahead. With printers of 10, 5 and 20 matches, start 8
// and count 10, the first gives offset 8 and take 2, the second offset 0 and take 5, the third
// offset 0 and take 3. Calls must follow the printers' order, since before is carried along.
bool CJobLogList::calcRange(int64_t n, int64_t start, int64_t count, int64_t* before, uint32_t* offset,
                            uint32_t* take) {
  *offset = 0;
  *take = 0;
  if (n <= 0) return false;
  int64_t t = 0;
  // The range starts behind this printer. When it starts exactly at its end, the next branch gives
  // a take of 0, which comes to the same result.
  if (*before + n < start) {
    t = 0;
  } else if (*before < start) {
    *offset = static_cast<uint32_t>(start - *before);
    t = std::min(count, *before + n - start);
  } else {
    // Negative once the range lies wholly before this printer, and turned into 0 below: with 35
    // matches ahead and a range ending at 18 it is -17.
    t = std::min(n, start + count - *before);
  }
  *before += n;
  *take = t > 0 ? static_cast<uint32_t>(t) : 0;
  return *take > 0;
}

int CJobLogList::GetRange(const tagFILTER_JOBLOG_t* filter, uint32_t start, int32_t count, std::vector<CJobLog*>* out,
                          int32_t* got, const tagJOBLOGDB_CALLBACK_t* callback, bool countOnly) {
  if (got) *got = 0;
  if (!filter || !out || !got) return JOBLOGDB_ERR_PARAM;
  // Returns before the list is released, so a count of 0 or less leaves the caller's entries in
  // place.
  if (count <= 0) return 0;
  ReleaseList(out, 0);
  if (!countOnly) out->assign(static_cast<size_t>(count), nullptr);
  // One position serves the whole call and is not reset between printers.
  size_t at = 0;
  const int result = GetRange(
      filter, start, count,
      [&](const tagJOBLOG_DATA_HEADER_t& header, const unsigned char* bytes, const std::string& printerId) {
        return CJobLogPrinter::PutRecord(out, &at, header, bytes, printerId);
      },
      got, callback, countOnly);
  if (result != 0) {
    ReleaseList(out, 0);
    *got = 0;
    return result;
  }
  // Entries past the records taken stay empty; the list holds only what was read.
  if (!countOnly) out->resize(static_cast<size_t>(*got));
  return 0;
}

// Treats the matching records of the selected printers as one long row and passes the wanted
// stretch to put, printer by printer. The other overload and its list sit on top of this one.
int CJobLogList::GetRange(const tagFILTER_JOBLOG_t* filter, uint32_t start, int32_t count, const RecordSink& put,
                          int32_t* got, const tagJOBLOGDB_CALLBACK_t* callback, bool countOnly) {
  if (got) *got = 0;
  if (!filter || !got) return JOBLOGDB_ERR_PARAM;
  if (count <= 0) return 0;
  const std::vector<CJobLogPrinter*> printers = Selected(filter);
  if (printers.empty()) return 0;

  // With listed printers the progress is split into one stretch per printer; with all printers the
  // callback goes to them directly.
  std::unique_ptr<CProgressBlock> block;
  if (!filter->allPrinters) block = std::make_unique<CProgressBlock>(callback);
  int64_t before = 0;
  uint32_t taken = 0;
  // With all printers the walk ends as soon as enough records are taken. With listed printers it
  // runs to the end, so that the end point still reaches 100; three printers give 33, 66 and 100.
  for (size_t i = 0; i < printers.size() && (!filter->allPrinters || taken < static_cast<uint32_t>(count)); ++i) {
    if (block) block->SetEndPoint(static_cast<int>((i + 1) * 100 / printers.size()));
    CJobLogPrinter* printer = printers[i];
    if (!printer || taken >= static_cast<uint32_t>(count)) continue;
    // The full count is needed even for a printer ahead of the range, because its matches shift
    // the positions of the printers after it.
    const int64_t n = printer->GetJobLogCount(&filter->printer);
    uint32_t offset = 0, take = 0;
    if (!calcRange(n, start, count, &before, &offset, &take)) continue;
    uint32_t t = 0;
    const std::string& printerId = printer->GetPrinterId();
    // The printer is given a start and an end position, not a start and a length: offset 8 with
    // take 2 is passed as 8 and 10.
    const int result = printer->GetRange(
        &filter->printer, offset, offset + take,
        [&](const tagJOBLOG_DATA_HEADER_t& header, const unsigned char* bytes) { return put(header, bytes, printerId); },
        &t, block ? block->GetCallback() : callback, countOnly);
    taken += t;
    // An error leaves got at 0, although put may already have received records; the caller must
    // drop those itself.
    if (result != 0) return result;
  }
  *got = static_cast<int32_t>(taken);
  return 0;
}

// Makes room by removing old records, first from the given printer while it holds more than its
// lower limit. Otherwise the managed printer with the most records is chosen, as long as it is
// over its own limit and over the given printer's. If none qualifies, the answer is that the disk
// is full.
int CJobLogList::DeleteJobLogForDiskFull(const std::string& printerId) {
  if (m_printers.empty()) return JOBLOGDB_ERR_DISK_FULL;
  const tagFILTER_PRINTER_t all{false, false, true, 0, nullptr, true, 0, nullptr};
  uint32_t limit = CJobLogPrinter::kDefaultLowerJobLog;
  if (CJobLogPrinter* printer = FindPrinter(printerId)) {
    const uint32_t n = printer->GetJobLogCount(&all);
    limit = printer->GetLowerJobLog();
    if (n > limit && printer->DeleteOldestJobLog()) return 0;
  }
  CJobLogPrinter* chosen = nullptr;
  for (const auto& [id, printer] : m_printers) {
    if (!printer->GetEnable()) continue;
    const uint32_t n = printer->GetJobLogCount(&all);
    // The bar rises with each candidate. With a starting limit of 100 and printers of 150 and 300
    // records, both over their own limits, 150 is taken first and then replaced by 300; on equal
    // counts the earlier one stays.
    if (n > printer->GetLowerJobLog() && n > limit) {
      chosen = printer.get();
      limit = n;
    }
  }
  return chosen && chosen->DeleteOldestJobLog() ? 0 : JOBLOGDB_ERR_DISK_FULL;
}

uint64_t CJobLogList::GetVolume(bool managedOnly) const {
  uint64_t volume = CDBFile::Size(SetPath());
  for (const auto& [id, printer] : m_printers)
    if (!managedOnly || printer->GetEnable()) volume += printer->GetJobLogVolume();
  return volume;
}

bool CJobLogList::FileNameTaken(const std::string& printerId, const std::string& fileName) const {
  for (const auto& [id, printer] : m_printers) {
    std::string name;
    // The printer's own id is left out, so it does not clash with itself.
    if (id != printerId && printer->GetFileName(&name) && name == fileName) return true;
  }
  return false;
}

int CJobLogList::ChangeManagePrinter(const tagMNGPRINTER_CHANGELIST_t* list) {
  if (!list || list->count <= 0 || !list->entries) return JOBLOGDB_ERR_PARAM;
  if (m_readOnly) {
    CMLOG('e', JOBLOGDB_ERR_COMMIT, "joblogDbSet is of a newer format version; the printers are not changed.");
    return JOBLOGDB_ERR_COMMIT;
  }
  // Every id is checked before anything changes: a list with one bad id changes nothing.
  std::map<std::string, std::string> newFiles;  // file name -> id, of printers the list adds
  for (int32_t i = 0; i < list->count; ++i) {
    const tagMNGPRINTER_CHANGE_t& change = list->entries[i];
    // A printer already listed can always be changed or erased, whatever its id.
    if (FindPrinter(change.printerId)) continue;
    std::string base;
    if (!PrinterIdToFileName(change.printerId, &base)) {
      CMLOG('e', JOBLOGDB_ERR_PARAM, "printer id [%s] cannot name a record file; the printers are not changed.",
            change.printerId.c_str());
      return JOBLOGDB_ERR_PARAM;
    }
    // Erasing an id that is not listed passes this check and does nothing in the second loop, but
    // an id that cannot name a file was already refused above.
    if (change.erase) continue;
    const std::string file = base + ".jld";
    const auto other = newFiles.find(file);
    // The file name may clash with a listed printer or with another new id of this same list,
    // which m_printers does not know yet. The same id given twice is no clash.
    if (FileNameTaken(change.printerId, file) || (other != newFiles.end() && other->second != change.printerId)) {
      CMLOG('e', JOBLOGDB_ERR_PARAM, "printer id [%s] names the record file of another printer; the printers are "
            "not changed.", change.printerId.c_str());
      return JOBLOGDB_ERR_PARAM;
    }
    newFiles.emplace(file, change.printerId);
  }

  // The changes are made in memory, written, and undone when the file cannot be written; record
  // files of erased printers go only once the set file no longer lists them.
  std::map<std::string, bool> oldManaged;
  std::map<std::string, std::unique_ptr<CJobLogPrinter>> erased;
  std::vector<std::string> added;
  for (int32_t i = 0; i < list->count; ++i) {
    const tagMNGPRINTER_CHANGE_t& change = list->entries[i];
    auto it = m_printers.find(change.printerId);
    if (it != m_printers.end()) {
      // emplace keeps the first state noted for an id, even when the list names it again.
      oldManaged.emplace(change.printerId, it->second->GetEnable());
      it->second->SetEnable(change.managed);
      if (change.erase) {
        // Moved aside and not destroyed, because ErasePrinter has to be called on it once the set
        // file is written.
        erased[change.printerId] = std::move(it->second);
        m_printers.erase(it);
      }
    } else if (!change.erase) {
      try {
        m_printers.emplace(change.printerId,
                           std::make_unique<CJobLogPrinter>(change.printerId, change.managed,
                                                            CJobLogPrinter::kDefaultLowerJobLog, m_folder,
                                                            m_sectionList, m_ownerList, m_accountId2List));
        added.push_back(change.printerId);
      } catch (const std::bad_alloc&) {
        CMLOG('e', JOBLOGDB_ERR_MEMORY, "new CJobLogPrinter() failed.");
      }
    }
  }
  if (WriteSetData() != 0) {
    CMLOG('e', errno, "joblogDbSet could not be rewritten; the printers are not changed.");
    for (const auto& id : added) m_printers.erase(id);
    for (auto& [id, printer] : erased) m_printers[id] = std::move(printer);
    for (const auto& [id, managed] : oldManaged) m_printers[id]->SetEnable(managed);
    return JOBLOGDB_ERR_COMMIT;
  }
  // A record file that cannot be removed is only logged. The result stays 0, since the set file
  // has already been written.
  for (auto& [id, printer] : erased)
    if (!printer->ErasePrinter()) CMLOG('e', errno, "record file of [%s] cannot be removed.", id.c_str());
  return 0;
}

// SetPath builds the set file's path from m_folder at each use, so only the printers need to be
// told. No file is moved here.
void CJobLogList::ChangeDBPath(const std::string& folder) {
  m_folder = folder;
  for (auto& [id, printer] : m_printers) printer->ChangeDBPath(folder);
}

// The pointers stay the list's own and are valid only until their printer is erased.
void CJobLogList::GetPrinters(std::vector<CJobLogPrinter*>* list) const {
  if (!list) return;
  list->clear();
  for (const auto& [id, printer] : m_printers) list->push_back(printer.get());
}

void CJobLogList::GetFileNames(std::vector<std::string>* names) const {
  if (!names) return;
  // Names are added behind what the caller's vector already holds; unlike GetPrinters, this does
  // not clear it.
  names->push_back(kFileName);
  for (const auto& [id, printer] : m_printers) {
    std::string name;
    if (printer->GetFileName(&name)) names->push_back(name);
  }
}

// One file that could not be read is enough: the set file, a listed printer's file, or that of a
// new printer AddJobLog has dropped again.
bool CJobLogList::Unreadable() const {
  if (m_setForm.Unreadable() || m_unreadablePrinter) return true;
  for (const auto& [id, printer] : m_printers)
    if (printer->Unreadable()) return true;
  return false;
}

void CJobLogList::GetAppends(std::vector<std::pair<std::string, uint64_t>>* appends) const {
  for (const auto& [id, printer] : m_printers) {
    std::string name;
    uint64_t length = 0;
    if (printer->GetAppend(&name, &length)) appends->emplace_back(name, length);
  }
}

void CJobLogList::GetCreated(std::vector<std::string>* names) const {
  if (m_setForm.Creates()) names->push_back(kFileName);
  for (const auto& [id, printer] : m_printers) {
    std::string name;
    if (printer->GetCreated(&name)) names->push_back(name);
  }
}

// Stops at the first failure, whereas Commit and PostCommit go through all printers. The set
// file's bytes are built only after the printers have prepared theirs.
int CJobLogList::PreCommit() {
  for (const auto& [id, printer] : m_printers)
    if (printer->PreCommit() != 0) return -1;
  std::string bytes;
  if (!SerializeSetData(&bytes)) return -1;
  return m_setForm.PreCommit(SetPath(), std::move(bytes), "CJobLogList::PreCommit() Failed (file copy error).");
}

int CJobLogList::Commit() {
  int result = 0;
  for (const auto& [id, printer] : m_printers)
    if (printer->Commit() != 0) result = -1;
  // The printers have been committed by now, but a set file of a newer format is left alone and
  // the step reports failure.
  if (m_readOnly) return -1;
  if (m_setForm.Commit(SetPath()) != 0) result = -1;
  return result;
}

int CJobLogList::PostCommit(bool ok) {
  // Every file is restored even when one fails: the flag file stays and the start-up repair
  // finishes the rest.
  int result = 0;
  for (const auto& [id, printer] : m_printers)
    if (printer->PostCommit(ok) != 0) result = -1;
  // The set file comes last here too, after the printers, and its failure is added to theirs
  // without hiding them.
  if (m_setForm.PostCommit(SetPath(), ok) != 0) {
    CMLOG('e', 0, "rename error. [%s] -> [%s]", CDBFile::BackupPath(SetPath()).c_str(), SetPath().c_str());
    result = -1;
  }
  return result;
}
