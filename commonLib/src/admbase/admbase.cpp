/*
 * Converts text to range-checked numbers, edits text and paths, and finds files that lie beside
 * the module holding this code. The number functions all end in ParseWhole, which converts in a
 * 64-bit type; the 32-bit ones then test the range and narrow. The path functions build on
 * ParentOf, which createFilePathFromModulePath joins with OwnModulePath and the existence checks.
 * The only state is the module path set for tests, which threads share under one mutex. A copy
 * returned by the global trim belongs to the caller.
 */
#include "admbase.h"

#include <sys/stat.h>
#include <uuid/uuid.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "MacUtility.h"

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Parses the whole (trimmed) text; wide holds the value for the range checks of the callers.
template <typename Wide, typename Convert>
bool ParseWhole(const char* text, int base, bool isUnsigned, Convert convert, Wide* wide) {
  char* copy = trim(text);
  const char* work = copy ? copy : text;
  bool ok = false;
  // strtoull accepts a minus sign and wraps the value, so "-1" would come back as the largest
  // unsigned number; it is refused before the conversion.
  if (!(isUnsigned && work[0] == '-')) {
    // A successful conversion leaves errno as it was, so an old ERANGE would fail a good number.
    errno = 0;
    char* end = nullptr;
    Wide value = convert(work, &end, base);
    // When end equals work no digit was found, and a character left at end, as in "12x", means
    // that the text is not wholly a number.
    ok = errno != ERANGE && end != work && *end == '\0';
    // The conversion skips blanks and takes a sign before it sees a digit; "0x" alone reads as 0.
    if (ok && (IsBlank(work[0]) || work[0] == '\0')) ok = false;
    if (ok) *wide = value;
  }
  std::free(copy);
  return ok;
}

std::mutex g_moduleSeamMutex;
std::string g_moduleSeam;

std::string OwnModulePath() {
  {
    std::lock_guard<std::mutex> guard(g_moduleSeamMutex);
    if (!g_moduleSeam.empty()) return g_moduleSeam;
  }
  // The address of this function lies in the module that linked this copy of the library.
  return GetModulePathOfAddress(reinterpret_cast<const void*>(&OwnModulePath));
}

// "/a/b" gives "/a", "/a" gives "/" and a name without a slash gives ".", so the result is never
// empty.
std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

char* trim(const char* text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  size_t begin = 0;
  while (begin < length && IsBlank(text[begin])) ++begin;
  size_t end = length;
  while (end > begin && IsBlank(text[end - 1])) --end;
  if (begin == 0 && end == length) return nullptr;
  char* copy = static_cast<char*>(std::malloc(end - begin + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, text + begin, end - begin);
  copy[end - begin] = '\0';
  return copy;
}

bool PathRemoveFileSpec(char* text) {
  if (!text || !*text) return false;
  size_t length = std::strlen(text);
  std::string parent = std::strchr(text, '/') ? ParentOf(text) : "";
  if (parent == ".") parent.clear();
  // For "/" the parent is "/" itself, so nothing changes and false is returned. Past this check
  // the parent is shorter than the text, so it fits the caller's buffer.
  if (parent.size() >= length) return false;
  std::memcpy(text, parent.c_str(), parent.size() + 1);
  return true;
}

namespace admbase {

// The 64-bit value lets the range be tested before narrowing: "4294967296" converts well but is
// refused for uint32_t. Hexadecimal text for the signed output is a number, not a bit pattern, so
// "FFFFFFFF" is refused as larger than INT32_MAX.
bool string_to_any32(const char* text, int base, uint32_t* unsignedOut, int32_t* signedOut) {
  if (!text || (!unsignedOut && !signedOut)) return false;
  if (unsignedOut) {
    unsigned long long value = 0;
    if (!ParseWhole<unsigned long long>(text, base, true, std::strtoull, &value) || value > UINT32_MAX)
      return false;
    *unsignedOut = static_cast<uint32_t>(value);
    return true;
  }
  long long value = 0;
  if (!ParseWhole<long long>(text, base, false, std::strtoll, &value) || value < INT32_MIN || value > INT32_MAX)
    return false;
  *signedOut = static_cast<int32_t>(value);
  return true;
}

bool string_to_any64(const char* text, int base, uint64_t* unsignedOut, int64_t* signedOut) {
  if (!text || (!unsignedOut && !signedOut)) return false;
  if (unsignedOut) {
    unsigned long long value = 0;
    if (!ParseWhole<unsigned long long>(text, base, true, std::strtoull, &value)) return false;
    *unsignedOut = value;
    return true;
  }
  long long value = 0;
  if (!ParseWhole<long long>(text, base, false, std::strtoll, &value)) return false;
  *signedOut = value;
  return true;
}

bool string10_to_uint32(const char* text, uint32_t* out) { return out && string_to_any32(text, 10, out, nullptr); }
bool string10_to_int32(const char* text, int32_t* out) { return out && string_to_any32(text, 10, nullptr, out); }
bool string10_to_uint64(const char* text, uint64_t* out) { return out && string_to_any64(text, 10, out, nullptr); }
bool string10_to_int64(const char* text, int64_t* out) { return out && string_to_any64(text, 10, nullptr, out); }
bool string16_to_uint32(const char* text, uint32_t* out) { return out && string_to_any32(text, 16, out, nullptr); }
bool string16_to_int32(const char* text, int32_t* out) { return out && string_to_any32(text, 16, nullptr, out); }
bool string16_to_uint64(const char* text, uint64_t* out) { return out && string_to_any64(text, 16, out, nullptr); }
bool string16_to_int64(const char* text, int64_t* out) { return out && string_to_any64(text, 16, nullptr, out); }

char* trim(char* text) {
  if (!text) return text;
  char* copy = ::trim(static_cast<const char*>(text));
  if (copy) {
    std::memmove(text, copy, std::strlen(copy) + 1);
    std::free(copy);
  } else if (*text && IsBlank(*text)) {
    *text = '\0';  // all blanks, and no memory for the copy
  }
  return text;
}

// Appends without clearing, so earlier entries stay. "a,,b" split at commas adds "a", "" and "b",
// and an empty text adds one empty piece.
void split(const std::string& text, char separator, std::vector<std::string>* pieces) {
  if (!pieces) return;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) break;
    pieces->push_back(text.substr(start, at - start));
    start = at + 1;
  }
  pieces->push_back(text.substr(start));
}

int widecharcpy(char* dst, size_t size, const char* src) {
  if (!dst || !src || size == 0) return -1;
  size_t length = std::strlen(src);
  if (length + 1 <= size) {
    std::memcpy(dst, src, length + 1);
    return 0;
  }
  std::memcpy(dst, src, size - 1);
  dst[size - 1] = '\0';
  return -1;
}

bool generateGUID(char* dst, size_t size) {
  constexpr size_t kTextSize = 37;
  // uuid_unparse_upper takes no size and writes 36 characters and a terminator, so the room is
  // checked first.
  if (!dst || size < kTextSize) return false;
  uuid_t id;
  uuid_generate(id);
  uuid_t zero{};
  if (uuid_compare(id, zero) == 0) {
    strcpy_s(dst, size, "00000000-0000-0000-0000-000000000000");
    return false;
  }
  uuid_unparse_upper(id, dst);
  return true;
}

const char* findStringIgnoreCase(const char* text, const char* part) {
  if (!text || !part) return nullptr;
  size_t partLength = std::strlen(part);
  for (const char* at = text;; ++at) {
    size_t i = 0;
    while (i < partLength && at[i] &&
           std::toupper(static_cast<unsigned char>(at[i])) == std::toupper(static_cast<unsigned char>(part[i])))
      ++i;
    // Tested before the end of the text, so an empty part matches at once, even in an empty text.
    if (i == partLength) return at;
    if (!*at) return nullptr;
  }
}

void getZephLocalTimeString(char* dst, size_t size) {
  if (!dst || size == 0) return;
  time_t now = time(nullptr);
  struct tm local {};
  if (!localtime_r(&now, &local) || strftime(dst, size, "%Y%m%d%H%M%S", &local) == 0) dst[0] = '\0';
}

uint32_t getFileSize(const char* path) {
  struct stat st {};
  if (!path || stat(path, &st) != 0) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(st.st_size) & 0xFFFFFFFFu);
}

bool pathExists(const char* path) {
  struct stat st {};
  // lstat looks at the link itself, so a link whose target is gone still counts as existing, while
  // directoryExists follows links.
  return path && lstat(path, &st) == 0;
}

bool directoryExists(const char* path) {
  struct stat st {};
  return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool extractDirectory(char* text) {
  if (!text || !*text) return false;
  // The result is ignored because "/" counts as unchanged yet is a valid answer. A bare name
  // leaves an empty text, and "." fits since the text had at least one character.
  PathRemoveFileSpec(text);
  if (!*text) std::strcpy(text, ".");
  return true;
}

void setModulePathForTesting(const char* path) {
  std::lock_guard<std::mutex> guard(g_moduleSeamMutex);
  g_moduleSeam = path ? path : "";
}

bool createFilePathFromModulePath(const char* name, char* dst, size_t size) {
  constexpr size_t kMinimumSize = 1024;
  if (!name || !*name || !dst || size < kMinimumSize) return false;
  std::string module = OwnModulePath();
  if (module.empty()) return false;
  // From "/p/A.plugin/A.so" this takes "/p/A.plugin" and the next step "/p", so the name
  // "B.plugin" leads to "/p/B.plugin".
  std::string folder = ParentOf(module);
  // A plug-in bundle X.plugin/X.so: its siblings live beside the bundle.
  if (EndsWith(folder, ".plugin")) folder = ParentOf(folder);
  std::string path = folder + "/" + name;
  // When neither the bundle folder nor the bare .so exists, the bundle path is kept, so a true
  // result does not say that the file is there.
  if (EndsWith(path, ".plugin") && !directoryExists(path.c_str())) {
    std::string bare = path.substr(0, path.size() - 7) + ".so";
    if (pathExists(bare.c_str())) path = bare;
  }
  return strcpy_s(dst, size, path.c_str()) == 0;
}

bool getLibPath(const char* name, char* dst, size_t size) { return createFilePathFromModulePath(name, dst, size); }

}  // namespace admbase
