#include "CDBCommitFlag.h"

#include <filesystem>
#include <sstream>

#include "CDBFile.h"
#include "FileLayer.h"

namespace {

bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

template <typename Match>
std::vector<std::string> NamesIn(const std::string& folder, Match match) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && match(name)) names.push_back(name);
  }
  return names;
}

}  // namespace

std::string CDBCommitFlag::Path(const std::string& folder) { return CDBFile::Join(folder, kFileName); }

bool CDBCommitFlag::Exists(const std::string& folder) { return CDBFile::Exists(Path(folder)); }

bool CDBCommitFlag::Create(const std::string& folder, const std::vector<std::string>& createdNames) {
  std::string text;
  for (const auto& name : createdNames) text += name + "\n";
  return zfile::WriteFileAtomically(Path(folder), text, CDBFile::kFileMode);
}

bool CDBCommitFlag::Remove(const std::string& folder) {
  if (!CDBFile::Remove(Path(folder))) return false;
  zfile::SyncFolder(folder);
  return true;
}

std::vector<std::string> CDBCommitFlag::CreatedNames(const std::string& folder) {
  std::string text;
  std::vector<std::string> names;
  if (!zfile::ReadWholeFile(Path(folder), &text)) return names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (PlainName(line)) names.push_back(line);
  return names;
}

std::vector<std::string> CDBCommitFlag::Backups(const std::string& folder) {
  return NamesIn(folder, [](const std::string& name) {
    return name.size() > 3 && name.compare(name.size() - 3, 3, "_bk") == 0;
  });
}

std::vector<std::string> CDBCommitFlag::Temporaries(const std::string& folder) {
  return NamesIn(folder, [](const std::string& name) { return name.find(".tmp-") != std::string::npos; });
}
