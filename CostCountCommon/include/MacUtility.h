// Platform layer: the Win32-style vocabulary the suite is written against (bounded strings, files,
// folders, preferences, plug-in loading, process launch), implemented on Linux.
#pragma once

#include <sys/types.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using errno_t = int;
using HMODULE = void*;

// ---- bounded strings and memory -----------------------------------------------------------------

// 0; 22 for a null destination or source (destination emptied when size > 0); 34 when size is 0
// (destination untouched) or the source with its terminator does not fit (destination emptied).
errno_t strcpy_s(char* destination, size_t size, const char* source);
// 0; 22 for a null destination; a null source (22) or a count over the size (34) zeroes the
// whole destination.
errno_t memcpy_s(void* destination, size_t destinationSize, const void* source, size_t count);
int vsprintf_s(char* buffer, size_t size, const char* format, va_list args);
int sprintf_s(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
template <size_t N, typename... Args>
int sprintf_s(char (&buffer)[N], const char* format, Args... args) {
  return sprintf_s(buffer, N, format, args...);
}
// Whole decimal value (at most 12 bytes with the terminator); 22 for a null buffer or radix != 10.
errno_t u_itoa(int value, char* buffer, int radix);
// Heap copy of `text`; free it with SysFreeString.
char* SysAllocString(const char* text);
int SysFreeString(char* copy);

// ---- time ---------------------------------------------------------------------------------------

errno_t localtime_s(struct tm* out, const time_t* time);
errno_t gmtimeMac(struct tm* out, const time_t* time);
// Offset of the system time zone from UTC now, in seconds (east positive).
long GetSecondsFromGMT();
void Sleep(unsigned milliseconds);

// ---- files and folders --------------------------------------------------------------------------

// The mode is read up to its first ',' with blanks dropped ("rb, ccs=UNICODE" opens "rb").
errno_t u_fopen(FILE** file, const char* path, const char* mode);
// Creates the folder and its missing parents, each 0700: the suite's folders hold job logs, logs
// and printer settings, which no other user of the machine reads.
constexpr mode_t kOwnFolderMode = 0700;
bool CreateFolder(const char* path);
int SHCreateDirectory(void* window, const char* path);
bool IsFileExist(const char* path, bool* isFolder);
bool PathFileExists(const char* path);
// True for a regular file (links followed) that the current user owns and nobody else may write.
bool IsOwnedAndNotWritableByOthers(const std::string& path);
bool PathIsDirectory(const char* path);
uint64_t GetFileSize(const char* path);
// What tells one version of a file from another: a file replaced by renaming a new one over it
// has a new inode.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
bool GetFileIdentity(const char* path, FileIdentity* out);
// Bytes available to this user on the volume holding `path`; false when the system cannot tell.
bool GetVolumeAvailableCapacity(const char* path, uint64_t* bytes);
bool CopyFile(const char* source, const char* target, bool failIfExists);
// Appends the entry names of the pattern's folder in which its last component, with "*" read as
// ".*", is found as a regular expression. An invalid expression appends nothing.
void MacGetFileList(const std::string& pattern, std::vector<std::string>* names);

// ---- folders of the platform --------------------------------------------------------------------

constexpr const char* kGroupContainerId = "T5M3XW8QKR.KW.zarvet";
constexpr size_t kMaxPath = 1024;

bool GetApplicationDataPath(std::string* out);
bool GetApplicationDataLocalPath(std::string* out);
bool GetApplicationDataGroupContainerPath(std::string* out);
bool GetApplicationDataGroupContainerAppSupportPath(std::string* out);
// $XDG_CACHE_HOME (default ~/.cache); not created.
bool GetCachesPath(std::string* out);
// Per-user temporary folder: $TMPDIR when only this user can change it; else, in $TMPDIR or
// /tmp, zarvet-<uid> (0700, ours, not a link). When that name is taken by another user, a link,
// a FIFO or anything but our own folder, it is logged by path and owner and the cache folder's
// zarvet-tmp-<uid> serves instead (and becomes the process's TMPDIR): the same folder for every
// process of the user, never one of its own. False when that one cannot be had either.
bool GetTempPath(std::string* out);
// `name`-<uid> in the user's cache folder, made 0700 when missing: a fixed per-user folder that
// no other user can make first or replace. Empty unless it is then a real folder of ours.
std::string PerUserCacheFolder(const std::string& name);
// Creates `path` 0700 when missing; false unless it is then a real folder (not a link) of ours.
bool CreatePrivateFolder(const std::string& path);
// An existing folder of ours that others may enter is made 0700; nothing is created, a link or
// someone else's folder is left alone.
void RestrictOwnFolder(const std::string& path);
// Joins with exactly one '/'; false when the result with its terminator exceeds kMaxPath bytes.
bool PathAppend(char* buffer, const char* component);
void PathToPathByExpandingTildePath(const char* path, std::string* out);

// ---- preferences and resources ------------------------------------------------------------------

bool IsValidPreferenceKey(const char* key, bool* valid);
void SetPreferenceValue(const char* key, const char* value);
void GetPreferenceValue(const char* key, std::string* out);
// All bits set with the text of `key` from the main bundle's string table; 0 and empty otherwise.
unsigned LoadResourceString(const char* key, std::string* out);
// The localization id ("en", "de", "Base", ...) of the string table LoadResourceString reads;
// empty when the main bundle has none.
std::string StringTableLocalization();
int localizationsCount();
// The localization ids of the main bundle (its "<id>.lproj" resource folders), sorted by name.
std::vector<std::string> BundleLocalizations();

// ---- text encodings -----------------------------------------------------------------------------

size_t CountLengthOfUtf16CString(const char16_t* text);
errno_t ConvertUtf16CStringToString(const char16_t* text, std::string* out);
errno_t ConvertUtf16CStringToUtf8CString(const char16_t* text, char* buffer, size_t size);
errno_t ConvertUtf8CStringToUtf16CString(const char* text, char16_t* buffer, size_t count);
bool IsValidUtf8(const std::string& text);

// ---- machine identity ---------------------------------------------------------------------------

// The machine's serial number: the text of /etc/machine-id without its newline. False when it
// cannot be read or is empty.
bool GetPlatformSerialNumber(std::string* out);
// The seed of the stored-password key for a machine without a readable serial number: the
// setting "password-fallback-seed" (first line of that file in the shared container), else the
// built-in default.
std::string GetPasswordFallbackSeed();
// Test seam: the file read as the machine id (empty restores /etc/machine-id).
void SetMachineIdPathForTesting(const std::string& path);

// ---- other --------------------------------------------------------------------------------------

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
bool IsEqualGUID(const GUID& a, const GUID& b);
// A new random UUID in its 36-character text form.
std::string NewUuidText();
// path = base + "_" + pid [+ "_" + number] + "_" + a fresh UUID, never naming an existing entry.
void MakeUniqueFileName(std::string* path, const std::string& base, int number);
unsigned long GetCurrentProcessId();
unsigned long GetCurrentThreadId();
// The library keeps no last-error value.
inline unsigned long GetLastError() { return 1; }
inline void DoNothing() {}

// ---- plug-ins, suite paths and process launch ---------------------------------------------------

enum ApplicationType : int { kAppTypeDefault = 2, kAppTypeLoginAgent = 3 };
void SetAppType(int type);
int GetAppType();

// A path naming "X.plugin" loads X.plugin/X.so; any other path is loaded as it is.
// Release the handle with FreeLibrary.
HMODULE LoadLibrary(const char* path);
void* GetProcAddress(HMODULE module, const char* name);
void FreeLibrary(HMODULE module);

bool GetPluginFilePath(const std::string& key, std::string* out);
// The plug-in folder, or empty when there is none.
std::string CreatePluginFolderURLRef();
std::string CreatePluginURLRef(const std::string& fileName);
bool GetResourcesPath(std::string* out);
std::string GetPluginResourcesPath();

// The running program's main bundle: X.app for an executable in X.app/Contents/MacOS, else the
// executable's own folder. `identifier` is CFBundleIdentifier of its Info.plist (empty when none);
// `resources` is its resource folder, or the bundle folder when that does not exist.
struct MainBundleInfo {
  std::string bundlePath;
  std::string executablePath;
  std::string identifier;
  std::string resources;
};
bool GetMainBundleInfo(MainBundleInfo* out);
// Path of the loaded module (executable or plug-in) whose code holds `address`; empty when unknown.
// Code linked statically into a plug-in finds that plug-in this way.
std::string GetModulePathOfAddress(const void* address);

// Test seam: the executable path the bundle rules climb from (empty restores /proc/self/exe).
void SetMainExecutablePathForTesting(const std::string& path);

struct PROCESS_INFORMATION {
  void* hProcess;
  void* hThread;
  uint32_t dwProcessId;
  uint32_t dwThreadId;
};

// Starts the program with exactly one argument and returns its pid (-1 when it cannot start).
// The caller reaps it (waitpid).
int CreateProcessAsUser(const std::string& modulePath, const std::string& parameter);
// Starts, waits and returns the exit status 0-255, 128 + n for a child ended by signal n, or -1
// when it cannot be started. A standard-input text is written with one LF, then end of input.
int ExecuteProcess(const std::string& modulePath, const std::string& parameter,
                   const std::optional<std::string>& standardInput = std::nullopt);
// Waits for a child of this process to end: its exit status as ExecuteProcess gives it.
int WaitForChildProcess(pid_t pid);
// The current user's background task: a live process of this user whose executable is the one
// the plug-in path table names for "bnt_path" (a process that merely bears the name is not).
bool CheckStartedBNT(PROCESS_INFORMATION* info);
bool CheckConnectBNT(const std::string& pipePath);
bool ProcessExists(pid_t pid);
// Opens `url` with the desktop's default handler: "xdg-open" found through PATH (tests put their
// own first), started with the URL as its one argument. True when it reported success, or is
// still running after `waitMs` (a handler that stays in the foreground; it is reaped later).
bool OpenURLWithDefaultHandler(const std::string& url, unsigned waitMs = 3000);
// Process ids of the current user's live processes whose short name equals `name` (any case).
std::vector<pid_t> FindUserProcesses(const std::string& name);
// True when `pid` is a live process of the current user running the program file `programPath`.
bool IsUserProcessOfProgram(pid_t pid, const std::string& programPath);
