// The demo command's launcher in a private copy of the staged tree, headless: both simulated
// printers registered, fetched through the real background task and priced, the first page on
// the terminal and every job in the CSV; interrupted or not, no process of the tree is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DemoFixture.h"

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

TEST_F(DemoRun, BothPrintersAreFetchedAndEveryJobIsPricedOnTheTerminalAndInTheCsv) {
  Child run(Launcher(), {"run"}, Env());
  const std::string output = run.ReadAll();
  const int status = run.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  const std::vector<std::string> lines = Lines(output);
  ASSERT_GE(lines.size(), 6u) << output;
  EXPECT_EQ(lines[0].rfind("demo: printer-sim on 127.0.0.2, 127.0.0.3, port ", 0), 0u) << output;
  EXPECT_NE(output.find("demo: registered 2 printers\n"), std::string::npos) << output;
  EXPECT_NE(output.find("demo: fetched 00:1B:A9:00:10:01 (1/2)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("demo: fetched 00:1B:A9:00:10:02 (2/2)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("demo: 288 jobs, all priced\n"), std::string::npos) << output;
  EXPECT_EQ(lines.back().rfind("demo: stopped printer-sim (", 0), 0u) << output;
  EXPECT_NE(lines.back().find("; no process left"), std::string::npos) << output;

  // The table: a header, then one row per job of both printers, each with a numeric cost.
  std::vector<std::string> rows;
  size_t header = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find('\t') != std::string::npos) (header ? rows.push_back(lines[i]) : void(header = i + 1));
  ASSERT_NE(header, 0u) << output;
  EXPECT_EQ(rows.size(), 288u);
  size_t first = 0, second = 0;
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("***"), std::string::npos) << "an unpriced job: " << row;
    first += row.find("Demo printer 1") != std::string::npos;
    second += row.find("Demo printer 2") != std::string::npos;
  }
  EXPECT_EQ(first, 144u);
  EXPECT_EQ(second, 144u);

  const std::string csv = ReadFile(folder_ + "/job-costs.csv");
  ASSERT_GE(csv.size(), 3u);
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(Lines(csv).size(), 289u);
  EXPECT_TRUE(TreeEmpties(1000));

  // The password the simulator asks for stays in its 0600 settings file.
  const std::string conf = ReadFile(folder_ + "/sim.conf");
  const size_t at = conf.find("password=");
  ASSERT_NE(at, std::string::npos);
  const std::string password = conf.substr(at + 9, conf.find('\n', at) - at - 9);
  EXPECT_EQ(output.find(password), std::string::npos);
  EXPECT_EQ(fs::status(folder_ + "/sim.conf").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DemoRun, CtrlCAtAnyStepEndsWith130AndLeavesNoProcessOfTheTree) {
  for (const char* step : {"setup", "fetch", "report", "end"}) {
    Child run(Launcher(), {"run"}, Env(step));
    std::string line;
    do line = run.ReadLine();
    while (!line.empty() && line != std::string("demo: paused at ") + step);
    ASSERT_EQ(line, std::string("demo: paused at ") + step);
    kill(run.Pid(), SIGINT);
    const std::string rest = run.ReadAll();
    const int status = run.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << step << ": " << rest;
    EXPECT_NE(rest.find("; no process left"), std::string::npos) << rest;
    EXPECT_TRUE(TreeEmpties(1000)) << step;
  }
}

TEST_F(DemoRun, ATaskOfThisUserRunningFromElsewhereStopsTheDemoBeforeItStartsAnything) {
  // A stand-in named like the task, run from outside the tree with the same runtime folder.
  const std::string other = MakeDir("other") + "/zarvetBnt";
  fs::copy_file("/bin/sleep", other);
  Child task(other, {"30"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Child run(Launcher(), {"run"}, Env());
  const std::string output = run.ReadAll();
  const int status = run.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
  EXPECT_EQ(output, "");
  EXPECT_FALSE(fs::exists(folder_ + "/sim.conf"));
  task.Kill();
}

}  // namespace
}  // namespace zarvet::test
