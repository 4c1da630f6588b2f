/*
 * Checks how the suite's paths are derived from the place of the running executable, and how a
 * plug-in folder is loaded. The fixture copies one probe program to the places of the application,
 * a helper and the agent, runs each copy as its own process and compares the lookups it reports.
 * The last two tests work inside the test process instead, one with an invented executable path
 * and one with a real shared object. Tests that look up paths need no real suite installed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "MacUtility.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// A fake staged application with the path probe copied to the application's, a background
// program's and the agent's places.
class StagedTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = zarvet::test::MakeDir("stage");
    contents_ = root_ + "/zarvet.app/Contents";
    agentContents_ = contents_ + "/Library/LoginItems/zarvetAgent.app/Contents";
    // The core plug-in is just an empty folder, and zarvetDetch is never created, so the paths
    // expected for them below do not depend on the files being there.
    for (const std::string& d : {contents_ + "/MacOS", contents_ + "/Helpers", contents_ + "/Resources",
                                 contents_ + "/PlugIns/zarvetCore.plugin", agentContents_ + "/MacOS"})
      fs::create_directories(d);
    zarvet::test::WriteFile(contents_ + "/Info.plist",
                            "<plist><dict><key>CFBundleVersion</key>\n<string>3.2.1</string></dict></plist>");
    const std::string probe = std::string(TEST_HELPERS_DIR) + "/pathprobe";
    fs::copy_file(probe, contents_ + "/MacOS/zarvet");
    fs::copy_file(probe, contents_ + "/Helpers/zarvetBnt");
    fs::copy_file(probe, agentContents_ + "/MacOS/zarvetAgent");
  }

  // Runs one copy of the probe and returns its answers by key. The output file is shared by all
  // runs, so it is read before the next one starts.
  std::map<std::string, std::string> Probe(const std::string& exe, bool asAgent) {
    const std::string out = root_ + "/probe.txt";
    // The child inherits this environment, so the variable is removed again for a run that is not
    // the agent's.
    if (asAgent)
      setenv("PROBE_APPTYPE", "3", 1);
    else
      unsetenv("PROBE_APPTYPE");
    EXPECT_EQ(ExecuteProcess(exe, out), 0);
    std::map<std::string, std::string> values;
    std::istringstream in(zarvet::test::ReadFile(out));
    std::string line;
    while (std::getline(in, line)) {
      // The first "=" or "!" ends the key, so later ones in a path do no harm. Each line must hold
      // one of them, or the second substr throws.
      size_t at = line.find_first_of("=!");
      values[line.substr(0, at)] = line.substr(at);  // keeps "=" (true) or "!" (false)
    }
    return values;
  }

  std::string root_, contents_, agentContents_;
};

// The agent's own bundle lies inside the application's, so its lookups must climb past the inner
// Contents to the outer one to match the other two.
TEST_F(StagedTree, ApplicationAgentAndHelperFindTheSameFiles) {
  const auto app = Probe(contents_ + "/MacOS/zarvet", false);
  const auto agent = Probe(agentContents_ + "/MacOS/zarvetAgent", true);
  const auto helper = Probe(contents_ + "/Helpers/zarvetBnt", false);

  for (const auto* seen : {&app, &agent, &helper}) {
    EXPECT_EQ(seen->at("bnt_path"), "=" + contents_ + "/Helpers/zarvetBnt");
    EXPECT_EQ(seen->at("detch_path"), "=" + contents_ + "/Helpers/zarvetDetch");
    EXPECT_EQ(seen->at("applogger_path"), "=" + contents_ + "/PlugIns/molvinLogger.plugin");
    EXPECT_EQ(seen->at("joblogdriver_path"), "=" + contents_ + "/PlugIns/zarvetDbdrv.plugin");
    EXPECT_EQ(seen->at("pluginfolder"), "=" + contents_ + "/PlugIns");
    EXPECT_EQ(seen->at("resources"), "=" + contents_ + "/Resources");
    EXPECT_EQ(seen->at("pluginresources"), "=" + contents_ + "/PlugIns/zarvetCore.plugin/Contents/Resources");
    EXPECT_EQ(seen->at("systemsetting_path"), "=CMSystemSetting.cfg");
    // An unknown key fails and leaves the caller's text alone, which the probe shows as
    // "!untouched".
    EXPECT_EQ(seen->at("nosuchkey"), "!untouched");
  }
  EXPECT_EQ(app.at("Appver"), "=3.2.1");
  // The install path is the folder that holds the application bundle, not the bundle itself.
  EXPECT_EQ(app.at("install_path"), "=" + root_);
  EXPECT_EQ(agent.at("Appver"), "!untouched");  // the agent bundle has no version entry
}

// Without an enclosing application the lookups end in three different ways: success with the
// output unchanged, failure with it emptied, and success with an empty path. Callers cannot rely
// on the result alone.
TEST_F(StagedTree, AgentOutsideLoginItemsFindsNoHelpers) {
  const std::string loose = root_ + "/loose/zarvetAgent.app/Contents/MacOS";
  fs::create_directories(loose);
  fs::copy_file(std::string(TEST_HELPERS_DIR) + "/pathprobe", loose + "/zarvetAgent");
  const auto agent = Probe(loose + "/zarvetAgent", true);
  EXPECT_EQ(agent.at("bnt_path"), "=untouched");  // true, output unchanged
  EXPECT_EQ(agent.at("applogger_path"), "!");
  EXPECT_EQ(agent.at("pluginfolder"), "=");
}

// Nothing exists under /opt/x, so the plug-in path is worked out from the text of the executable
// path alone.
TEST(MainBundleSeam, PathRulesClimbFromTheGivenExecutable) {
  SetMainExecutablePathForTesting("/opt/x/zarvet.app/Contents/MacOS/zarvet");
  std::string path;
  EXPECT_TRUE(GetPluginFilePath("rizaJoblog_path", &path));
  EXPECT_EQ(path, "/opt/x/zarvet.app/Contents/PlugIns/molvinJoblog.plugin");
  EXPECT_EQ(CreatePluginURLRef(""), "");
  EXPECT_EQ(GetPluginResourcesPath(), "");  // the core plug-in is not there
  SetMainExecutablePathForTesting("");
}

TEST(PluginLoading, BundleFolderLoadsItsSharedObject) {
  const std::string bundle = zarvet::test::MakeDir("plugins") + "/recordingLogger.plugin";
  fs::create_directories(bundle);
  // The shared object lies directly in the bundle folder and shares its name; LoadLibrary is given
  // only the folder.
  fs::copy_file(TEST_RECORDING_LOGGER, bundle + "/recordingLogger.so");
  HMODULE module = LoadLibrary(bundle.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "alWrite"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "noSuchExport"), nullptr);
  EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
  FreeLibrary(module);
  // Null is accepted here, and a null or missing path below gives a null module.
  FreeLibrary(nullptr);
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(LoadLibrary((bundle + "/../missing.plugin").c_str()), nullptr);
}

}  // namespace
