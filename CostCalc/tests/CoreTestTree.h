// A staged tree for one test: the application's resources, the parser, the core's resources and
// a logger (the real one, or the recording stand-in under the logger's name), with the runtime's
// main-bundle seam pointed into it, a database setting file and the user's settings file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CCommonUtility.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace zarvet::test {

// What a copy-out export writes into a buffer that held "untouched".
inline std::string Copied(void (*getter)(char*, int)) {
  char buffer[1000] = "untouched";
  getter(buffer, sizeof buffer);
  return buffer;
}

enum class TreeLogger { kReal, kRecording };

class CoreTree : public ::testing::Test {
 protected:
  explicit CoreTree(TreeLogger logger = TreeLogger::kReal) : logger_(logger) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    contents_ = MakeDir("stage") + "/zarvet.app/Contents";
    for (const char* d : {"/MacOS", "/Resources", "/PlugIns"}) fs::create_directories(contents_ + d);
    fs::copy_file(ZARVET_STAGE_CONTENTS "/Resources/CMSystemSetting.cfg", contents_ + "/Resources/CMSystemSetting.cfg");
    fs::create_directory_symlink(ParserFolder(), contents_ + "/PlugIns/molvinxmlpxd.plugin");
    fs::create_directory_symlink(ZARVET_STAGE_CONTENTS "/PlugIns/zarvetCore.plugin",
                                 contents_ + "/PlugIns/zarvetCore.plugin");
    if (logger_ == TreeLogger::kReal) {
      fs::create_directory_symlink(ZARVET_STAGE_CONTENTS "/PlugIns/molvinLogger.plugin",
                                   contents_ + "/PlugIns/molvinLogger.plugin");
    } else {
      fs::create_directories(contents_ + "/PlugIns/molvinLogger.plugin");
      fs::create_symlink(TEST_RECORDING_LOGGER, contents_ + "/PlugIns/molvinLogger.plugin/molvinLogger.so");
    }
    SetMainExecutablePathForTesting(contents_ + "/MacOS/zarvet");
    ASSERT_TRUE(CCommonUtility::CheckDBSettingFile(""));
    userFile_ = DataFolder(MANAGEMENT_DATA_TYPE_2) + "/CMUserSetting.cfg";
    ASSERT_TRUE(WriteFile(userFile_, ReadFile(ZARVET_STAGE_CONTENTS "/PlugIns/zarvetCore.plugin/Contents/Resources/xmls/CMUserSetting.cfg")));
  }
  void TearDown() override { SetMainExecutablePathForTesting(""); }

  static std::string DataFolder(int kind) {
    std::string folder;
    EXPECT_TRUE(CCommonUtility::GetDataFolderBase(kind, &folder));
    return folder;
  }
  std::string ParserPath() const { return contents_ + "/PlugIns/molvinxmlpxd.plugin"; }
  // The parser plug-in folder the tree links to; set before the tree loads it.
  virtual std::string ParserFolder() const { return ZARVET_STAGE_CONTENTS "/PlugIns/molvinxmlpxd.plugin"; }

  TreeLogger logger_;
  std::string contents_;
  std::string userFile_;
};

class RecordingCoreTree : public CoreTree {
 protected:
  RecordingCoreTree() : CoreTree(TreeLogger::kRecording) {}
};

}  // namespace zarvet::test
