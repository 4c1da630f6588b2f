/*
 * Moves database files between folders, and writes job logs to a single binary file and reads them
 * back. Export hands a CDBFileWriter to ExportInternal and finishes it on success. Import reads
 * the same sequence: GUID, header, field count, field records, job log count, job logs. The values
 * carry no tags and are raw memory, so both sides must change together. The field sets come first
 * because a job log is accepted only if it names one of them. Long loops report to a
 * CJobLogProgress, and a nonzero answer from it ends the operation.
 */
#include "CDBControl.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>

#include "CCMLibLogger.h"
#include "CDBFile.h"
#include "CDBFileReader.h"
#include "CDBFileWriter.h"
#include "CDBObfuscate.h"
#include "CFieldSetList.h"
#include "CJobLogProgress.h"
#include "CStringUtils.h"
#include "MacUtility.h"
#include "PrinterIdFileName.h"

namespace {

// Compares device and inode, so two spellings or a link to one folder count as the same. If either
// identity cannot be read, the folders count as different.
bool SameFolder(const std::string& a, const std::string& b) {
  FileIdentity ia, ib;
  return GetFileIdentity(a.c_str(), &ia) && GetFileIdentity(b.c_str(), &ib) && ia.device == ib.device &&
         ia.inode == ib.inode;
}

// Writes the value as it lies in memory, so its type, size and byte order are part of the file
// format. Get is the counterpart and must be used with the same type.
template <typename T>
bool Put(CDBFileWriter& w, const T& value) {
  return w.Write(&value, sizeof value);
}

std::string Scramble(const std::string& text, int (*fn)(uint64_t, const unsigned char*, unsigned char*)) {
  std::string out(text.size(), '\0');
  if (!text.empty())
    fn(text.size(), reinterpret_cast<const unsigned char*>(text.data()), reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

// A 32-bit byte count and then the bytes; an empty block is just the count 0. GetSized reads this
// form back.
bool PutBlock(CDBFileWriter& w, const std::string& bytes) {
  return Put(w, static_cast<uint32_t>(bytes.size())) && (bytes.empty() || w.Write(bytes.data(), bytes.size()));
}

// Writes the file's content in the order Import expects. It does not finish the writer: a nonzero
// return tells Export to leave the file uncompleted.
int ExportInternal(CDBFileWriter& w, const std::vector<CJobLog*>& jobLogs,
                   const std::vector<const CDBFieldSet*>& fieldSets, const CSectionList* sections,
                   const CSectionList* accountId2s, const COwnerList* owners, const tagJOBLOGDB_CALLBACK_t* callback) {
  // Import skips the stored header size less the four bytes of the size itself, so the constant
  // must be 32 for these 28 bytes to end exactly at the field count.
  const unsigned char reserved[28] = {};
  if (!w.Write(CDBControl::kJobLogFileGUID, 16) || !Put(w, CDBControl::kJobLogHeaderSize) ||
      !w.Write(reserved, sizeof reserved))
    return JOBLOGDB_ERR_FILE;
  uint32_t fieldCount = 0;
  // The sets are collected before writing, because their total field count stands in front of the
  // records.
  std::vector<std::vector<CDBField*>> fieldsOf(fieldSets.size());
  for (size_t i = 0; i < fieldSets.size(); ++i) {
    fieldSets[i]->GetFieldSet(&fieldsOf[i]);
    fieldCount += static_cast<uint32_t>(fieldsOf[i].size());
  }
  // Without a field the file ends after the header, and no job log follows. Import takes a missing
  // field count as an empty file.
  if (fieldCount == 0) return 0;
  if (!Put(w, fieldCount)) return JOBLOGDB_ERR_FILE;
  for (size_t i = 0; i < fieldSets.size(); ++i) {
    uint32_t index = 0;
    for (const CDBField* f : fieldsOf[i]) {
      tagDBFILE_FIELDSET_t record;
      // Numbering starts again at 1 for each set: sets of two and three fields give 1, 2, 1, 2, 3.
      // Import refuses a different sequence.
      if (!CFieldSetList::ToStoredRecord(fieldSets[i]->GetFieldSetId(), ++index, *f, &record))
        return JOBLOGDB_ERR_MEMORY;
      if (!Put(w, record)) return JOBLOGDB_ERR_FILE;
    }
  }
  // Written even when it is 0, since Import treats a file that has field sets but lacks this count
  // as cut.
  if (!Put(w, static_cast<uint32_t>(jobLogs.size()))) return JOBLOGDB_ERR_FILE;
  if (jobLogs.empty()) return 0;
  CJobLogProgress progress(callback, static_cast<int32_t>(jobLogs.size()));
  for (const CJobLog* log : jobLogs) {
    char16_t id[256] = {};
    if (int code = CStringUtils::CopyString(id, 256, log->GetPrinterId().c_str()); code != 0) {
      CMLOG('e', code, "CopyString() Failed.");
      return JOBLOGDB_ERR_MEMORY;
    }
    // The size is in bytes, not units: an id of eight UTF-16 units is stored as 16. Import refuses
    // an odd number here.
    const uint32_t idBytes = static_cast<uint32_t>(CStringUtils::CountLength(id) * sizeof(char16_t));
    if (!Put(w, idBytes) || !w.Write(id, idBytes) || !Put(w, log->GetExecTime())) return JOBLOGDB_ERR_FILE;
    const std::string* section = sections->GetSection(log->GetAccountId1());
    const std::string* accountId2 = accountId2s->GetSection(log->GetAccountId2());
    const std::string* owner = owners->GetOwner(log->GetOwnerMngId());
    // The three lookups return null for an id that is not in its list. The export then stops,
    // since the file stores names and not the ids.
    if (!section || !accountId2 || !owner) return JOBLOGDB_ERR_PARAM;
    // Both names share one scrambled block with a zero byte between them: "ab" and "c" make four
    // bytes. Import splits the block at that byte after unscrambling it.
    std::string names = *section;
    names.push_back('\0');
    names += *accountId2;
    if (!PutBlock(w, Scramble(names, CDBObfuscate::ObfuscateSection)) ||
        !PutBlock(w, Scramble(*owner, CDBObfuscate::ObfuscateOwner)) || !Put(w, log->GetFieldSetId()))
      return JOBLOGDB_ERR_FILE;
    // Stored records reach 8192 bytes; each goes out through a buffer of its own size.
    const auto& bytes = log->GetBytes();
    // The same limit that Import applies, so an oversized record is refused here and not when the
    // file is read. The bytes go out as they are held, without another pass of scrambling.
    if (bytes.size() > JOBLOGDB_MAX_RECORD_SIZE) return JOBLOGDB_ERR_PARAM;
    if (!Put(w, static_cast<uint32_t>(bytes.size())) || (!bytes.empty() && !w.Write(bytes.data(), bytes.size())))
      return JOBLOGDB_ERR_FILE;
    if (int result = progress.AddCount(); result != 0) return result;
  }
  return 0;
}

template <typename T>
bool Get(CDBFileReader& r, T* value) {
  return r.ReadExact(value, sizeof *value);
}

// The size is checked against the limit before the string grows, so a damaged count cannot cause a
// huge allocation. Size 0 gives an empty string and reads nothing more.
bool GetSized(CDBFileReader& r, std::string* out) {
  uint32_t size = 0;
  if (!Get(r, &size) || size > CDBControl::kMaxNameBytes) return false;
  out->assign(size, '\0');
  return size == 0 || r.ReadExact(out->data(), size);
}

int Fail(int code, const char* message) {
  CMLOG('e', code, "%s", message);
  return code;
}

// A count the file ends before may be left out, but a file that ends inside one was cut.
enum class Count { kRead, kAbsent, kCut };
// Four bytes are a count. None at all, with no read error, means that the file ended cleanly
// before it; one to three bytes, or an error, mean that it was cut.
Count GetCount(CDBFileReader& r, uint32_t* value) {
  const size_t got = r.Read(value, sizeof *value);
  if (got == sizeof *value) return Count::kRead;
  return got == 0 && !r.Failed() ? Count::kAbsent : Count::kCut;
}

// Turns one run of records into one field set. The caller guarantees that the records share an id,
// so the first one supplies it. An empty group adds nothing.
int AddFieldSets(const std::vector<tagDBFILE_FIELDSET_t>& group, std::vector<std::unique_ptr<tagIMPORT_FIELDSET_t>>* out) {
  if (group.empty()) return 0;
  auto set = std::make_unique<tagIMPORT_FIELDSET_t>();
  set->fieldSetId = group.front().fieldSetId;
  set->entries.resize(group.size());
  for (size_t i = 0; i < group.size(); ++i) CFieldSetList::FromStoredRecord(group[i], &set->entries[i]);
  out->push_back(std::move(set));
  return 0;
}

// A record as the database stores it: its text and one NUL after it, scrambled.
bool IsStoredRecord(const std::vector<uint8_t>& record) {
  if (record.empty()) return false;
  std::vector<uint8_t> plain(record.size());
  CDBObfuscate::UnObfuscateRecord(record.size(), record.data(), plain.data());
  // The first zero byte must be the last byte: "ab" with one NUL after it passes, while "a" with
  // two NULs fails. When no earlier zero exists, find returns the end of its range, which is that
  // last position.
  return plain.back() == 0 && std::find(plain.begin(), plain.end() - 1, 0) == plain.end() - 1;
}

// The file carries no check sum; what it does carry must add up: the field sets one block each
// with their fields numbered from 1, every job log of one of them, its names block with the zero
// byte between its two names, its record a stored one, and nothing after the last job log. A file
// that does not is refused whole.
int ImportJobLogs(CDBFileReader& r, const tagJOBLOGDB_CALLBACK_t* callback,
                  const std::vector<std::unique_ptr<tagIMPORT_FIELDSET_t>>& fieldSets,
                  std::vector<std::unique_ptr<tagIMPORT_JOBLOG_t>>* out) {
  uint32_t count = 0;
  // Every writer puts this count after the field sets: without it, a file with sets was cut.
  if (const Count got = GetCount(r, &count); got != Count::kRead) {
    // A missing count is accepted only when there were no field sets either; the import is then
    // empty and succeeds.
    if (got == Count::kAbsent && fieldSets.empty()) return 0;
    return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read job log count error).");
  }
  // Tries to read one byte more. Getting it, or a read error, refuses the file; a clean end of
  // file gives 0.
  const auto atEnd = [&r] {
    unsigned char extra = 0;
    if (r.Read(&extra, 1) == 0 && !r.Failed()) return 0;
    return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (data after the last job log).");
  };
  if (count == 0) return atEnd();
  // The progress object takes a signed 32-bit total, so a larger count is capped for it; the loop
  // still uses the full count.
  CJobLogProgress progress(callback, static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX)));
  for (uint32_t i = 0; i < count; ++i) {
    auto log = std::make_unique<tagIMPORT_JOBLOG_t>();
    std::string id, names, owner;
    uint32_t idSize = 0;
    if (!Get(r, &idSize) || idSize > CDBControl::kMaxNameBytes || idSize % 2 != 0)
      return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read printerIdSize error).");
    // Room for the longest permitted id and one unit more. The array is zeroed for each job log,
    // so the id is terminated whatever its length.
    char16_t units[CDBControl::kMaxNameBytes / 2 + 1] = {};
    if (idSize > 0 && !r.ReadExact(units, idSize))
      return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read printerId error).");
    if (!Get(r, &log->time)) return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read readTime error).");
    if (!GetSized(r, &names))
      return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read sectionIdSize error).");
    if (!GetSized(r, &owner)) return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read ownerName error).");
    const auto isTheLogsSet = [&](const auto& set) { return set->fieldSetId == log->fieldSetId; };
    // Compared with the sets already read from this file, so an imported log cannot refer to a set
    // that did not come with it.
    if (!Get(r, &log->fieldSetId) || std::none_of(fieldSets.begin(), fieldSets.end(), isTheLogsSet))
      return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read fieldSetId error).");
    uint32_t recordSize = 0;
    if (!Get(r, &recordSize))
      return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read recordSize error).");
    // Checked before anything is allocated from the file's numbers.
    if (recordSize > JOBLOGDB_MAX_RECORD_SIZE)
      return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read recordSize error).");
    if (CStringUtils::CopyString(&log->printerId, units) != 0) return Fail(JOBLOGDB_ERR_FILE, "CopyString() Failed.");
    std::string fileName;
    // Called for its verdict: an id that cannot be turned into a file name is refused. The name
    // itself is not needed here.
    if (!PrinterIdToFileName(log->printerId, &fileName))
      return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read printerId error).");
    log->record.resize(recordSize);
    if (recordSize > 0 && !r.ReadExact(log->record.data(), recordSize))
      return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read record error).");
    // This also refuses a record of size 0, which passes the size checks above but lacks the
    // closing NUL.
    if (!IsStoredRecord(log->record))
      return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read record error).");
    const std::string plainNames = Scramble(names, CDBObfuscate::UnObfuscateSection);
    const size_t zero = plainNames.find('\0');
    if (zero == std::string::npos)
      return Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (read sectionIdSize error).");
    // What stands before the first zero byte is the section. The second name runs from after it to
    // the next zero byte or the end, because it is taken as a C string.
    log->section = plainNames.substr(0, zero);
    log->accountId2 = zero == std::string::npos ? "" : std::string(plainNames.c_str() + zero + 1);
    log->owner = Scramble(owner, CDBObfuscate::UnObfuscateOwner);
    out->push_back(std::move(log));
    // Logs read so far are already in the output here; Import clears them when the result is not
    // 0.
    if (int result = progress.AddCount(); result != 0) return result;
  }
  return atEnd();
}

}  // namespace

// Copies the named files first and removes the sources afterwards, so a failure or cancellation
// during the copying leaves the sources in place. An empty list of names, or the same folder
// twice, is a success without work.
int CDBControl::Move(const std::string& source, const std::string& destination, const std::vector<std::string>& names,
                     const tagJOBLOGDB_CALLBACK_t* callback) {
  if (source.empty() || destination.empty()) return JOBLOGDB_ERR_PARAM;
  if (!PathIsDirectory(destination.c_str())) return JOBLOGDB_ERR_FOLDER;
  // The same folder through another spelling or a link: copying onto the sources and then
  // removing them would lose the database.
  if (destination == source || SameFolder(source, destination) || names.empty()) return 0;

  CJobLogProgress progress(callback, static_cast<int32_t>(names.size()));
  std::vector<std::string> copied;
  int result = 0;
  for (const auto& name : names) {
    const std::string from = CDBFile::Join(source, name);
    // A name that does not exist in the source is skipped without an error, but it still counts as
    // a progress step, so the total matches the list.
    if (CDBFile::Exists(from)) {
      const std::string to = CDBFile::Join(destination, name);
      if (!CDBFile::Copy(from, to)) {
        result = JOBLOGDB_ERR_FILE;
        break;
      }
      // Recorded only after a successful copy; the list tells the failure path below which files
      // to take away again.
      copied.push_back(to);
    }
    if ((result = progress.AddCount()) != 0) break;
  }
  if (result != 0) {
    for (const auto& path : copied) CDBFile::Remove(path);
    // The caller can tell a cancellation from a failure; other codes from the progress object are
    // reported as a file error.
    return result == static_cast<int>(JOBLOGDB_ERR_CANCEL) ? result : JOBLOGDB_ERR_FILE;
  }
  // Reached only when the whole list has been copied, so a source is not deleted while a later
  // copy can still fail.
  for (const auto& name : names) CDBFile::Remove(CDBFile::Join(source, name));
  return 0;
}

// Checks the arguments, runs ExportInternal and turns exceptions into error codes, so memory and
// file errors reach the caller as return values.
int CDBControl::Export(const std::string& path, const std::vector<CJobLog*>& jobLogs,
                       const std::vector<const CDBFieldSet*>& fieldSets, const CSectionList* sectionList,
                       const CSectionList* accountId2List, const COwnerList* ownerList,
                       const tagJOBLOGDB_CALLBACK_t* callback) {
  if (path.empty() || !sectionList || !accountId2List || !ownerList) {
    CMLOG('e', JOBLOGDB_ERR_PARAM, "CDBControl::Export() failed.");
    return JOBLOGDB_ERR_PARAM;
  }
  int result = 0;
  try {
    // The file appears only whole: an export that fails leaves none.
    CDBFileWriter writer(path);
    if (!writer.Open()) {
      result = JOBLOGDB_ERR_FILE;
    } else {
      result = ExportInternal(writer, jobLogs, fieldSets, sectionList, accountId2List, ownerList, callback);
      // Finish is called only after complete content. After an error or a cancellation it is
      // skipped, and the file does not appear under its path.
      if (result == 0 && !writer.Finish()) result = JOBLOGDB_ERR_FILE;
    }
    if (result == static_cast<int>(JOBLOGDB_ERR_FILE))
      CMLOG('e', result, "CDBControl::Export() failed (ios::failure exception).");
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the general one, because std::bad_alloc is itself a
    // std::exception and would be reported as a file error there.
    CMLOG('e', JOBLOGDB_ERR_MEMORY, "CDBControl::Export() failed (bad_alloc exception).");
    result = JOBLOGDB_ERR_MEMORY;
  } catch (const std::exception&) {
    CMLOG('e', JOBLOGDB_ERR_FILE, "CDBControl::Export() failed (an exception).");
    result = JOBLOGDB_ERR_FILE;
  }
  // A cancellation is the caller's own decision, so it is returned without being logged as an
  // error.
  if (result != 0 && result != static_cast<int>(JOBLOGDB_ERR_CANCEL))
    CMLOG('e', result, "CDBControl::Export() failed.");
  return result;
}

// Reads a file made by Export into the two lists, which are emptied first and hold data only when
// the result is 0. The records stay scrambled as stored, while the names and the owner are
// unscrambled.
int CDBControl::Import(const std::string& path, const tagJOBLOGDB_CALLBACK_t* callback,
                       std::vector<std::unique_ptr<tagIMPORT_JOBLOG_t>>* jobLogs,
                       std::vector<std::unique_ptr<tagIMPORT_FIELDSET_t>>* fieldSets) {
  if (path.empty() || !jobLogs || !fieldSets) return JOBLOGDB_ERR_PARAM;
  jobLogs->clear();
  fieldSets->clear();
  CDBFileReader r;
  if (!r.Open(path)) return JOBLOGDB_ERR_FILE;
  unsigned char guid[16];
  if (!r.ReadExact(guid, sizeof guid)) return Fail(JOBLOGDB_ERR_FILE, "CDBControl::Import() Failed (file read error).");
  if (std::memcmp(guid, kJobLogFileGUID, sizeof guid) != 0)
    return Fail(JOBLOGDB_ERR_FILE, "CDBControl::Import() failed (GUID error).");
  uint32_t headerSize = 0;
  // The size includes its own four bytes, so a value below 4 cannot be right, and subtracting 4
  // from it further down would wrap around.
  if (!Get(r, &headerSize) || headerSize <= 3)
    return Fail(JOBLOGDB_ERR_FILE, "CDBControl::Import() failed (header size error).");
  // With a size of 32 this passes over 28 bytes; a longer header is passed over as well, without
  // looking at its content.
  if (headerSize > 4 && !r.Skip(headerSize - 4))
    return Fail(JOBLOGDB_ERR_FILE, "CDBControl::Import() failed (read header error).");
  uint32_t fieldCount = 0;
  if (const Count got = GetCount(r, &fieldCount); got != Count::kRead)
    return got == Count::kAbsent ? 0
                                 : Fail(JOBLOGDB_ERR_FILE, "CDBControl::Import() failed (read field count error).");

  int result = 0;
  try {
    // Holds the records of the set being read. A record with another id closes the group, and the
    // set is then added to the output.
    std::vector<tagDBFILE_FIELDSET_t> group;
    for (uint32_t i = 0; i < fieldCount && result == 0; ++i) {
      tagDBFILE_FIELDSET_t record;
      if (!Get(r, &record)) {
        result = Fail(JOBLOGDB_ERR_FILE, "CDBControl::Import() failed (read field set error).");
        break;
      }
      if (!group.empty() && group.front().fieldSetId != record.fieldSetId) {
        result = AddFieldSets(group, fieldSets);
        group.clear();
      }
      // A set's fields come in one block, numbered from 1 in column order.
      const bool seen = std::any_of(fieldSets->begin(), fieldSets->end(),
                                    [&](const auto& set) { return set->fieldSetId == record.fieldSetId; });
      // The ids 5, 5, 7, 5 fail at the fourth record: set 5 was added when 7 began, so it counts
      // as seen. The expected number is the group's size plus one, and it starts again at 1
      // because the group was just cleared. A field without a name is refused too.
      if (result == 0 && (seen || record.index != group.size() + 1 || record.name[0] == u'\0'))
        result = Fail(JOBLOGDB_ERR_FILE, "CDBControl::Import() failed (read field set error).");
      group.push_back(record);
    }
    // The last group has no following record to close it, so it is added here, before the job logs
    // are checked against the sets.
    if (result == 0) result = AddFieldSets(group, fieldSets);
    if (result == 0) result = ImportJobLogs(r, callback, *fieldSets, jobLogs);
  } catch (const std::bad_alloc&) {
    // Here the amount of memory asked for follows from the file's own counts, so running out is
    // reported as a file error, unlike in Export.
    result = Fail(JOBLOGDB_ERR_FILE, "CDBControl::ImportJobLog() failed (allocate recordSize error).");
  }
  // Covers cancellation as well as errors: the caller gets the whole file or two empty lists, not
  // a part.
  if (result != 0) {
    jobLogs->clear();
    fieldSets->clear();
  }
  return result;
}
