/*
 * Builds one text line per log call and appends it to the log. alWrite checks the level first, so
 * a disabled record costs neither a rotation nor a lock. It then calls alRotate, blanks control
 * characters in the text fields, measures and formats the record in memory, and writes it while
 * holding the log's lock. Nothing is written unless the formatted length is exactly the one
 * computed. A lock time-out returns 4 and the record is not written.
 */
#include "alWrite.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "CLogWriter.h"
#include "DogfoodLog.h"
#include "LogLocker.h"
#include "LoggerUtility.h"
#include "alRotate.h"

namespace {

constexpr size_t kLevelSize = 64;
constexpr unsigned kWriteLockTimeoutMs = 50;
constexpr size_t kWholeFileArgument = 1024;
constexpr const char* kNullText = "(null)";

// A fixed-size field of the settings block as text, cut where its terminator is missing.
std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string Separator(const char* field, const char* fallback) {
  // At most two bytes are read, so a two-character separator needs no terminator in its field.
  std::string s = Field(field, 2);
  return s.empty() ? fallback : s;
}

void RunTimeLevel(const tagAPPLOGGER_INFO_t* info, char (&buffer)[kLevelSize]) {
  buffer[0] = '\0';
  // A nonzero return means the callback filled the buffer, and an empty list then disables every
  // level; 0 falls back to info->level.
  if (info->levelCallback && info->levelCallback(buffer, kLevelSize) != 0) {
    buffer[kLevelSize - 1] = '\0';
    return;
  }
  size_t n = strnlen(info->level, sizeof info->level);
  if (n >= kLevelSize) {
    n = kLevelSize - 1;
    WriteDogfood(__FILE__, __LINE__, "alWrite", 'e',
                 info->levelCallback ? "failed to get runtime loglevel and to copy default loglevel."
                                     : "failed to copy default loglevel.");
  }
  std::memcpy(buffer, info->level, n);
  buffer[n] = '\0';
}

bool LevelEnabled(const char* levels, char level) {
  // A NUL level would end the record early and leave a torn line, so it is never enabled.
  if (level == '\0') return false;
  size_t n = std::strlen(levels);
  return std::memchr(levels, level, n) || std::memchr(levels, '*', n);
}

const char* SourceFileField(const char* file) {
  if (!file) return "";
  if (std::strlen(file) >= kWholeFileArgument) return file;
  return getFileName(file);
}

size_t DecimalLength(unsigned value) { return std::to_string(value).size(); }

// A record is one line: a line break or other control character in a text field would start what
// a reader takes for a record of its own, so each is written as a blank.
std::string OneLine(const char* text) {
  std::string out(text);
  for (char& c : out) {
    // The cast keeps bytes from 0x80 up, so UTF-8 text survives; where char is signed they would
    // be negative and count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return out;
}

}  // namespace

ZARVET_EXPORT int alWrite(const char* file, int line, const tagAPPLOGGER_INFO_t* info, const char* category,
                          const char* subCategory, unsigned int code, char level, const char* message) {
  if (!info) return 3;
  char stamp[64];
  if (!get_time_string(stamp, sizeof stamp)) return 2;

  char levels[kLevelSize];
  RunTimeLevel(info, levels);
  if (!LevelEnabled(levels, level)) return 1;

  // alRotate takes and frees the same lock, so it runs before the Lock call below. Its result is
  // ignored: a log that cannot be rotated still gets the record.
  alRotate(info);

  const std::string path = Field(info->path, sizeof info->path);
  if (path.empty()) return 2;
  const std::string process = OneLine(GetProcessName().c_str());
  const std::string appId = OneLine(Field(info->AppId, sizeof info->AppId).c_str());
  const std::string fieldSep = Separator(info->FieldSep, ";");
  const std::string recordSep = Separator(info->RecordSep, "\r\n");
  const std::string catText = OneLine(category ? category : kNullText);
  const std::string subText = OneLine(subCategory ? subCategory : kNullText);
  const std::string msgText = OneLine(message ? message : kNullText);
  const std::string sourceText = OneLine(SourceFileField(file));
  const char* cat = catText.c_str();
  const char* sub = subText.c_str();
  const char* msg = msgText.c_str();
  const char* source = sourceText.c_str();
  const unsigned lineNumber = static_cast<unsigned>(line);

  unsigned long long length = std::strlen(stamp) + process.size() + appId.size() + 11 + std::strlen(cat) +
                              std::strlen(sub) + std::strlen(msg) + std::strlen(source) +
                              DecimalLength(code) + DecimalLength(lineNumber) + 10 * fieldSep.size() +
                              recordSep.size();
  // vsnprintf reports its length as an int, so a longer record could not be checked.
  if (length > INT_MAX) return 2;

  std::unique_ptr<char[]> record(new (std::nothrow) char[length + 1]);
  if (!record) return 2;
  const char* s = fieldSep.c_str();
  size_t written = snprintfMac(record.get(), length + 1, "%s%s%c%s0x%08x%s%s%s%s%s%s%s%s%s%u%s%s%s%s%s%u%s", stamp,
                               s, level, s, static_cast<unsigned>(getpid()), s, process.c_str(), s,
                               appId.c_str(), s, cat, s, sub, s, code, s, msg, s, source, s, lineNumber,
                               recordSep.c_str());
  // A mismatch means the sum and the format string disagree; both must change together when a
  // field is added.
  if (written != length) return 2;

  LogLocker::Handle lock = nullptr;
  int locked = LogLocker::Lock(info, &lock, kWriteLockTimeoutMs);
  if (locked == 1) return 4;
  if (locked != 0) return 2;
  int rc = 2;
  {
    // The inner block destroys the writer before Unlock, so its stream does not outlive the lock.
    CLogWriter writer;
    if (writer.Init(path.c_str())) rc = writer.write(record.get()) == 0 ? 0 : 2;
  }
  LogLocker::Unlock(lock);
  return rc;
}
