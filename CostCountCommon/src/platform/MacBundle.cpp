// The bundle tree as seen from the running executable: plug-in loading, the plug-in path table,
// resources, per-application preferences and the string table.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <unordered_map>

#include "CCMLibLogger.h"
#include "MacUtility.h"
#include "PathWatch.h"

namespace {

std::atomic<int> g_appType{kAppTypeDefault};
std::mutex g_seamMutex;
std::string g_exeOverride;

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string UpLevels(std::string path, int levels) {
  for (int i = 0; i < levels && !path.empty(); ++i) path = Parent(path);
  return path;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string ExecutablePath() {
  {
    std::lock_guard<std::mutex> lock(g_seamMutex);
    if (!g_exeOverride.empty()) return g_exeOverride;
  }
  char buffer[kMaxPath];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  buffer[n] = '\0';
  return buffer;
}

// The running program's bundle. An executable in X.app/Contents/MacOS belongs to X.app; any other
// executable (the background programs in Contents/Helpers) is a flat bundle: its own folder.
struct MainBundle {
  std::string bundle;        // X.app, or the executable's folder
  std::string contents;      // X.app/Contents, or the executable's folder
  std::string supportFiles;  // the Contents folder (flat: the folder itself)
  std::string plugIns;       // built-in plug-in folder
  std::string resources;     // resource folder
  bool flat = false;
};

bool LocateMainBundle(MainBundle* b) {
  std::string exe = ExecutablePath();
  if (exe.empty()) return false;
  std::string dir = Parent(exe);
  if (EndsWith(dir, "/Contents/MacOS")) {
    b->contents = Parent(dir);
    b->bundle = Parent(b->contents);
    b->supportFiles = b->contents;
    b->plugIns = b->contents + "/PlugIns";
    b->resources = b->contents + "/Resources";
  } else {
    b->flat = true;
    b->bundle = b->contents = b->supportFiles = dir;
    b->plugIns = dir + "/PlugIns";
    b->resources = dir;
  }
  return true;
}

// The application's Contents folder: the agent climbs out of its nested bundle, the background
// programs out of Contents/Helpers. Empty when the agent is not nested in LoginItems.
std::string ApplicationContents(const MainBundle& b) {
  if (GetAppType() == kAppTypeLoginAgent) {
    if (b.supportFiles.find("LoginItems") == std::string::npos) return {};
    return UpLevels(b.supportFiles, 4);
  }
  if (b.flat && LastComponent(b.supportFiles) == "Helpers") return Parent(b.supportFiles);
  return b.contents;
}

std::string InfoPlistValue(const std::string& contents, const std::string& key) {
  std::ifstream in(contents + "/Info.plist");
  if (!in) return {};
  std::stringstream s;
  s << in.rdbuf();
  std::regex re("<key>" + key + "</key>\\s*<string>([^<]*)</string>");
  std::smatch m;
  std::string text = s.str();
  if (!std::regex_search(text, m, re)) return {};
  return m[1].str();
}

const std::map<std::string, std::string>& PluginKeyTable() {
  static const std::map<std::string, std::string> table = {
      {"sconp_path", "sconp_path"},
      {"rizaJoblog_path", "molvinJoblog.plugin"},
      {"rizaMedia_path", "molvinMedia.plugin"},
      {"xmlParser_path", "molvinxmlpxd.plugin"},
      {"admutil_path", "molvinadmutil.plugin"},
      {"applogger_path", "molvinLogger.plugin"},
      {"pipsdevice_path", "molvinDevice.plugin"},
      {"joblogdriver_path", "zarvetDbdrv.plugin"},
      {"PDiscovery_path", "molvinPDiscovery.plugin"},
      {"JobCostExporter_path", "zarvetExporter.plugin"},
      {"rizaPrint_path", "molvinPrint.plugin"},
      {"rizaCounter_path", "molvinCounter.plugin"},
      {"Language", "Language"},
      {"ipTracker_path", "molvinipt.plugin"},
  };
  return table;
}

}  // namespace

void SetAppType(int type) { g_appType = type; }

int GetAppType() { return g_appType; }

void SetMainExecutablePathForTesting(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_seamMutex);
  g_exeOverride = path;
}

HMODULE LoadLibrary(const char* path) {
  if (!path || !*path) return nullptr;
  std::string file = path;
  while (file.size() > 1 && file.back() == '/') file.pop_back();
  if (EndsWith(file, ".plugin") && PathIsDirectory(file.c_str())) {
    std::string name = LastComponent(file);
    file += "/" + name.substr(0, name.size() - 7) + ".so";
  }
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  return dlsym(module, name);
}

void FreeLibrary(HMODULE module) {
  if (module) dlclose(module);
}

std::string CreatePluginFolderURLRef() {
  MainBundle b;
  if (!LocateMainBundle(&b)) return {};
  if (GetAppType() == kAppTypeLoginAgent) {
    if (b.plugIns.find("LoginItems") == std::string::npos) return {};
    return UpLevels(b.plugIns, 5) + "/PlugIns";
  }
  if (LastComponent(b.supportFiles) == "Helpers") return Parent(b.supportFiles) + "/PlugIns";
  return b.plugIns;
}

std::string CreatePluginURLRef(const std::string& fileName) {
  if (fileName.empty()) return {};
  std::string folder = CreatePluginFolderURLRef();
  if (folder.empty()) return {};
  return folder + "/" + fileName;
}

bool GetPluginFilePath(const std::string& key, std::string* out) {
  if (!out) return false;
  if (key == "systemsetting_path") {
    *out = "CMSystemSetting.cfg";
    return true;
  }
  if (key == "bnt_path" || key == "detch_path") {
    MainBundle b;
    if (!LocateMainBundle(&b)) return false;
    std::string contents = ApplicationContents(b);
    if (contents.empty()) return GetAppType() == kAppTypeLoginAgent;  // agent outside LoginItems
    *out = contents + (key == "bnt_path" ? "/Helpers/zarvetBnt" : "/Helpers/zarvetDetch");
    return true;
  }
  if (key == "install_path") {
    MainBundle b;
    if (!LocateMainBundle(&b)) return false;
    *out = Parent(b.bundle);
    return true;
  }
  if (key == "Appver") {
    MainBundle b;
    if (!LocateMainBundle(&b)) return false;
    std::string version = InfoPlistValue(b.contents, "CFBundleVersion");
    if (version.empty()) return false;
    *out = version;
    return true;
  }
  auto it = PluginKeyTable().find(key);
  if (it == PluginKeyTable().end()) return false;
  std::string path = CreatePluginURLRef(it->second);
  if (path.empty()) {
    out->clear();
    return false;
  }
  *out = path;
  return true;
}

bool GetResourcesPath(std::string* out) {
  if (!out) return false;
  MainBundle b;
  if (!LocateMainBundle(&b)) return false;
  if (GetAppType() == kAppTypeLoginAgent) {
    if (b.resources.find("LoginItems") != std::string::npos) *out = UpLevels(b.resources, 5) + "/Resources";
    return true;
  }
  std::string contents = ApplicationContents(b);
  *out = b.flat && contents != b.contents ? contents + "/Resources" : b.resources;
  return true;
}

bool GetMainBundleInfo(MainBundleInfo* out) {
  if (!out) return false;
  MainBundle b;
  if (!LocateMainBundle(&b)) return false;
  out->bundlePath = b.bundle;
  out->executablePath = ExecutablePath();
  out->identifier = b.flat ? std::string() : InfoPlistValue(b.contents, "CFBundleIdentifier");
  out->resources = PathIsDirectory(b.resources.c_str()) ? b.resources : b.bundle;
  return true;
}

std::string GetModulePathOfAddress(const void* address) {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
  std::string path = info.dli_fname;
  if (path[0] != '/') return ExecutablePath();  // the main program is named as it was started
  return path;
}

std::string GetPluginResourcesPath() {
  std::string core = CreatePluginURLRef("zarvetCore.plugin");
  if (core.empty() || !PathIsDirectory(core.c_str())) return {};
  return core + "/Contents/Resources";
}

// ---- preferences --------------------------------------------------------------------------------

namespace {

constexpr const char* kPreferenceKey = "ErrorLogConfirmTime";
std::mutex g_prefMutex;

std::string PreferencesFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && *config == '/') {
    base = config;
  } else if (const char* home = std::getenv("HOME")) {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  std::string domain = LastComponent(ExecutablePath());
  if (domain.empty()) domain = "zarvet";
  return base + "/" + domain + "/preferences.conf";
}

std::map<std::string, std::string> ReadPreferences(const std::string& file) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

bool WritePreferences(const std::string& file, const std::map<std::string, std::string>& values) {
  std::string folder = Parent(file);
  if (!CreateFolder(folder.c_str())) return false;
  std::string temp = file + ".tmp-" + NewUuidText();
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string text;
  for (const auto& [k, v] : values) text += k + "=" + v + "\n";
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), file.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

}  // namespace

bool IsValidPreferenceKey(const char* key, bool* valid) {
  bool ok = key && std::strcmp(key, kPreferenceKey) == 0;
  if (valid) *valid = ok;
  return ok;
}

void SetPreferenceValue(const char* key, const char* value) {
  if (!IsValidPreferenceKey(key, nullptr)) return;
  std::string file = PreferencesFile();
  if (file.empty()) return;
  long long number = value ? std::atoll(value) : 0;
  std::lock_guard<std::mutex> lock(g_prefMutex);
  auto values = ReadPreferences(file);
  values[key] = std::to_string(number);
  if (!WritePreferences(file, values)) CMLOG('e', errno, "failed to store the preference %s.", key);
}

void GetPreferenceValue(const char* key, std::string* out) {
  if (!out) return;
  out->clear();
  if (!IsValidPreferenceKey(key, nullptr)) return;
  std::string file = PreferencesFile();
  if (file.empty()) return;
  std::lock_guard<std::mutex> lock(g_prefMutex);
  auto values = ReadPreferences(file);
  auto it = values.find(key);
  if (it != values.end()) *out = std::to_string(std::atoll(it->second.c_str()));
}

// ---- string table -------------------------------------------------------------------------------

namespace {

// A table's texts by key; only looked up.
using StringTable = std::unordered_map<std::string, std::string>;

// Reads "key" = "value"; lines of a Localizable.strings table.
StringTable ReadStringTable(const std::string& file) {
  StringTable table;
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  size_t i = 0;
  auto readQuoted = [&](std::string* out) {
    while (i < text.size() && text[i] != '"') {
      if (text.compare(i, 2, "/*") == 0) {
        size_t end = text.find("*/", i + 2);
        i = end == std::string::npos ? text.size() : end + 2;
      } else if (text.compare(i, 2, "//") == 0) {
        size_t end = text.find('\n', i);
        i = end == std::string::npos ? text.size() : end;
      } else {
        ++i;
      }
    }
    if (i >= text.size()) return false;
    ++i;
    out->clear();
    while (i < text.size() && text[i] != '"') {
      char c = text[i++];
      if (c == '\\' && i < text.size()) {
        char e = text[i++];
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
      out->push_back(c);
    }
    if (i >= text.size()) return false;
    ++i;
    return true;
  };
  std::string key, value;
  while (readQuoted(&key)) {
    size_t eq = text.find('=', i);
    if (eq == std::string::npos) break;
    i = eq + 1;
    if (!readQuoted(&value)) break;
    table[key] = value;
  }
  return table;
}

// What tells a table file's versions apart: a file rewritten in place or replaced by a rename
// changes at least one of them.
struct TableFileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  timespec modified{};
  timespec changed{};
  bool operator==(const TableFileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

bool StampOf(const std::string& file, TableFileStamp* stamp) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  *stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  return true;
}

// The parsed table of a file (one file per language), parsed again only when the file changed
// since: every window text is looked up here, many times per table row. `now` is the stamp the
// look-up found the file with, so that a look-up stats it once.
std::shared_ptr<const StringTable> CachedStringTable(const std::string& file,
                                                                           const TableFileStamp& now) {
  struct Entry {
    TableFileStamp stamp;
    std::shared_ptr<const StringTable> table;
  };
  static std::mutex lock;
  static std::map<std::string, Entry> cache;
  {
    std::lock_guard<std::mutex> hold(lock);
    auto it = cache.find(file);
    if (it != cache.end() && it->second.stamp == now) return it->second.table;
  }
  auto table = std::make_shared<const StringTable>(ReadStringTable(file));
  // A file that changes while it is read gets another stamp: the next look-up reads it again.
  TableFileStamp after;
  if (StampOf(file, &after) && after == now) {
    std::lock_guard<std::mutex> hold(lock);
    cache[file] = {now, table};
  }
  return table;
}

// The bundle's localizations in the order its Info.plist lists them (CFBundleLocalizations),
// then any other resource folders sorted by name (the folder's own order is arbitrary; callers
// list and index the localizations alike).
std::vector<std::string> Localizations(const std::string& resources) {
  std::vector<std::string> names;
  MacGetFileList(resources + "/*\\.lproj$", &names);
  std::sort(names.begin(), names.end());
  std::ifstream in(Parent(resources) + "/Info.plist");
  std::string plist((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch list;
  if (!std::regex_search(plist, list, std::regex("<key>CFBundleLocalizations</key>\\s*<array>([^]*?)</array>")))
    return names;
  std::vector<std::string> ordered;
  const std::string items = list[1].str();
  std::regex item("<string>([^<]*)</string>");
  for (auto it = std::sregex_iterator(items.begin(), items.end(), item); it != std::sregex_iterator(); ++it) {
    auto found = std::find(names.begin(), names.end(), (*it)[1].str() + ".lproj");
    if (found == names.end()) continue;
    ordered.push_back(*found);
    names.erase(found);
  }
  ordered.insert(ordered.end(), names.begin(), names.end());
  return ordered;
}

}  // namespace

namespace {

// The table files the runtime may read, in the order it tries them: that of the language of LANG,
// then "en", then "Base".
std::vector<std::pair<std::string, std::string>> TableCandidates(const std::string& resources, const char* lang) {
  std::vector<std::string> order;
  if (lang && *lang) {
    std::string l = lang;
    order.push_back(l.substr(0, l.find_first_of("_.@")));
  }
  order.push_back("en");
  order.push_back("Base");
  std::vector<std::pair<std::string, std::string>> candidates;
  for (const auto& id : order) candidates.emplace_back(resources + "/" + id + ".lproj/Localizable.strings", id);
  return candidates;
}

// The string table the runtime reads: the first of the candidates that exists. False when none
// of them exists. `stamp`, when given, receives the file's stamp.
bool FirstTableFile(const std::vector<std::pair<std::string, std::string>>& candidates, std::string* file,
                    std::string* localization, TableFileStamp* stamp) {
  for (const auto& [candidate, id] : candidates) {
    TableFileStamp found;
    if (!StampOf(candidate, &found)) continue;
    if (stamp) *stamp = found;
    if (file) *file = candidate;
    if (localization) *localization = id;
    return true;
  }
  return false;
}

bool StringTableFile(std::string* file, std::string* localization, TableFileStamp* stamp = nullptr) {
  std::string resources;
  if (!GetResourcesPath(&resources) || resources.empty()) return false;
  return FirstTableFile(TableCandidates(resources, std::getenv("LANG")), file, localization, stamp);
}

// The table look-ups read (null: there is none), found again only when the resource folder or the
// language is another, or a watch tells that a candidate file or a folder on the way to one may
// have changed; so a look-up costs no file-system access, even for a language without a table.
// Where no watch can be set, every look-up finds the table afresh.
std::shared_ptr<const StringTable> CurrentStringTable() {
  const std::string exe = ExecutablePath();
  const int appType = GetAppType();
  const char* lang = std::getenv("LANG");
  const std::string language = lang ? lang : "";
  struct Current {
    // The resource folder follows from the executable's path and the application type alone.
    std::string exe, folder;
    int appType = -1;
    std::string resources, language;  // what the watch and the table are of
    std::shared_ptr<const StringTable> table;
    CPathWatch watch;
    bool refused = false;  // no watch could be set for this folder and language
  };
  static std::mutex lock;
  static Current current;
  std::lock_guard<std::mutex> hold(lock);
  if (exe != current.exe || appType != current.appType) {
    current.folder.clear();
    if (!GetResourcesPath(&current.folder)) current.folder.clear();
    current.exe = exe;
    current.appType = appType;
  }
  const std::string& resources = current.folder;
  if (resources.empty()) return nullptr;
  const bool same = current.resources == resources && current.language == language;
  if (same && !current.refused && !current.watch.Changed()) return current.table;
  const auto candidates = TableCandidates(resources, lang);
  if (!same || !current.refused) {
    // Armed before the files are looked at, so that a change from here on is heard of.
    std::vector<std::string> paths;
    for (const auto& candidate : candidates) paths.push_back(candidate.first);
    current.refused = !current.watch.Arm(paths);
    current.resources = resources;
    current.language = language;
  }
  std::string file;
  TableFileStamp stamp;
  current.table = FirstTableFile(candidates, &file, nullptr, &stamp) ? CachedStringTable(file, stamp) : nullptr;
  return current.table;
}

}  // namespace

unsigned LoadResourceString(const char* key, std::string* out) {
  if (!out) return 0;
  out->clear();
  if (!key) return 0;
  const auto table = CurrentStringTable();
  if (!table) return 0;
  auto it = table->find(key);
  if (it == table->end()) return 0;
  *out = it->second;
  return ~0u;
}

std::string StringTableLocalization() {
  std::string id;
  return StringTableFile(nullptr, &id) ? id : std::string();
}

int localizationsCount() {
  std::string resources;
  if (!GetResourcesPath(&resources) || resources.empty()) return 0;
  return static_cast<int>(Localizations(resources).size());
}

std::vector<std::string> BundleLocalizations() {
  std::string resources;
  std::vector<std::string> ids;
  if (!GetResourcesPath(&resources) || resources.empty()) return ids;
  for (const auto& folder : Localizations(resources)) ids.push_back(folder.substr(0, folder.size() - 6));
  return ids;
}
