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
//
// What only the test process can do (such as changing its simulated printers) the copy asks for
// with AskTestProcess(question); the test process answers through the Answerer it passed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
// The copy's questions are lines of its output with this prefix; the answers come on the pipe
// whose descriptor this variable holds.
inline constexpr char kQuestionPrefix[] = "@@zarvet-test-question ";
inline constexpr char kAnswerFdVariable[] = "ZARVET_TEST_ANSWER_FD";

// True in the copy of the test program that runs inside the staged tree.
inline bool InApplication() {
  const char* value = std::getenv(kInApplicationVariable);
  return value && *value;
}

// A simulated printer: its address, identity, job-log password (empty: none) and jobs.
inline SimPrinterConfig SimulatedPrinter(const std::string& address, const std::string& mac, const std::string& serial,
                                         const std::string& password, uint32_t jobs) {
  SimPrinterConfig printer;
  printer.address = address;
  printer.mac = mac;
  printer.serial = serial;
  printer.password = password;
  printer.jobs = jobs;
  return printer;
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
    // The background task and its helpers the copy started end with the test.
    if (stage_)
      for (const std::string& program : {stage_->Bnt(), stage_->Detch(), stage_->AgentProgram()})
        agent::KillProgram(program);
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

  // The test process's answer to one question of the copy.
  using Answerer = std::function<std::string(const std::string& question)>;

  // Runs this test in the copy (with `env` added) and fails with its output unless every check
  // there passed. `answer` answers the copy's questions.
  void RunInApplication(const std::vector<std::pair<std::string, std::string>>& env = {},
                        const Answerer& answer = {}) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::pair<std::string, std::string>> all = env;
    all.emplace_back(kInApplicationVariable, "1");
    int answers[2] = {-1, -1};
    ASSERT_EQ(pipe(answers), 0);
    fcntl(answers[1], F_SETFD, FD_CLOEXEC);
    all.emplace_back(kAnswerFdVariable, std::to_string(answers[0]));
    std::string output;
    int status = -1;
    {
      Child program(Program(), {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()}, all);
      close(answers[0]);
      const std::string prefix = kQuestionPrefix;
      for (std::string line; program.NextLine(&line);) {
        output += line + "\n";
        if (line.rfind(prefix, 0) != 0) continue;
        const std::string reply = (answer ? answer(line.substr(prefix.size())) : std::string()) + "\n";
        [[maybe_unused]] const ssize_t written = write(answers[1], reply.data(), reply.size());
      }
      status = program.Wait();
    }
    close(answers[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  }

  // In the copy: asks the test process and waits for its answer (empty when it gave none).
  static std::string AskTestProcess(const std::string& question) {
    const char* fd = std::getenv(kAnswerFdVariable);
    if (!fd || !*fd) return {};
    std::fflush(stdout);
    const std::string line = kQuestionPrefix + question + "\n";
    if (write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
    std::string reply;
    char c;
    while (read(std::atoi(fd), &c, 1) == 1 && c != '\n') reply.push_back(c);
    return reply;
  }

 private:
  std::unique_ptr<agent::StageCopy> stage_;
  std::unique_ptr<CPrinterSim> printers_;
};

}  // namespace zarvet::test
