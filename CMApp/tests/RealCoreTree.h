// A copy of the staged suite's tree whose program is one of the tests' helper programs, run there
// against the real core and the staged plug-ins.
#pragma once

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "TestEnvironment.h"

namespace zarvet::test {

// Every staged plug-in is linked in except `leftOut`; returns the helper's output, and its exit
// status through `status`.
inline std::string RunInRealTree(const std::string& helper, const std::string& leftOut, int* status) {
  namespace fs = std::filesystem;
  const std::string contents = MakeDir("real") + "/zarvet.app/Contents";
  for (const char* d : {"/MacOS", "/Resources", "/PlugIns"}) fs::create_directories(contents + d);
  fs::copy_file(ZARVET_STAGE_CONTENTS "/Resources/CMSystemSetting.cfg", contents + "/Resources/CMSystemSetting.cfg");
  for (const auto& entry : fs::directory_iterator(ZARVET_STAGE_CONTENTS "/PlugIns")) {
    const std::string name = entry.path().filename().string();
    if (name != leftOut + ".plugin") fs::create_directory_symlink(entry.path(), contents + "/PlugIns/" + name);
  }
  fs::copy_file(TEST_HELPERS_DIR "/" + helper, contents + "/MacOS/zarvet");
  Child program(contents + "/MacOS/zarvet", {});
  const std::string output = program.ReadAll();
  *status = program.Wait();
  return output;
}

}  // namespace zarvet::test
