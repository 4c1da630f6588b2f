/*
 * Writes quoted CSV rows through a stdio stream into a temporary file that replaces the
 * destination only when everything succeeded. Open creates that file and wraps its descriptor,
 * WriteValues builds each cell in a reused string and passes it to Put, and Close flushes, syncs,
 * closes and publishes. The m_failed flag ties these together: once it is set, further writes
 * return -1 and Close discards the file instead of publishing it.
 */
#include "CCsvWriter.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "CCMLibLogger.h"
#include "FileLayer.h"
#include "CTimeUtility.h"

namespace {

// Leading blanks, an optional sign, then digits up to the first other character; no digits
// read as 0. Independent of the process locale.
long long ReadDecimal(const char* text) {
  // A null text reads as 0, like a text without digits; " -12x" reads as -12.
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  unsigned long long value = 0;
  const unsigned long long limit = negative ? 0ull - static_cast<unsigned long long>(LLONG_MIN) : LLONG_MAX;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<unsigned>(*p - '0');
    if (value > limit) {
      value = limit;
      while (*p >= '0' && *p <= '9') ++p;
      break;
    }
  }
  // The sign is applied in unsigned arithmetic because the magnitude of LLONG_MIN, 2^63, does not
  // fit a signed long long.
  return negative ? static_cast<long long>(0ull - value) : static_cast<long long>(value);
}

// printf's "%02lld", through the "C" rules whatever the locale.
void AppendTwoDigits(std::string* out, long long value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  // Pads by length, not by value: 7 gives "07", 123 stays "123", and -5 is already two characters
  // long.
  if (end - digits < 2) out->push_back('0');
  out->append(digits, end);
}

// Hours are not wrapped at 24: 3725 seconds give 01:02:05 and 360000 give 100:00:00.
void AppendTimeSpan(std::string* out, long long seconds) {
  AppendTwoDigits(out, seconds / 3600);
  out->push_back(':');
  AppendTwoDigits(out, seconds % 3600 / 60);
  out->push_back(':');
  AppendTwoDigits(out, seconds % 60);
}

}  // namespace

// A writer destroyed without Close still finishes and publishes its file; an error is then only
// logged.
CCsvWriter::~CCsvWriter() { Close(); }

FILE* CCsvWriter::OpenStream(int descriptor) { return fdopen(descriptor, "w"); }

void CCsvWriter::AppendEscaped(std::string* out, const char* text) {
  if (!text) return;
  // Each pass copies up to and including a quote and adds a second one, so a"b becomes a""b. The
  // rest after the last quote is appended below.
  for (const char* quote; (quote = std::strchr(text, '"')); text = quote + 1) {
    out->append(text, static_cast<size_t>(quote + 1 - text));
    out->push_back('"');
  }
  out->append(text);
}

std::string CCsvWriter::EscapeValue(const char* text) {
  std::string out;
  AppendEscaped(&out, text);
  return out;
}

int CCsvWriter::Open(const char* path) {
  // Finishes a file still open from an earlier call, so its stream and buffer are not lost.
  if (m_file) Close();
  m_rows = 0;
  // Cleared so that an old error number is not reported; a null path leaves it at 0 and gives
  // EINVAL below.
  errno = 0;
  if (path && m_destination.Create(path) == PublishResult::kDone) {
    const int descriptor = m_destination.ReleaseDescriptor();
    m_file = OpenStream(descriptor);
    if (!m_file) {
      // The descriptor is still ours when no stream was made, and close may overwrite errno, so
      // the cause is saved around it.
      const int error = errno;
      close(descriptor);
      errno = error;
    }
  }
  if (!m_file) {
    int error = errno ? errno : EINVAL;
    m_destination.Discard();
    m_failed = true;
    CMLOG('e', error, "CCsvWriter::Open() failed.");
    return error;
  }
  m_buffer.reset(new (std::nothrow) char[BufferSize()]);
  // setvbuf must come before any other operation on the stream. Without the large buffer the
  // stream keeps its default buffering, so this is only a warning.
  if (!m_buffer || setvbuf(m_file, m_buffer.get(), _IOFBF, BufferSize()) != 0) {
    m_buffer.reset();
    CMLOG('w', 0, "setvbuf failed.");
  }
  return 0;
}

int CCsvWriter::Put(const std::string& bytes, const char* what) {
  if (!m_file) {
    m_failed = true;
    return EBADF;
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size()) return 0;
  // A short write is a failure even when it set no error number, so a truncated file is never
  // reported as written.
  int error = errno ? errno : EIO;
  CMLOG('e', error, "%s", what);
  ++m_rows;
  CMLOG('e', error, "CCsvWriter::WriteValues() failed.");
  m_failed = true;
  return error;
}

int CCsvWriter::WriteBOM() {
  if (m_failed) return -1;
  if (!m_file) return EBADF;
  errno = 0;
  static const char kMark[] = "\xEF\xBB\xBF";
  // Writes three bytes, leaving out the literal's terminating null. The row count is untouched, so
  // the first row follows without a line break.
  if (std::fwrite(kMark, 1, 3, m_file) == 3) return 0;
  int error = errno ? errno : EIO;
  m_failed = true;
  CMLOG('e', error, "CCsvWriter::WriteBOM() failed (fwrite error).");
  return error;
}

void CCsvWriter::AppendValue(std::string* out, const char* value, const char* type) const {
  if (type && std::strcmp(type, "datetime") == 0) {
    const long long time = ReadDecimal(value);
    char text[64];
    static_assert(sizeof(long) == sizeof(long long), "every value read must reach the conversion");
    // A time that cannot be converted leaves an empty cell; the row goes on and the writer is not
    // latched.
    if (time < 0 ||
        !CTimeUtility::UnixTimeToLocalDate(static_cast<long>(time), text, sizeof text, "%Y/%m/%d %H:%M:%S", 0)) {
      CMLOG('e', 0, "Failed to convert time into string (ignored). UnixTime:%lld", time);
      return;
    }
    out->append(text);
  } else if (type && std::strcmp(type, "timespan") == 0) {
    AppendTimeSpan(out, ReadDecimal(value));
  } else if (type && std::strcmp(type, "number") == 0) {
    // No apostrophe is added here, so a negative number such as -5 stays a number; quotes are
    // still doubled.
    AppendEscaped(out, value);
  } else {
    // A spreadsheet runs a cell that starts like a formula; the apostrophe keeps it text. Job
    // names and owners come from whoever prints, so no text is trusted.
    if (value && value[0] != '\0' && std::strchr("=+-@\t\r", value[0])) out->push_back('\'');
    AppendEscaped(out, value);
  }
}

int CCsvWriter::WriteValues(int count, const char* const* values, const char* const*, const char* const* types) {
  if (m_failed) return -1;
  // The line break is written before each row but the first, which is why the file does not end
  // with one.
  if (m_rows > 0) {
    int rc = Put("\n", "CCsvWriter::WriteValues() failed (fprintf_s error).");
    if (rc != 0) return rc;
  }
  for (int i = 0; i < count; ++i) {
    m_piece.assign(1, '"');
    AppendValue(&m_piece, values ? values[i] : nullptr, types ? types[i] : nullptr);
    // For two values a and b the pieces are "a", with its comma and then "b" without one.
    m_piece.append(i + 1 < count ? "\"," : "\"");
    int rc = Put(m_piece, "CCsvWriter::WriteValues() failed (fwrite error).");
    if (rc != 0) return rc;
  }
  ++m_rows;
  return 0;
}

int CCsvWriter::Close() {
  // Makes a second Close harmless, including the one from the destructor, and covers a writer
  // whose Open failed.
  if (!m_file) return 0;
  int flushError = 0;
  if (!m_failed) {
    errno = 0;
    if (std::fflush(m_file) != 0) {
      flushError = errno ? errno : EIO;
      CMLOG('e', flushError, "CCsvWriter::Close() failed (fflush error).");
    }
  }
  // Sync comes after fflush because it reaches only what has left the stdio buffer. A file that
  // will be discarded anyway skips both.
  if (!m_failed && flushError == 0 && zfile::Files().Sync(fileno(m_file)) != 0) {
    flushError = errno ? errno : EIO;
    CMLOG('e', flushError, "CCsvWriter::Close() failed (fsync error).");
  }
  errno = 0;
  int closeError = 0;
  if (std::fclose(m_file) != 0) {
    closeError = errno ? errno : EIO;
    CMLOG('e', closeError, "CCsvWriter::Close() failed (fclose error).");
  }
  m_file = nullptr;
  // Freed only after fclose, since the stream uses this memory until then.
  m_buffer.reset();
  // The earlier error is reported, as it is nearer the cause.
  int result = flushError ? flushError : closeError;
  if (result != 0) {
    m_failed = true;
    CMLOG('e', result, "CCsvWriter::Close() failed.");
  }
  if (m_failed) {
    m_destination.Discard();
  } else if (m_destination.Publish() != PublishResult::kDone) {
    // Logged where it failed.
    result = errno ? errno : EIO;
    m_failed = true;
    CMLOG('e', result, "CCsvWriter::Close() failed.");
  }
  return result;
}
