#include "CConnectionJobLog.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "CCommonUtility.h"
#include "CRizaJoblog.h"
#include "FileLayer.h"

namespace {

std::string WithoutColons(const std::string& id) {
  std::string out;
  for (char c : id)
    if (c != ':') out.push_back(c);
  return out;
}

std::string ResumeFolder() {
  std::string base;
  if (!CCommonUtility::GetDataFolderBase(6, &base)) return {};
  return base + "/logs/join/";
}

// Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The position moves only on success, so calls can be chained; a short image leaves position and
// value as they were.
bool GetU32(const std::string& image, size_t* at, uint32_t* value) {
  if (image.size() < *at + 4) return false;
  *value = 0;
  // Without the cast to unsigned char, a byte from 0x80 up could be sign-extended and set the
  // higher bytes too.
  for (int i = 0; i < 4; ++i) *value |= static_cast<uint32_t>(static_cast<unsigned char>(image[*at + i])) << (8 * i);
  *at += 4;
  return true;
}

}  // namespace

CConnectionJobLog::CConnectionJobLog(const std::string& printerId, IDetchLogger* log)
    : CConnectionJobLog(printerId, log, ResumeFolder()) {}

CConnectionJobLog::CConnectionJobLog(const std::string& printerId, IDetchLogger* log, const std::string& folder)
    : m_log(log), m_folder(folder), m_printerId(WithoutColons(printerId)) {}

// The layout is number, record size, record bytes, hint count, hints. The record and hints are
// filled only after every check has passed, but the number may be set before a later check fails.
bool CConnectionJobLog::Parse(const std::string& image, uint32_t* number, std::vector<unsigned char>* record,
                              std::vector<tagJoblogHint_t>* hints, const char** message, uint64_t* code) {
  size_t at = 0;
  uint32_t size = 0;
  if (!GetU32(image, &at, number) || !GetU32(image, &at, &size) || size == 0 || size > kMaxRecordSize) {
    *message = "ReadData():File size error.";
    *code = size;
    return false;
  }
  uint32_t hintCount = 0;
  // The position is 8 here, so a 100-byte record needs an image of at least 108 bytes, and 112
  // with the hint count after it.
  if (image.size() < at + size) {
    *message = "ReadData():File size error.";
    *code = 0;
    return false;
  }
  const size_t recordAt = at;
  at += size;
  if (!GetU32(image, &at, &hintCount)) {
    *message = "ReadData():File size error.";
    *code = 0;
    return false;
  }
  if (hintCount > kMaxHintCount) {
    *message = "ReadData():hintCount error.";
    *code = hintCount;
    return false;
  }
  // The count was just read from the image, so the position is not past its end and the
  // subtraction cannot wrap.
  if (image.size() - at < static_cast<size_t>(hintCount) * sizeof(tagJoblogHint_t)) {
    *message = "ReadData():File size error.";
    *code = hintCount;
    return false;
  }
  record->assign(image.begin() + static_cast<long>(recordAt), image.begin() + static_cast<long>(recordAt + size));
  hints->resize(hintCount);
  // Hints are stored as raw bytes of the struct, so a change to the layout of tagJoblogHint_t
  // changes the file format.
  if (hintCount) std::memcpy(hints->data(), image.data() + at, hintCount * sizeof(tagJoblogHint_t));
  return true;
}

int CConnectionJobLog::ReadData() {
  const std::string path = Path();
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    DETCHLOG(m_log, m_printerId.c_str(), errno, 'e', "ReadData():File not found.");
    return kNoFile;
  }
  std::string image;
  if (!zfile::ReadWholeFile(path, &image)) {
    DETCHLOG(m_log, m_printerId.c_str(), 0, 'e', "ReadData():File read error.");
    return kDamaged;
  }
  // Parsing goes into locals, so a damaged file leaves the members untouched.
  uint32_t number = 0;
  std::vector<unsigned char> record;
  std::vector<tagJoblogHint_t> hints;
  const char* message = nullptr;
  uint64_t code = 0;
  if (!Parse(image, &number, &record, &hints, &message, &code)) {
    DETCHLOG(m_log, m_printerId.c_str(), code, 'e', "%s", message);
    return kDamaged;
  }
  m_recordNumber = number;
  m_recordSize = static_cast<uint32_t>(record.size());
  m_record = std::move(record);
  m_hints = std::move(hints);
  m_hintCount = m_hints.size();
  return kRead;
}

void CConnectionJobLog::ReadOnce() {
  if (m_read) return;
  const int result = ReadData();
  // Set after a failure too, so a missing or damaged file is not tried again by each query. A
  // damaged file still counts as data: IsFirstTime is then false and IsFailed true.
  m_read = true;
  m_hasData = result != kNoFile;
  m_damaged = result == kDamaged;
  m_changed = false;
  if (result != kRead) {
    m_record.clear();
    m_hints.clear();
    m_recordSize = 0;
    m_recordNumber = 0;
    m_hintCount = 0;
  }
}

bool CConnectionJobLog::IsFirstTime() {
  ReadOnce();
  return !m_hasData;
}

bool CConnectionJobLog::IsFailed() {
  ReadOnce();
  return m_damaged;
}

uint32_t CConnectionJobLog::GetJobLogNo() {
  ReadOnce();
  return m_recordNumber;
}

bool CConnectionJobLog::IsMatch(uint64_t size, const unsigned char* bytes) {
  if (size == 0) {
    DETCHLOG(m_log, m_printerId.c_str(), 3205, 'e', "IsMatch():in_jobLogSize == 0");
    return false;
  }
  if (!bytes) {
    DETCHLOG(m_log, m_printerId.c_str(), 3205, 'e', "IsMatch():in_pJobLogRecord == NULL");
    return false;
  }
  ReadOnce();
  if (!m_hasData || m_damaged || m_record.empty()) return false;
  tagJOBLOG_RECORD_t stored{};
  stored.number = m_recordNumber;
  stored.size = m_record.size();
  stored.data = m_record.data();
  tagJOBLOG_RECORD_t plain{};
  const int result = CRizaJoblog::Unobfuscate(&stored, &plain, m_printerId.c_str(),
                                              m_hints.empty() ? nullptr : m_hints.data(), m_hints.size());
  bool match = false;
  if (result == 0) {
    // The record is packed, so its size and data pointer are read by copy.
    uint64_t plainSize = 0;
    std::memcpy(&plainSize, &plain.size, sizeof plainSize);
    uint8_t* data = nullptr;
    std::memcpy(&data, &plain.data, sizeof data);
    match = plainSize == size && data && std::memcmp(data, bytes, size) == 0;
  }
  CRizaJoblog::FreeRecord(&plain);
  return match;
}

void CConnectionJobLog::SetData(uint32_t number, uint64_t size, const unsigned char* bytes,
                                const tagJoblogHint_t* hints, uint64_t hintCount) {
  m_recordNumber = number;
  // Null bytes give an empty record whatever the size says, and Write then fails with 3201.
  m_record.assign(bytes, bytes ? bytes + size : bytes);
  m_recordSize = static_cast<uint32_t>(m_record.size());
  m_hints.assign(hints, hints ? hints + hintCount : hints);
  m_hintCount = m_hints.size();
  // Keeps a later query from reading the file over the data just set.
  m_read = true;
  m_hasData = true;
  m_damaged = false;
  m_changed = true;
}

int CConnectionJobLog::Write() {
  if (!m_changed) return 0;
  const int result = WriteData(m_recordNumber, m_record.size(), m_record.empty() ? nullptr : m_record.data(),
                               m_hints.empty() ? nullptr : m_hints.data(), m_hints.size());
  if (result != 0) {
    DETCHLOG(m_log, m_printerId.c_str(), result, 'e', "Write():WriteData Error.");
    return result;
  }
  // Reached only on success: after a failed write the mark stays, and the next Write tries again.
  m_changed = false;
  return 0;
}

int CConnectionJobLog::WriteData(uint32_t number, uint64_t size, const unsigned char* bytes,
                                 const tagJoblogHint_t* hints, uint64_t hintCount) {
  // Parse applies the same limits to size and hint count, so what is written here can be read
  // back.
  if (size == 0 || size > kMaxRecordSize) {
    DETCHLOG(m_log, m_printerId.c_str(), 3201, 'e', "WriteData():in_jobLogSize == 0.");
    return 3201;
  }
  if (!bytes) {
    DETCHLOG(m_log, m_printerId.c_str(), 3201, 'e', "WriteData():in_pJobLogRecord == NULL");
    return 3201;
  }
  if (hintCount > kMaxHintCount || (hintCount && !hints)) {
    DETCHLOG(m_log, m_printerId.c_str(), 3205, 'e', "WriteData():Write file error.");
    return 3205;
  }
  if (!CCommonUtility::CheckFolderExists(m_folder.c_str())) {
    // Trailing slashes go first, or the last slash would not mark the parent: "/a/logs/join/"
    // gives "/a/logs". Only this last folder is made, not its parents.
    std::string folder = m_folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) {
      DETCHLOG(m_log, m_printerId.c_str(), 3203, 'e', "WriteData():Not directory Error.");
      return 3203;
    }
    struct stat parent {};
    const std::string parentPath = slash == 0 ? "/" : folder.substr(0, slash);
    // The new folder is asked for with its parent's permission bits, or with 0700 if those cannot
    // be read.
    const mode_t mode = ::stat(parentPath.c_str(), &parent) == 0 ? (parent.st_mode & 07777) : 0700;
    // EEXIST is no error: the folder may have appeared since the check above.
    if (zfile::Files().MakeDir(folder.c_str(), mode) != 0 && errno != EEXIST) {
      DETCHLOG(m_log, m_printerId.c_str(), 3202, 'e', "WriteData():mkdir Error.");
      return 3202;
    }
  }
  std::string image;
  // The 12 bytes are the three 4-byte numbers: record number, size and hint count.
  image.reserve(12 + size + hintCount * sizeof(tagJoblogHint_t));
  PutU32(&image, number);
  PutU32(&image, static_cast<uint32_t>(size));
  image.append(reinterpret_cast<const char*>(bytes), size);
  PutU32(&image, static_cast<uint32_t>(hintCount));
  if (hintCount) image.append(reinterpret_cast<const char*>(hints), hintCount * sizeof(tagJoblogHint_t));
  // A new file renamed over the old one: a run that stops meanwhile leaves the previous file whole.
  if (!zfile::WriteFileAtomically(Path(), image, 0600)) {
    DETCHLOG(m_log, m_printerId.c_str(), 3205, 'e', "WriteData():Write file error.");
    return 3205;
  }
  return 0;
}
