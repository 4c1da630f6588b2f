// The demo command's launcher in a private copy of the staged tree, headless: both simulated
// printers registered, fetched through the real background task and priced, the first page on
// the terminal and every job in the CSV; interrupted or not, no process of the tree is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TestEnvironment.h"

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

// Processes whose program file lies under `folder`.
std::vector<pid_t> ProcessesUnder(const std::string& folder) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ec;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
    if (!ec && exe.string().rfind(folder, 0) == 0) found.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return found;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class DemoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_ = MakeDir("demo-tree");
    fs::copy(fs::path(ZARVET_STAGE_CONTENTS).parent_path(), tree_ + "/zarvet.app",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::copy_file(TEST_PRINTER_SIM, tree_ + "/zarvet.app/Contents/MacOS/printer-sim");
    fs::copy_file(TEST_DEMO_PROGRAM, tree_ + "/zarvet.app/Contents/MacOS/zarvet-demo", fs::copy_options::overwrite_existing);
    folder_ = MakeDir("demo-state");
  }
  void TearDown() override {
    for (pid_t pid : ProcessesUnder(tree_)) kill(pid, SIGKILL);
  }
  std::string Launcher() const { return tree_ + "/zarvet.app/Contents/MacOS/zarvet-demo"; }
  // No display: the table goes to the terminal.
  std::vector<std::pair<std::string, std::string>> Env(const std::string& pauseAt = "") const {
    return {{"ZARVET_DEMO_DIR", folder_}, {"ZARVET_DEMO_PAUSE_AT", pauseAt}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  }
  // Waits up to `ms` for the tree's processes to end.
  bool TreeEmpties(int ms) const {
    for (int waited = 0; waited < ms; waited += 50) {
      if (ProcessesUnder(tree_).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ProcessesUnder(tree_).empty();
  }

  std::string tree_, folder_;
};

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
  // The paper of every job is priced by its media type and size, as the demo's setup priced them.
  const auto cells = [](const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line)
      if (c == '\t') out.emplace_back();
      else out.back().push_back(c);
    return out;
  };
  const std::vector<std::string> titles = cells(lines[header - 1]);
  size_t paperCost = titles.size();
  for (size_t i = 0; i < titles.size(); ++i)
    if (titles[i].rfind("Paper cost", 0) == 0) paperCost = i;
  ASSERT_LT(paperCost, titles.size()) << lines[header - 1];
  size_t first = 0, second = 0;
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("***"), std::string::npos) << "an unpriced job: " << row;
    EXPECT_EQ(row.find("Unknown media type"), std::string::npos) << row;
    const std::vector<std::string> values = cells(row);
    ASSERT_EQ(values.size(), titles.size()) << row;
    EXPECT_GT(std::strtod(values[paperCost].c_str(), nullptr), 0) << "no paper cost: " << row;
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

// With a display the application shows the priced jobs; SIGTERM to the launcher ends it, the
// simulator and the rest, and the run ends with 0.
TEST_F(DemoRun, WithADisplayTheApplicationRunsUntilTheDemoIsStopped) {
  if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb on this machine";
  const std::string display = ":" + std::to_string(90 + getpid() % 500);
  Child server("/usr/bin/Xvfb", {display, "-nolisten", "tcp", "-screen", "0", "1280x900x24"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::vector<std::pair<std::string, std::string>> env = {{"ZARVET_DEMO_DIR", folder_}, {"DISPLAY", display}};
  Child run(Launcher(), {"run"}, env);
  std::string output, line;
  do {
    line = run.ReadLine();
    output += line + "\n";
  } while (!line.empty() && line != "demo: zarvet is on the display; quit it to end");
  ASSERT_EQ(line, "demo: zarvet is on the display; quit it to end") << output;
  EXPECT_EQ(output.find('\t'), std::string::npos) << "no table on the terminal";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  bool appRuns = false;
  for (pid_t pid : ProcessesUnder(tree_)) {
    std::error_code ec;
    appRuns |= fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename() == "zarvet";
  }
  EXPECT_TRUE(appRuns);
  kill(run.Pid(), SIGTERM);
  const std::string rest = run.ReadAll();
  const int status = run.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rest;
  EXPECT_EQ(rest.rfind("demo: stopped zarvet (", 0), 0u) << rest;
  EXPECT_TRUE(TreeEmpties(1000));
  server.Kill();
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
