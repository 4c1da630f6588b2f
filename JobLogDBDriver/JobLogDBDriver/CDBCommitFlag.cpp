#include "CDBCommitFlag.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "CDBFile.h"
#include "CDBSyncGroup.h"
#include "CDistributedLock.h"
#include "FileLayer.h"

namespace {

constexpr const char* kStoreNames[] = {"joblogDbSet", "sectionList", "section2List", "ownerList",
                                       "fieldSetList", "jobLogDbVer", CDBCommitFlag::kFileName};
constexpr const char* kTempInfix = ".tmp-";
constexpr const char* kDamagedInfix = ".damaged-";

bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name.find('\t') == std::string::npos;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The text of NewUuidText: 8-4-4-4-12 lower-case hex digits.
bool IsUuidText(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !(std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] >= 'a' && s[i] <= 'f')))
      return false;
  }
  return true;
}

// The last line of a flag: a check of the bytes before it. A line that starts with a tab names no
// file, so a reader that does not know it passes over it.
constexpr const char* kSumPrefix = "\tsum ";

std::string SumLine(const std::string& text) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(CDistributedLock::StableHash(text)));
  return std::string(kSumPrefix) + hex + "\n";
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

template <typename Match>
bool NamesIn(const std::string& folder, std::vector<std::string>* out, Match match) {
  out->clear();
  std::vector<std::string> names;
  if (!zfile::ListFolder(folder, &names)) return false;
  for (const auto& name : names)
    if (match(name) && IsRegularFile(CDBFile::Join(folder, name))) out->push_back(name);
  return true;
}

}  // namespace

std::string CDBCommitFlag::Path(const std::string& folder) { return CDBFile::Join(folder, kFileName); }

bool CDBCommitFlag::Exists(const std::string& folder) { return CDBFile::Exists(Path(folder)); }

bool CDBCommitFlag::Create(const std::string& folder, const std::vector<std::string>& createdNames,
                           const std::vector<Appended>& appended, const std::vector<Undo>& undo,
                           CDBSyncGroup* syncs, int folderFd, int* opened) {
  std::string text;
  for (const auto& name : createdNames) text += name + "\n";
  for (const auto& [name, length] : appended) text += name + "\t" + std::to_string(length) + "\n";
  for (const auto& [name, bytes] : undo) text += name + "\t=" + std::to_string(bytes.size()) + "\n" + bytes + "\n";
  text += SumLine(text);
  // Written under its own name, and its bytes and its name synced at once: the commit writes
  // nothing else before both are durable, so a flag that a crash cut short (or left without its
  // bytes) stands for files that are still as they were.
  const std::string path = Path(folder);
  const int fd = zfile::Files().Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, CDBFile::kFileMode);
  if (fd < 0) return false;
  bool ok = zfile::WriteAll(fd, text.data(), text.size());
  if (ok) {
    CDBSyncGroup own;
    CDBSyncGroup& group = syncs ? *syncs : own;
    group.AddFile(fd);
    if (opened && folderFd >= 0)
      group.AddFolder(folderFd);
    else
      group.AddFolder(folder);
    ok = group.Run();
  }
  int saved = errno;
  if (ok && opened) {
    *opened = fd;
    return true;
  }
  if (zfile::Files().Close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  // Nothing was written under it: without it the next commit may go on.
  if (!ok) CDBFile::Remove(path);
  errno = saved;
  return ok;
}

bool CDBCommitFlag::Remove(const std::string& folder, int folderFd) {
  if (!CDBFile::Remove(Path(folder))) return false;
  if (folderFd >= 0)
    zfile::Files().Sync(folderFd);
  else
    zfile::SyncFolder(folder);
  return true;
}

bool CDBCommitFlag::Read(const std::string& folder, Entries* entries) {
  *entries = {};
  std::string text;
  if (!zfile::ReadWholeFile(Path(folder), &text)) return errno == ENOENT;
  const auto digits = [](const std::string& s) {
    return !s.empty() && s.size() <= 19 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // a last line cut short
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.compare(0, std::strlen(kSumPrefix), kSumPrefix) == 0) {
      // The flag's end. Entries before a sum that does not match them are those of a flag whose
      // bytes did not all reach the disk, which a crash leaves only before any file was written.
      if (SumLine(text.substr(0, end - line.size())) != line + "\n") *entries = {};
      return true;
    }
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      if (PlainName(line)) entries->created.push_back(line);
      continue;
    }
    const std::string name = line.substr(0, tab);
    std::string value = line.substr(tab + 1);
    const bool undo = !value.empty() && value[0] == '=';
    if (undo) value.erase(0, 1);
    if (!digits(value)) continue;
    const uint64_t number = std::strtoull(value.c_str(), nullptr, 10);
    if (undo) {
      // The bytes follow the line; an entry cut short ends the flag.
      if (number > text.size() - at) break;
      if (PlainName(name)) entries->undo.emplace_back(name, text.substr(at, number));
      at += number + 1;
    } else if (PlainName(name)) {
      entries->appended.emplace_back(name, number);
    }
  }
  return true;
}

bool CDBCommitFlag::IsStoreName(const std::string& name) {
  for (const char* fixed : kStoreNames)
    if (name == fixed) return true;
  return PlainName(name) && name.size() > 4 && EndsWith(name, ".jld");
}

bool CDBCommitFlag::IsTemporaryName(const std::string& name) {
  const size_t infix = name.rfind(kTempInfix);
  if (infix == std::string::npos || !IsUuidText(name.substr(infix + 5))) return false;
  const std::string base = name.substr(0, infix);
  if (IsStoreName(base)) return true;
  if (EndsWith(base, "_bk") && IsStoreName(base.substr(0, base.size() - 3))) return true;
  const size_t damaged = base.rfind(kDamagedInfix);
  return damaged != std::string::npos && IsStoreName(base.substr(0, damaged));
}

bool CDBCommitFlag::Backups(const std::string& folder, std::vector<std::string>* names) {
  return NamesIn(folder, names, [](const std::string& name) { return name.size() > 3 && EndsWith(name, "_bk"); });
}

bool CDBCommitFlag::Temporaries(const std::string& folder, std::vector<std::string>* names) {
  return NamesIn(folder, names, IsTemporaryName);
}
