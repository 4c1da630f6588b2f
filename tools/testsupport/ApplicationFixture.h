// The application fixture of window tests against the real stack: a private copy of the staged
// suite (StageCopy: programs copied, plug-ins linked, system settings and transport settings of
// its own) with this test program copied in as Contents/MacOS/zarvet, so the real core, its
// plug-ins and the shipped texts are found as the application finds them.
//
// A test runs its body twice: in the test process it builds the tree (and printers) and calls
// RunInApplication(), which starts the copy with only this test selected; in the copy,
// InApplication() is true and the body makes its checks. The copy's failures fail the test.
//
//   TEST_F(ApplicationFixture, Something) {
//     if (!InApplication()) return RunInApplication();
//     ... checks against the real facade, windows offscreen ...
//   }
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AgentTestSupport.h"
#include "CPrinterSim.h"
#include "ChildProcess.h"
#include "TestEnvironment.h"

namespace zarvet::test {

inline constexpr char kInApplicationVariable[] = "ZARVET_TEST_IN_APPLICATION";

// True in the copy of the test program that runs inside the staged tree.
inline bool InApplication() {
  const char* value = std::getenv(kInApplicationVariable);
  return value && *value;
}

class ApplicationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (InApplication()) return;
    stage_ = std::make_unique<agent::StageCopy>();
    std::filesystem::copy_file("/proc/self/exe", Program(), std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    if (printers_) printers_->Stop();
  }

  const agent::StageCopy& Stage() const { return *stage_; }
  std::string Program() const { return stage_->Contents() + "/MacOS/zarvet"; }

  // Starts simulated printers and points the copy's transport and network search at them.
  void UsePrinters(const SimConfig& config) {
    printers_ = std::make_unique<CPrinterSim>(config);
    std::string error;
    ASSERT_TRUE(printers_->Start(&error)) << error;
    stage_->SetTransportPort(printers_->Port());
    ASSERT_TRUE(WriteFile(stage_->Contents() + "/PlugIns/qrvidsd.conf",
                          "SnmpPort=" + std::to_string(printers_->SnmpPort()) + "\n"));
  }
  CPrinterSim* Printers() const { return printers_.get(); }

  // Runs this test in the copy (with `env` added) and fails with its output unless every check
  // there passed.
  void RunInApplication(const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::pair<std::string, std::string>> all = env;
    all.emplace_back(kInApplicationVariable, "1");
    Child program(Program(), {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()}, all);
    const std::string output = program.ReadAll();
    const int status = program.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  }

 private:
  std::unique_ptr<agent::StageCopy> stage_;
  std::unique_ptr<CPrinterSim> printers_;
};

}  // namespace zarvet::test
