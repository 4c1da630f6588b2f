// Putting an export at a destination in a folder others may write: what stands at the name
// decides whether it is replaced or refused, and no failure leaves a partial file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "DestinationFile.h"
#include "FaultyFileLayer.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using zarvet::test::ReadFile;
using zarvet::test::WriteFile;

// Each test gets a destination folder, a source in a second folder and a victim file in a third.
// The victim is what a link at the destination points to, so a publish that wrote through the link
// would change it.
class DestinationFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = zarvet::test::MakeDir("shared");
    source_ = zarvet::test::MakeDir("private") + "/export.csv";
    // The source is 200003 bytes with a distinct tail, so a copy that stops early differs from it
    // both in size and in its last bytes.
    ASSERT_TRUE(WriteFile(source_, std::string(200000, 'n') + "new"));
    victim_ = zarvet::test::MakeDir("victim") + "/precious";
    ASSERT_TRUE(WriteFile(victim_, "precious"));
  }
  // The folder's entries besides the destination: temporary files left behind.
  std::vector<std::string> Leftovers(const std::string& destination) const {
    // Paths are compared by their text, so the destination must be spelled as the iterator yields
    // it, folder_ + "/" + name. Another spelling of the same file would count as a leftover.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_))
      if (e.path() != destination) names.push_back(e.path().filename().string());
    return names;
  }
  // Matches any part of a message, so a caller can look for the fixed words together with the path
  // and ignore the rest.
  bool Logged(const std::string& text) const {
    for (const auto& r : log_.Records())
      if (r.message.find(text) != std::string::npos) return true;
    return false;
  }

  zarvet::test::LogRecorder log_;
  std::string folder_, source_, victim_;
};

TEST_F(DestinationFile, RegularFileOrNothingIsReplacedWholeAnythingElseIsRefusedAndItsTargetKept) {
  struct Case {
    // Serves both as the trace text and as the file name, so each case has a destination of its
    // own, such as "FIFO.csv".
    const char* name;
    std::function<void(const std::string&)> plant;
    PublishResult result;
  } cases[] = {
      {"nothing", [](const std::string&) {}, PublishResult::kDone},
      {"regular file", [](const std::string& d) { WriteFile(d, "old"); }, PublishResult::kDone},
      {"link to another file", [this](const std::string& d) { fs::create_symlink(victim_, d); },
       PublishResult::kRefused},
      {"link to nothing", [this](const std::string& d) { fs::create_symlink(victim_ + ".new", d); },
       PublishResult::kRefused},
      {"folder", [](const std::string& d) { fs::create_directory(d); }, PublishResult::kRefused},
      {"FIFO", [](const std::string& d) { mkfifo(d.c_str(), 0600); }, PublishResult::kRefused},
  };
  const std::string expected = ReadFile(source_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string destination = folder_ + "/" + c.name + ".csv";
    c.plant(destination);
    // Drops what earlier cases logged, so the refusal looked for below must come from this call.
    log_.Clear();
    EXPECT_EQ(PublishExport(source_, destination), c.result);
    // lstat looks at the entry itself. With stat, the link to the victim would pass for a regular
    // file and the link to nothing would fail with ENOENT.
    struct stat st {};
    ASSERT_EQ(lstat(destination.c_str(), &st), 0);
    if (c.result == PublishResult::kDone) {
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(ReadFile(destination), expected);
    } else {
      EXPECT_FALSE(S_ISREG(st.st_mode)) << "left as it was";
      EXPECT_TRUE(Logged("refused. path=" + destination));
    }
    // Both link targets are checked in each case: the existing one must keep its bytes, and the
    // absent one must not have been created through the dangling link.
    EXPECT_EQ(ReadFile(victim_), "precious");
    EXPECT_FALSE(fs::exists(victim_ + ".new"));
    // remove_all also takes the folder case and removes a link without touching its target.
    fs::remove_all(destination);
    EXPECT_TRUE(Leftovers(destination).empty());
  }
}

TEST_F(DestinationFile, NewFileFollowsTheUsersUmask) {
  for (mode_t mask : {022, 077, 027}) {
    // The umask belongs to the whole process, so it is put back right after the publish, before an
    // assertion can leave the test early.
    const mode_t saved = umask(mask);
    const std::string destination = folder_ + "/umask.csv";
    EXPECT_EQ(PublishExport(source_, destination), PublishResult::kDone);
    umask(saved);
    struct stat st {};
    ASSERT_EQ(stat(destination.c_str(), &st), 0);
    // The expected modes are 0644 for 022, 0600 for 077 and 0640 for 027.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    // The next mask needs an absent destination, since this test is about the mode of a new file.
    fs::remove(destination);
  }
}

// Every failing step of the write, at each of its calls, is reported and leaves the old
// destination or the whole new one, and no temporary file beside it.
TEST_F(DestinationFile, FailureAtAnyStepKeepsTheOldFileWholeAndLeavesNothingBeside) {
  using Op = zarvet::test::FaultyFileLayer::Op;
  const std::string destination = folder_ + "/jobs.csv";
  const std::string expected = ReadFile(source_);
  // One kind of operation is made to fail at a time, so n counts calls of that kind alone.
  for (Op op : {Op::Open, Op::Read, Op::Write, Op::Sync, Op::Close, Op::Rename}) {
    // There is no upper bound here because the number of calls is not known: if an operation is
    // called three times, n = 4 no longer fires and ends the loop with a clean publish.
    for (int n = 1;; ++n) {
      SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << " call " << n);
      ASSERT_TRUE(WriteFile(destination, "old"));
      zarvet::test::FaultyFileLayer faults({op}, n, ENOSPC);
      PublishResult result;
      {
        // The faults cover the publish alone. The layer is gone again before the destination is
        // read back for checking.
        zarvet::test::ScopedFileLayer layer(&faults);
        result = PublishExport(source_, destination);
      }
      const std::string written = ReadFile(destination);
      if (!faults.Fired()) {
        EXPECT_EQ(result, PublishResult::kDone);
        EXPECT_TRUE(written == expected) << "the new file, whole";
        break;
      }
      // A failed close of a descriptor that was only read (the source, the folder) loses nothing.
      if (op != Op::Close || result != PublishResult::kDone) {
        EXPECT_EQ(result, PublishResult::kFailed);
      }
      // A fault after the rename finds the new file already in place, so either content is
      // accepted, but never a part or a mix.
      EXPECT_TRUE(written == "old" || written == expected) << written.size() << " bytes";
      if (result == PublishResult::kDone) {
        EXPECT_TRUE(written == expected);
      }
      EXPECT_TRUE(Leftovers(destination).empty());
      // Stops the otherwise endless loop if the fault still fires at call 100.
      ASSERT_LT(n, 100);
    }
  }
}

}  // namespace
