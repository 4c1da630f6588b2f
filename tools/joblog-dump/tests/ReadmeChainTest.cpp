// The README's walk through the background chain, run as it stands: its shell block with a copy of
// the staged tree as build/stage and the simulator as build/tools/printer-sim, in the test's private
// home. Both printers are fetched, the reader prints their counts, and nothing else (no line of the
// agent, the task or a helper) reaches standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "AgentTestSupport.h"
#include "ChildProcess.h"
#include "TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The first shell block after the heading.
std::string ShellBlockAfter(const std::string& text, const std::string& heading) {
  const size_t at = text.find("\n" + heading + "\n");
  if (at == std::string::npos) return {};
  const size_t open = text.find("\n```sh\n", at);
  if (open == std::string::npos) return {};
  const size_t from = open + 7;
  const size_t close = text.find("\n```\n", from);
  return close == std::string::npos ? std::string() : text.substr(from, close - from + 1);
}

TEST(ReadmeChain, FetchesBothPrintersAndOnlyTheReaderWritesToStandardOutput) {
  const std::string block = ShellBlockAfter(zarvet::test::ReadFile(TEST_README), "### The background chain by hand");
  ASSERT_FALSE(block.empty()) << "the README's section is gone";

  zarvet::test::agent::StageCopy stage;
  fs::copy_file(fs::path(ZARVET_STAGE_CONTENTS) / "Helpers/joblog-dump", stage.Contents() + "/Helpers/joblog-dump");
  const std::string root = zarvet::test::MakeDir("checkout");
  fs::create_directories(root + "/build/tools/printer-sim");
  fs::create_directory_symlink(fs::path(stage.Contents()).parent_path().parent_path(), root + "/build/stage");
  fs::create_symlink(TEST_PRINTER_SIM, root + "/build/tools/printer-sim/printer-sim");

  zarvet::test::Child shell("/bin/bash", {"-ec", "cd '" + root + "'\n" + block});
  const std::string out = shell.ReadAll();
  const int status = shell.Wait();
  for (const std::string& program : {stage.AgentProgram(), stage.Bnt(), stage.Detch()})
    zarvet::test::agent::KillProgram(program);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"printer 00:1B:A9:00:10:01 records 12",
                                             "printer 00:1B:A9:00:10:02 records 7"}))
      << "standard output:\n" << out;
}

}  // namespace
