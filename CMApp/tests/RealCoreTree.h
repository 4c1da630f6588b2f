// A copy of the staged suite's tree for a program of the tests: the staged system settings, every
// staged plug-in linked in (but one, when named) and the program copied in as the application, so
// that the real core and its plug-ins are found relative to it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestEnvironment.h"

namespace zarvet::test {

// The tree's Contents folder.
inline std::string MakeRealCoreTree(const std::string& program, const std::string& leftOut = "") {
  namespace fs = std::filesystem;
  const std::string contents = MakeDir("real") + "/zarvet.app/Contents";
  for (const char* d : {"/MacOS", "/Resources", "/PlugIns"}) fs::create_directories(contents + d);
  fs::copy_file(ZARVET_STAGE_CONTENTS "/Resources/CMSystemSetting.cfg", contents + "/Resources/CMSystemSetting.cfg");
  for (const auto& entry : fs::directory_iterator(ZARVET_STAGE_CONTENTS "/PlugIns")) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && name != leftOut + ".plugin")
      fs::create_directory_symlink(entry.path(), contents + "/PlugIns/" + name);
  }
  fs::copy_file(TEST_HELPERS_DIR "/" + program, contents + "/MacOS/zarvet");
  return contents;
}

// Runs the tree's program to its end; its output, and the exit status through `status`.
inline std::string RunRealCoreTree(const std::string& contents, const std::vector<std::string>& args, int* status) {
  Child program(contents + "/MacOS/zarvet", args);
  const std::string output = program.ReadAll();
  *status = program.Wait();
  return output;
}

// The helper run without arguments in a fresh tree without `leftOut`.
inline std::string RunInRealTree(const std::string& helper, const std::string& leftOut, int* status) {
  return RunRealCoreTree(MakeRealCoreTree(helper, leftOut), {}, status);
}

}  // namespace zarvet::test
