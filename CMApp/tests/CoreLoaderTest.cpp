// Loading the core: the two load-error questions, the required and optional exports, and what is
// left behind when loading fails.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppTestTree.h"
#include "ChildProcess.h"
#include "CMLogManager.h"
#include "ConfigManager.h"
#include "CoreExportList.h"
#include "CostCalcLibWrapper.h"
#include "CostCalculateManager.h"
#include "RealCoreTree.h"

namespace zarvet::test {
namespace {

struct LoadCase {
  const char* variant;
  long printerIndex;
  long jobCostIndex;
  bool loaded;
  const char* message;  // the one record logged, or null for none
};

using CoreLoader = AppTree;

TEST_F(CoreLoader, AnswersOfTheCoreDecideTheLoadAndAFailedLoadKeepsNoBundle) {
  CConfigManager::getInstance();  // the action log is set up once the configuration is built
  const LoadCase cases[] = {
      {"table", 0, 0, true, nullptr},
      {"table", 1, 0, false, "Load molvinPDiscovery Lib Error."},
      {"table", 2, 0, false, "Load molvinDevice Lib Error."},
      {"table", 3, 0, false, "Load molvinJoblog Lib Error."},
      {"table", 4, 0, false, "Load molvinPrint Lib Error."},
      {"table", 5, 0, false, "Load molvinMedia Lib Error."},
      {"table", 6, 0, false, "Load molvinCounter Lib Error."},
      {"table", 7, 0, false, "Load molvinipt Lib Error."},
      {"table", -1, 0, false, "Load Unknown Lib Error."},
      {"table", 99, 0, false, "Load Unknown Lib Error."},
      {"table", 0, 2, true, "Load zarvetexporter Lib Error."},
      {"table", 0, 1, false, "Load zarvetdbdrv Lib Error."},
      {"table", 0, 3, false, "Load Unknown2 Lib Error."},
      {"ReLoadPrinterListIF", 0, 0, true, nullptr},
      {"ClearCapsMediaTypePaperNameInfoIF", 0, 0, true, nullptr},
      {"GetJobLogLatestTimeIF", 0, 0, true, nullptr},
      {"CopyUnitCostIF", 0, 0, false, nullptr},
      {"GetLoadErrorIndexIF", 0, 0, false, "GetProcAddress Failed.zarvetcore.dll. In CC Man."},
      {"GetLoadJobCostMasterErrorIndexIF", 0, 0, false,
       "GetProcAddress Failed.zarvetcore.dll JobCostMaster. In CC Man."},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + std::to_string(c.printerIndex) + "/" + std::to_string(c.jobCostIndex));
    const std::string path = FakeCorePath(c.variant);
    {
      FakeCore fake(path);
      ASSERT_TRUE(fake.Loaded());
      fake.Answer("GetLoadErrorIndexIF", c.printerIndex);
      fake.Answer("GetLoadJobCostMasterErrorIndexIF", c.jobCostIndex);
      MakeAppTree("case", c.variant);
      log_.Clear();
      CCostCalcLibWrapper wrapper;
      EXPECT_EQ(wrapper.Initialize(), c.loaded);
      EXPECT_EQ(wrapper.IsInitialized(), c.loaded);
      EXPECT_EQ(wrapper.GetInstanceHandle() != nullptr, c.loaded);
      EXPECT_EQ(wrapper.Pointer(CoreFn::GetLoadErrorIndexIF) != nullptr, c.loaded);
      const auto records = log_.Records();
      if (c.message) {
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].message, c.message);
        EXPECT_EQ(records[0].code, 1u);
        EXPECT_EQ(records[0].level, 'e');
      } else {
        EXPECT_TRUE(records.empty()) << records[0].message;
      }
      if (c.loaded) {
        EXPECT_NE(CORE_FN(wrapper, CopyUnitCostIF), nullptr);
        EXPECT_NE(wrapper.Pointer(CoreFn::UnregisterEventHandlerIF), nullptr);
        // A second load gives back the first bundle reference before it takes a new one.
        EXPECT_TRUE(wrapper.Initialize());
        wrapper.Finalize();
        EXPECT_FALSE(wrapper.IsInitialized());
        EXPECT_EQ(wrapper.Pointer(CoreFn::CopyUnitCostIF), nullptr);
      }
    }
    // With the test's own reference gone, a bundle the wrapper still held would stay loaded.
    void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr);
    if (still) dlclose(still);
  }
}

TEST_F(CoreLoader, FinalizeOfAnUnloadedWrapperDoesNothing) {
  CCostCalcLibWrapper wrapper;
  wrapper.Finalize();
  EXPECT_FALSE(wrapper.IsInitialized());
  EXPECT_EQ(wrapper.GetInstanceHandle(), nullptr);
}

TEST(CoreLoaderWithoutCore, FailsOnceAndTheConfigurationSaysSoWithoutASecondLoad) {
  setenv("LANG", "en_US.UTF-8", 1);
  MakeAppTree("nocore", "");
  LogRecorder log;
  testing::internal::CaptureStdout();
  CConfigManager* config = CConfigManager::getInstance();
  EXPECT_EQ(CConfigManager::getInstance(), config);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output, "\n##Error## Failed Load zarvetcore. In Config Man. #Error#");
  EXPECT_FALSE(CCostCalculateManager::getInstance()->GetLibWrapper().IsInitialized());
  EXPECT_FALSE(config->IsBound());
  EXPECT_EQ(config->GetCurrencyWrap().str(), "");  // unbound getters give empty texts
  EXPECT_EQ(config->GetActionLogFilePathWrap().str(), "");
  const auto records = log.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "Load Failed.zarvetcore.dll. In CC Man.");
  EXPECT_EQ(records[0].code, 1u);
  EXPECT_EQ(records[0].level, 'e');
  // Held until the configuration was built, then written to the application's own log file.
  EXPECT_EQ(std::string(records[0].info.path), CMLogManager::LogFilePath());
  SetMainExecutablePathForTesting("");
}

// A copy of the staged suite's tree whose program is the start-up helper, with the staged plug-ins
// linked in except `leftOut`; returns the helper's output, and the exit status through `status`.
std::string StartInRealTree(const std::string& leftOut, int* status) {
  return RunRealCoreTree(MakeRealCoreTree("corestart", leftOut), {}, status);
}

std::string AppLog() {
  return ReadFile(std::string(getenv("XDG_DATA_HOME")) + "/Quorix/Pellgrove/logs/CMActLog_App.log");
}

TEST(CoreLoaderRealCore, ACoreWithoutTheDiscoveryPlugInIsNotLoaded) {
  int status = 0;
  const std::string output = StartInRealTree("molvinPDiscovery", &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("\ninitialized=0\n"), std::string::npos) << output;
  EXPECT_NE(AppLog().find("Load molvinPDiscovery Lib Error."), std::string::npos) << AppLog();
}

TEST(CoreLoaderRealCore, TheStagedCoreWithAllItsPlugInsIsLoadedAndBound) {
  int status = 0;
  const std::string output = StartInRealTree("", &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("\ninitialized=1\n"), std::string::npos) << output << AppLog();
}

// The names the application binds, the two the printer windows look up, and the background task's
// language look-up, which must find no GetLanguageDllNameIF so that it falls back as intended.
TEST(CoreExports, StagedCoreHasEveryNameItsCallersLookUp) {
  void* core = dlopen(ZARVET_STAGE_CONTENTS "/PlugIns/zarvetCore.plugin/zarvetCore.so", RTLD_LAZY | RTLD_LOCAL);
  ASSERT_NE(core, nullptr) << dlerror();
  std::vector<std::string> missing;
#define ZARVET_CHECK_EXPORT(name) \
  if (!dlsym(core, #name)) missing.push_back(#name);
  ZARVET_CORE_EXPORTS(ZARVET_CHECK_EXPORT)
#undef ZARVET_CHECK_EXPORT
  for (const char* name : {"DeleteImportPrinterIF", "ReleaseUnKnownDataMapIF", "AdmUtil_GetSupportedLanguagesIF"})
    if (!dlsym(core, name)) missing.push_back(name);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  EXPECT_EQ(dlsym(core, "GetLanguageDllNameIF"), nullptr);
  dlclose(core);
}

}  // namespace
}  // namespace zarvet::test
