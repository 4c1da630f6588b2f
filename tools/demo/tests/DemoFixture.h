// The demo's launcher in a private copy of the staged tree, with the simulator, the launcher and
// the screenshot helper beside the application, as the install component "demo" puts them; and
// an X server of the test's own for the runs with a display.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TestEnvironment.h"

namespace zarvet::test {

// Processes whose program file lies under `folder`.
inline std::vector<pid_t> ProcessesUnder(const std::string& folder) {
  namespace fs = std::filesystem;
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

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The position of the first title that begins with `prefix`; the titles' count when none does.
inline size_t TitleStarting(const std::vector<std::string>& titles, const std::string& prefix) {
  size_t i = 0;
  while (i < titles.size() && titles[i].rfind(prefix, 0) != 0) ++i;
  return i;
}

// Every size the simulated printers report is in the paper-size table, so each shows by its name
// with its dimensions ("ISO A4 (210 x 297 mm)", "Roll 36 in (914 mm)"), never blank or as the
// table's identifier ("iso_a4_210x297mm").
inline void ExpectAPaperSizeName(const std::string& shown, const std::string& row) {
  EXPECT_FALSE(shown.empty()) << "no paper size: " << row;
  EXPECT_EQ(shown.find('_'), std::string::npos) << "an identifier: " << row;
  EXPECT_TRUE(shown.size() > 3 && shown.compare(shown.size() - 3, 3, "mm)") == 0) << shown;
}

// Reads the child's lines up to `wanted` (included); all of them, the last one empty when the
// output ended first.
inline std::string ReadUpTo(Child& child, const std::string& wanted) {
  std::string output, line;
  do {
    line = child.ReadLine();
    output += line + "\n";
  } while (!line.empty() && line != wanted);
  return output;
}

// Xvfb on a display number of its own; empty Display() when it could not start.
class XServer {
 public:
  XServer() {
    namespace fs = std::filesystem;
    if (!fs::exists("/usr/bin/Xvfb")) return;
    for (int n = 90 + getpid() % 500; n < 1100 && display_.empty(); n += 7) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      Stop();
      number_ = n;
      server_ = std::make_unique<Child>("/usr/bin/Xvfb", std::vector<std::string>{":" + std::to_string(n), "-nolisten", "tcp",
                                                                                  "-screen", "0", "1280x1024x24"});
      for (int waited = 0; waited < 5000 && !fs::exists(socket); waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (fs::exists(socket)) display_ = ":" + std::to_string(n);
    }
  }
  ~XServer() { Stop(); }
  const std::string& Display() const { return display_; }

 private:
  // Asked to end, the server removes its lock file and socket from /tmp; killed, it leaves both,
  // and then they are removed here (the display was free when it started).
  void Stop() {
    if (!server_) return;
    kill(server_->Pid(), SIGTERM);
    for (int waited = 0; waited < 10000 && !server_->Ended(); waited += 20)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    server_.reset();
    std::error_code ec;
    std::filesystem::remove("/tmp/.X11-unix/X" + std::to_string(number_), ec);
    std::filesystem::remove("/tmp/.X" + std::to_string(number_) + "-lock", ec);
  }
  std::unique_ptr<Child> server_;
  int number_ = -1;
  std::string display_;
};

class DemoRun : public ::testing::Test {
 public:
  void SetUp() override {
    namespace fs = std::filesystem;
    tree_ = MakeDir("demo-tree");
    fs::copy(fs::path(ZARVET_STAGE_CONTENTS).parent_path(), tree_ + "/zarvet.app",
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::copy_file(TEST_PRINTER_SIM, tree_ + "/zarvet.app/Contents/MacOS/printer-sim");
    fs::copy_file(TEST_DEMO_PROGRAM, tree_ + "/zarvet.app/Contents/MacOS/zarvet-demo", fs::copy_options::overwrite_existing);
    fs::create_directories(tree_ + "/zarvet.app/Contents/DemoPlugins/generic");
    fs::copy_file(TEST_GRAB_PLUGIN,
                  tree_ + "/zarvet.app/Contents/DemoPlugins/generic/" + fs::path(TEST_GRAB_PLUGIN).filename().string());
    // The user's own 0700 folder, as scripts/demo makes it.
    folder_ = MakeDir("demo-state");
    fs::permissions(folder_, fs::perms::owner_all);
  }
  void TearDown() override {
    for (pid_t pid : ProcessesUnder(tree_)) kill(pid, SIGKILL);
  }
  std::string Launcher() const { return tree_ + "/zarvet.app/Contents/MacOS/zarvet-demo"; }
  const std::string& Tree() const { return tree_; }
  // No display: the table goes to the terminal.
  std::vector<std::pair<std::string, std::string>> Env(const std::string& pauseAt = "") const {
    return {{"ZARVET_DEMO_DIR", folder_}, {"ZARVET_DEMO_PAUSE_AT", pauseAt}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  }
  std::vector<std::pair<std::string, std::string>> DisplayEnv(const std::string& display,
                                                              const std::string& pauseAt = "") const {
    return {{"ZARVET_DEMO_DIR", folder_}, {"ZARVET_DEMO_PAUSE_AT", pauseAt}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}};
  }
  // Waits up to `ms` for the tree's processes to end.
  bool TreeEmpties(int ms) const {
    for (int waited = 0; waited < ms; waited += 50) {
      if (ProcessesUnder(tree_).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ProcessesUnder(tree_).empty();
  }

 protected:
  std::string tree_, folder_;
};

}  // namespace zarvet::test
