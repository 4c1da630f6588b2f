// The names in /dev/shm that this user's unnamed events would leave if they had names: the ones a
// killed process of ours could leak. Other tests that run meanwhile make named events of other
// names, or as another user, so they do not disturb a comparison.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace zarvet::test {

inline std::set<std::string> OwnEventEntriesInSharedMemory() {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec)) {
    const std::string name = entry.path().filename().string();
    struct stat st {};
    if (name.find("zarvet_core") != std::string::npos && lstat(entry.path().c_str(), &st) == 0 &&
        st.st_uid == getuid())
      names.insert(name);
  }
  return names;
}

}  // namespace zarvet::test
