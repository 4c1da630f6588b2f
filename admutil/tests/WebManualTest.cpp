/*
 * Checks that StartWebManual joins its parts into one URL and passes it to the desktop's opener,
 * and that OpenURLWithDefaultHandler copes with openers that fail or keep running. The fake opener
 * is found through PATH and appends what it receives to a file, which the tests read back. Unlike
 * the counting calls, StartWebManual returns 1 for success and 0 for failure.
 */
#include <sys/wait.h>

#include <cerrno>

#include "AdmUtilTestSupport.h"
#include "MacUtility.h"

namespace {

using zarvet::test::ReadFile;

// A fake xdg-open first in PATH records the URLs it is asked to open.
class WebManual : public admutil_test::UsageTest {
 protected:
  // The base fixture comes first, as it sets up the recording logger. The exit code variable is
  // cleared so that a value inherited from the environment cannot make the opener fail.
  void SetUp() override {
    UsageTest::SetUp();
    std::string bin = zarvet::test::MakeDir("bin");
    std::filesystem::create_symlink(TEST_HELPERS_DIR "/fakeopener", bin + "/xdg-open");
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    opened_ = zarvet::test::Root() + "/opened.txt";
    setenv("FAKE_OPENER_LOG", opened_.c_str(), 1);
    unsetenv("FAKE_OPENER_EXIT");
  }
  int Open(const char* base, const char* extra, uint16_t langId) {
    return StartWebManual(nullptr, base, "&", "P1", extra, "P2", langId, "P3", "P4");
  }
  std::string Opened() const { return ReadFile(opened_); }
  std::string opened_;
};

TEST_F(WebManual, OpensTheJoinedQueryUrl) {
  // The separator precedes each part, and the optional extra part is left out when null or empty.
  // The extra text is percent-encoded: in "x&LNG=DE/?#" the & becomes %26 and the = becomes %3D,
  // so it cannot add a second LNG and the language stays EN. The unknown id 9999 also gives EN.
  struct Case {
    const char* extra;
    uint16_t langId;
    const char* url;
  } cases[] = {
      {nullptr, 1041, "http://m.example/manual.cgi?&P1&OSV=M&P2&LNG=JP&P3&P4"},
      {"", 1041, "http://m.example/manual.cgi?&P1&OSV=M&P2&LNG=JP&P3&P4"},
      {"a b", 1041, "http://m.example/manual.cgi?&P1&a%20b&OSV=M&P2&LNG=JP&P3&P4"},
      {"ab", 2052, "http://m.example/manual.cgi?&P1&ab&OSV=M&P2&LNG=SC&P3&P4"},
      {"x&LNG=DE/?#", 1033, "http://m.example/manual.cgi?&P1&x%26LNG%3DDE%2F%3F%23&OSV=M&P2&LNG=EN&P3&P4"},
      {nullptr, 9999, "http://m.example/manual.cgi?&P1&OSV=M&P2&LNG=EN&P3&P4"},
  };
  for (const auto& c : cases) {
    // The fake appends to its file, so an earlier case's line would otherwise remain.
    std::filesystem::remove(opened_);
    EXPECT_EQ(Open("http://m.example/manual.cgi?", c.extra, c.langId), 1) << c.url;
    EXPECT_EQ(Opened(), std::string(c.url) + "\n");
  }
}

TEST_F(WebManual, OnlyWebAddressesAreOpened) {
  for (const char* base : {"file:///etc/passwd?", "javascript:x?", "-http://m.example?", "m.example?",
                           "http://m example/?"}) {
    EXPECT_EQ(Open(base, nullptr, 1041), 0) << base;
  }
  // The fake writes a line feed even without arguments, so an empty text means it was never run.
  EXPECT_EQ(Opened(), "");
  EXPECT_TRUE(log_.Contains("NSWorkspace(openURL) in StartWebManual failed."));
  // The scheme is matched without regard to case.
  EXPECT_EQ(Open("HTTPS://m.example/manual.cgi?", nullptr, 1041), 1);
}

TEST_F(WebManual, OpenerFailureGivesZero) {
  setenv("FAKE_OPENER_EXIT", "4", 1);
  EXPECT_EQ(Open("http://m.example/manual.cgi?", nullptr, 1041), 0);
  EXPECT_TRUE(log_.Contains("NSWorkspace(openURL) in StartWebManual failed."));
  // An empty folder as the whole PATH leaves no opener to be found, which must also give 0.
  setenv("PATH", zarvet::test::MakeDir("empty").c_str(), 1);
  unsetenv("FAKE_OPENER_EXIT");
  EXPECT_EQ(Open("http://m.example/manual.cgi?", nullptr, 1041), 0);
}

TEST_F(WebManual, HandlerThatStaysRunningCountsAsOpenedAndIsReapedLater) {
  setenv("FAKE_OPENER_SLEEP_MS", "300", 1);
  // The fake records the URL and then sleeps 300 ms, well past the 20 ms wait, so the call returns
  // while the child is still running.
  EXPECT_TRUE(OpenURLWithDefaultHandler("http://m.example/a", 20));
  unsetenv("FAKE_OPENER_SLEEP_MS");
  // Until the first handler has exited (left unreaped, so the next call must reap it).
  for (int i = 0; i < 1000; ++i) {
    // WNOWAIT reports the exited child without reaping it.
    siginfo_t info{};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0) break;
    Sleep(10);
  }
  // With the sleep unset this opener ends well within 2000 ms; the call must reap it and the first
  // one too.
  EXPECT_TRUE(OpenURLWithDefaultHandler("http://m.example/b", 2000));
  EXPECT_EQ(Opened(), "http://m.example/a\nhttp://m.example/b\n");
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // no child left unreaped
  EXPECT_EQ(errno, ECHILD);
}

// The null extra part is allowed; it is the missing P3 and the missing base that are refused.
TEST_F(WebManual, MissingPartsOpenNothing) {
  EXPECT_EQ(StartWebManual(nullptr, "http://m.example?", "&", "P1", nullptr, "P2", 1041, nullptr, "P4"), 0);
  EXPECT_EQ(StartWebManual(nullptr, nullptr, "&", "P1", nullptr, "P2", 1041, "P3", "P4"), 0);
  EXPECT_EQ(Opened(), "");
  EXPECT_TRUE(log_.Contains("StartWebManual received NULL pointer ["));
}

}  // namespace
