// An application tree for a benchmark of the application's facade: the fake core of the tests
// under the core's name, the runtime's main-bundle seam pointed into it, and the fake opened
// first so the benchmark scripts the instance the application loads. Aborts when it cannot.
#pragma once

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "MacUtility.h"

// The fake core's handle; `hint` names the tree's folder. `stringTable`, when given, is copied in
// as the tree's English string table.
inline void* OpenFakeCoreAppTree(const std::string& hint, const char* fakeCore, const char* stringTable = nullptr) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("zarvet-" + hint + "-" + std::to_string(getpid()));
  const fs::path contents = root / "zarvet.app/Contents";
  fs::create_directories(contents / "MacOS");
  fs::create_directories(contents / "Resources/en.lproj");
  fs::create_directories(contents / "PlugIns/zarvetCore.plugin");
  fs::create_symlink(fakeCore, contents / "PlugIns/zarvetCore.plugin/zarvetCore.so");
  if (stringTable) fs::copy_file(stringTable, contents / "Resources/en.lproj/Localizable.strings");
  SetMainExecutablePathForTesting((contents / "MacOS/zarvet").string());
  void* handle = dlopen(fakeCore, RTLD_NOW | RTLD_LOCAL);
  if (!handle) std::abort();
  return handle;
}
