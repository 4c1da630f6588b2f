/*
 * Formats a log record and passes it to the alWrite function of a plug-in found beside this
 * module. logging makes the text, output_logging has the settings built anew for each record, and
 * logging_by_AppLogger binds the plug-in on first use and writes. The settings start from
 * defaults, are changed by a property list in the main bundle's resources and last by an
 * environment variable; when buildLogSettings returns false the record is dropped silently. Only
 * the binding is shared between threads, and it is kept in atomics.
 */
#include "comlog.h"

#include <strings.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CPlistDictionary.h"
#include "MacUtility.h"
#include "admbase.h"

namespace {

constexpr uint64_t kDefaultMaxSize = 26214400;  // 25 MiB
constexpr uint32_t kDefaultRotation = 2;
constexpr size_t kPathSize = 260;

// The logger binding of this copy of the library; set once, never released.
std::atomic<ALWRITE_FN> g_alWrite{nullptr};
// Tells a finished binding that found no function from one not yet tried, as both leave g_alWrite
// null.
std::atomic<bool> g_bindingDone{false};
std::atomic<bool> g_binding{false};

bool CopyInto(char* field, size_t size, const std::string& value) {
  if (value.size() + 1 > size) return false;
  std::memcpy(field, value.c_str(), value.size() + 1);
  return true;
}

// Binds alWrite the first time; a thread that finds the binding in progress skips its record.
ALWRITE_FN BoundAlWrite(const char* loggerPath) {
  // Once done, the outcome is final: after a failed load this returns null for the rest of the
  // process.
  if (g_bindingDone.load()) return g_alWrite.load();
  bool expected = false;
  // This fails also for the thread that is binding, so a record it makes meanwhile returns here
  // and does not enter the lock again.
  if (!g_binding.compare_exchange_strong(expected, true)) return nullptr;
  void* held = nullptr;
  // The lock keeps processes of one application from loading at the same time. If it is not had
  // within 3 seconds, g_bindingDone stays false and a later record tries again.
  if (admbase::lock("comlog", &held, 3000) == 0) {
    if (HMODULE module = LoadLibrary(loggerPath))
      g_alWrite = reinterpret_cast<ALWRITE_FN>(GetProcAddress(module, "alWrite"));
    g_bindingDone = true;
    admbase::unlock(held);
  }
  g_binding = false;
  return g_alWrite.load();
}

}  // namespace

void logging(const char* file, int line, char level, unsigned code, const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf only measures the text but uses up its argument list, so the second pass
  // needs its own.
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length >= 0) {
    std::vector<char> message(static_cast<size_t>(length) + 1);
    if (std::vsnprintf(message.data(), message.size(), format, args) >= 0)
      output_logging(file, line, level, code, message.data());
  }
  va_end(args);
}

bool buildLogSettings(tagAPPLOGGER_INFO_t* settings) {
  if (!settings) return false;
  std::memset(settings, 0, sizeof *settings);
  settings->maxsize = kDefaultMaxSize;
  settings->rotation = kDefaultRotation;
  std::strcpy(settings->level, "e");
  settings->levelCallback = get_runtime_loglevel;
  if (!get_fullpath(settings->path, sizeof settings->path, kComlibLogFileName)) settings->path[0] = '\0';

  char settingsPath[kMaxPath];
  // This looks in the main bundle's resources, unlike the admbase function of the same name, which
  // looks beside the module.
  if (!comlog::createFilePathFromModulePath(kComlibSettingsFileName, settingsPath, sizeof settingsPath))
    return false;
  if (!readLogInfoWithFile(settingsPath, settings)) return false;

  std::vector<std::string> items;
  // With "d,x.log,Foo" the first item is left to get_runtime_loglevel, the second sends the log to
  // x.log in the default folder, and the third admits just the process Foo, whatever the case of
  // its letters.
  getEnvironmentValueList(kComlibLoggingVariable, ',', &items);
  if (items.size() >= 2 && !get_fullpath(settings->path, kPathSize, items[1].c_str())) return false;
  if (items.size() >= 3 && items[2] != "*" && !items[2].empty()) {
    char process[kMaxPath];
    if (!getModuleFileName(nullptr, process, sizeof process, true)) return false;
    bool allowed = false;
    for (size_t i = 2; i < items.size() && !allowed; ++i) allowed = strcasecmp(items[i].c_str(), process) == 0;
    if (!allowed) return false;
  }
  return true;
}

void output_logging(const char* file, int line, char level, unsigned code, const char* message) {
  tagAPPLOGGER_INFO_t settings;
  if (!buildLogSettings(&settings)) return;
  logging_by_AppLogger(file, line, &settings, level, code, message);
}

void logging_by_AppLogger(const char* file, int line, const tagAPPLOGGER_INFO_t* settings, char level,
                          unsigned code, const char* message) {
  char loggerPath[kMaxPath];
  if (!admbase::getLibPath(kComlibLoggerPluginName, loggerPath, sizeof loggerPath)) return;
  // Checked before binding, so a plug-in that is absent now does not count as a failed load and
  // can still be bound later.
  if (!admbase::pathExists(loggerPath)) return;
  ALWRITE_FN write = BoundAlWrite(loggerPath);
  if (write) write(file, line, settings, "comlib", "", code, level, message);
}

bool readLogInfoWithFile(const char* settingsPath, tagAPPLOGGER_INFO_t* settings) {
  if (!settingsPath || !settings) return false;
  // No file means that the defaults stand, while a file that cannot be parsed or has no logging
  // dictionary gives false.
  if (!admbase::pathExists(settingsPath)) return true;
  auto top = CPlistDictionary::ReadFile(settingsPath);
  const CPlistDictionary::Value* logging = getObjectValueFromDictionary(top.get(), "logging");
  if (!logging || logging->kind != CPlistDictionary::Value::kDictionary) return false;
  const CPlistDictionary* block = logging->dictionary.get();
  auto text = [block](const char* key) -> const std::string* {
    const CPlistDictionary::Value* v = getObjectValueFromDictionary(block, key);
    // The kind is not checked, so an integer element serves as well as a string for the numbers
    // below.
    return v ? &v->text : nullptr;
  };
  if (const std::string* v = text("level"); v && !CopyInto(settings->level, sizeof settings->level, *v))
    return false;
  if (const std::string* v = text("AppId"); v && !CopyInto(settings->AppId, sizeof settings->AppId, *v))
    return false;
  const std::string* path = text("path");
  if (!path) return true;
  std::string expanded;
  PathToPathByExpandingTildePath(path->c_str(), &expanded);
  // maxsize, rotation and the separators are read only when the file names a path other than the
  // one already set.
  if (expanded == settings->path) return true;
  if (expanded.empty() || expanded[0] != '/' || !CopyInto(settings->path, sizeof settings->path, expanded))
    return false;
  if (const std::string* v = text("maxsize")) {
    uint64_t size = 0;
    if (!admbase::string10_to_uint64(v->c_str(), &size)) return false;
    settings->maxsize = size;
  }
  if (const std::string* v = text("rotation")) {
    int32_t rotation = 0;
    if (!admbase::string10_to_int32(v->c_str(), &rotation)) return false;
    settings->rotation = static_cast<uint32_t>(rotation);
  }
  if (const std::string* v = text("FieldSep"); v && !CopyInto(settings->FieldSep, sizeof settings->FieldSep, *v))
    return false;
  if (const std::string* v = text("RecordSep");
      v && !CopyInto(settings->RecordSep, sizeof settings->RecordSep, *v))
    return false;
  return true;
}

int get_runtime_loglevel(char* dst, unsigned int size) {
  if (!dst || size == 0) return 0;
  dst[0] = '\0';
  std::vector<std::string> items;
  if (!getEnvironmentValueList(kComlibLoggingVariable, ',', &items) || items.empty()) return 0;
  return CopyInto(dst, size, items[0]) ? 1 : 0;
}

bool getEnvironmentValueList(const char* name, char separator, std::vector<std::string>* items) {
  if (!items) return false;
  items->clear();
  const char* value = name ? std::getenv(name) : nullptr;
  if (!value) return false;
  admbase::split(value, separator, items);
  return true;
}

bool getModuleFileName(void*, char* dst, size_t size, bool withoutExtension) {
  MainBundleInfo bundle;
  if (!dst || !GetMainBundleInfo(&bundle)) return false;
  // An application bundle X.app is named X; a bare program by its executable.
  std::string name = bundle.bundlePath.substr(bundle.bundlePath.find_last_of('/') + 1);
  // "/x/Foo.app" gives "Foo.app", then "Foo" without extension; the dot test below keeps a name
  // such as ".tool" whole.
  if (name.size() < 5 || name.compare(name.size() - 4, 4, ".app") != 0)
    name = bundle.executablePath.substr(bundle.executablePath.find_last_of('/') + 1);
  if (withoutExtension) {
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
  }
  return !name.empty() && CopyInto(dst, size, name);
}

bool createDirectory(const char* path) {
  if (!path || !*path) return false;
  if (admbase::directoryExists(path)) return true;
  if (admbase::pathExists(path)) return false;
  return CreateFolder(path) && admbase::directoryExists(path);
}

bool getDefaultOutputPath(char* dst, size_t size) {
  std::string data;
  if (!dst || !GetApplicationDataLocalPath(&data)) return false;
  return CopyInto(dst, size, data + "/Quorix");
}

bool get_fullpath(char* dst, size_t size, const char* name) {
  if (!dst || !name) return false;
  // A name with a slash is taken as it stands; a bare one goes to the default folder, which is
  // created if needed.
  if (std::strchr(name, '/')) return CopyInto(dst, size, name);
  char folder[kMaxPath];
  if (!getDefaultOutputPath(folder, sizeof folder) || !createDirectory(folder)) return false;
  return CopyInto(dst, size, std::string(folder) + "/" + name);
}

namespace comlog {

bool createFilePathFromModulePath(const char* name, char* dst, size_t size) {
  MainBundleInfo bundle;
  if (!name || !dst || !GetMainBundleInfo(&bundle) || bundle.resources.empty()) return false;
  return CopyInto(dst, size, bundle.resources + "/" + name);
}

}  // namespace comlog
