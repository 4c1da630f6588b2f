// The demo with a display, on an X server of the test's own: the application shows the priced
// jobs until the demo ends, however it is ended, and its screenshot shows the first page as the
// server drew it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "DemoScreenshotCheck.h"

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOnDisplay = "demo: zarvet is on the display; quit it to end";

bool TreeRuns(const std::string& tree, const std::string& program) {
  for (pid_t pid : ProcessesUnder(tree)) {
    std::error_code ec;
    if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename() == program) return true;
  }
  return false;
}

TEST_F(DemoRun, AScreenshotShowsTheFirstPageOfPricedJobsAsTheXServerDrewItAndThenQuits) {
  XServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
  const std::string png = folder_ + "/shots/main-window.png";
  fs::create_directories(folder_ + "/shots");
  Child run(Launcher(), {"run", "--screenshot", png}, DisplayEnv(x.Display()));
  const std::string output = run.ReadAll();
  const int status = run.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("demo: screenshot in " + png + " and " + DumpPath(png) + "\n"), std::string::npos) << output;
  EXPECT_EQ(output.find('\t'), std::string::npos) << "no table on the terminal";
  ExpectFirstPageScreenshot(png, 288);
  EXPECT_TRUE(TreeEmpties(1000));
}

TEST_F(DemoRun, AScreenshotWithoutADisplayIsRefusedBeforeAnythingStarts) {
  Child run(Launcher(), {"run", "--screenshot", folder_ + "/shot.png"}, Env());
  const std::string output = run.ReadAll();
  const int status = run.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << output;
  EXPECT_FALSE(fs::exists(folder_ + "/sim.conf"));
}

// One way of ending a run with a display, as a user ends it.
struct Ending {
  const char* name;
  const char* pauseAt;
  std::function<void(Child&, const std::string& display)> end;
  int exitCode;
  const char* firstStopped;  // the first process the demo names as stopped
};

// Runs the demo once per ending in one state folder (so all but the first are second runs): each
// ends with its code within 35 s, and no process of the tree is left.
void RunEndings(DemoRun& test, const std::vector<Ending>& endings) {
  XServer x;
  if (x.Display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    Child run(test.Launcher(), {"run"}, test.DisplayEnv(x.Display(), e.pauseAt));
    const std::string output = ReadUpTo(run, kOnDisplay);
    ASSERT_NE(output.find(std::string(kOnDisplay) + "\n"), std::string::npos) << output;
    EXPECT_EQ(output.find('\t'), std::string::npos) << "no table on the terminal";
    // The application's window is up before it is ended.
    for (int waited = 0; waited < 5000 && !TreeRuns(test.Tree(), "zarvet"); waited += 50)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(TreeRuns(test.Tree(), "zarvet"));
    const auto start = std::chrono::steady_clock::now();
    e.end(run, x.Display());
    const std::string rest = run.ReadAll();
    const int status = run.Wait();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(35));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == e.exitCode) << rest;
    EXPECT_NE(rest.find(std::string("demo: stopped ") + e.firstStopped + " ("), std::string::npos) << rest;
    EXPECT_NE(rest.find("; no process left"), std::string::npos) << rest;
    EXPECT_TRUE(test.TreeEmpties(1000));
  }
}

// File, Quit by its shortcut ends the application itself; SIGTERM to the demo ends it first.
TEST_F(DemoRun, FileQuitOrSigtermEndsADisplayRunWith0AndLeavesNoProcess) {
  if (!fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool on this machine";
  RunEndings(*this, {
      {"File, Quit", "",
       [this](Child& run, const std::string& display) {
         const std::string xdotool = "DISPLAY=" + display + " xdotool ";
         const std::string quit = xdotool + "search --sync --onlyvisible --name '^zarvet$' windowfocus --sync key ctrl+q";
         // A first start's notice is a window-modal box over the main window (also titled "zarvet")
         // and takes the keys first; as a user would, the test closes it and presses the shortcut again.
         const std::string closeBoxes = xdotool + "search --onlyvisible --name '^zarvet$' | while read w; do " + xdotool +
                                        "windowfocus --sync $w key Escape; done";
         for (int attempt = 0; attempt < 3 && TreeRuns(tree_, "zarvet"); ++attempt) {
           // Their answers are not checked: a window that ends on the key fails xdotool's last send.
           if (attempt > 0) (void)std::system(closeBoxes.c_str());
           (void)std::system(quit.c_str());
           // The application ends by itself; a quit during the first refresh waits for it.
           for (int waited = 0; waited < 8000 && TreeRuns(tree_, "zarvet"); waited += 50)
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
         }
         if (TreeRuns(tree_, "zarvet")) {
           ADD_FAILURE() << "File, Quit did not end the application";
           kill(run.Pid(), SIGTERM);
         }
       },
       0, "printer-sim"},
      {"SIGTERM", "", [](Child& run, const std::string&) { kill(run.Pid(), SIGTERM); }, 0, "zarvet"},
  });
}

// Ctrl+C while the application runs, and while the demo stops it after a SIGTERM (held there).
TEST_F(DemoRun, CtrlCWhileTheApplicationRunsOrQuitsEndsWith130AndLeavesNoProcess) {
  RunEndings(*this, {
      {"Ctrl+C while it runs", "", [](Child& run, const std::string&) { kill(run.Pid(), SIGINT); }, 130, "zarvet"},
      {"Ctrl+C while it quits", "quit",
       [](Child& run, const std::string&) {
         kill(run.Pid(), SIGTERM);
         ASSERT_EQ(run.ReadLine(), "demo: paused at quit");
         kill(run.Pid(), SIGINT);
       },
       130, "zarvet"},
  });
}

// scripts/test's run of scripts/demo under Xvfb leaves its screenshot here; the same check.
TEST(DemoScreenshot, TheScreenshotScriptsTestLeftShowsTheFirstPage) {
  const char* png = std::getenv("ZARVET_DEMO_SCREENSHOT_CHECK");
  if (!png || !*png) GTEST_SKIP() << "scripts/test names the screenshot in ZARVET_DEMO_SCREENSHOT_CHECK";
  ExpectFirstPageScreenshot(png, 288);
}

}  // namespace
}  // namespace zarvet::test
