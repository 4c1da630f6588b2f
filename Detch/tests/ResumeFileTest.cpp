// The resume file on its own: its format limits, and file faults that must keep the previous file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CConnectionJobLog.h"
#include "FaultyFileLayer.h"
#include "TestEnvironment.h"

namespace {

using zarvet::test::FaultyFileLayer;

// Tests CConnectionJobLog on real files in fresh folders: constructing it reads any existing file,
// SetData changes what it holds, and Write puts that on disk. Images built by hand and sizes read
// back pin down the layout. Recorder collects the logged messages with their codes, and a faulty
// file layer, installed for one scope, makes a chosen file step fail. The checks then cover the
// result, the file on disk and what a later write does.
struct Recorder : IDetchLogger {
  int WriteLog(const char*, int, const char*, int code, char, const char* message) override {
    // Joins message and code with a # so that one search text can require both, as in "mkdir
    // Error.#3202".
    lines.push_back(std::string(message) + "#" + std::to_string(code));
    return 0;
  }
  bool Has(const std::string& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// Gives the four bytes in the machine's own order, as the file holds them.
std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Lays out number, record size, record, hint count and 512 bytes a hint. Image(7, "abc", 2) is 12
// + 3 + 1024 = 1039 bytes, and the case one byte short keeps 1038 of them.
std::string Image(uint32_t number, const std::string& record, uint32_t hints) {
  return U32(number) + U32(static_cast<uint32_t>(record.size())) + record + U32(hints) +
         std::string(512u * hints, 'h');
}

TEST(ResumeFile, FormatLimitsDecideWhatIsRead) {
  struct Case {
    const char* what;
    std::string image;
    int result;
    // Null where no message is looked for. For the hint count case the image is cut at 11 bytes (4
    // + 4 + 3), just before the count, and 65536 is put there, one more than the largest accepted.
    const char* message;
  } cases[] = {
      {"exact", Image(7, "abc", 2), 0, nullptr},
      {"extra bytes ignored", Image(7, "abc", 2) + "tail", 0, nullptr},
      {"one byte short", Image(7, "abc", 2).substr(0, 12 + 3 + 1024 - 1), 22, "ReadData():File size error."},
      {"size 0", Image(7, "", 0), 22, "ReadData():File size error."},
      {"four bytes", U32(7), 22, "ReadData():File size error."},
      {"hint count 65536", Image(7, "abc", 0).substr(0, 11) + U32(65536), 22, "ReadData():hintCount error."},
  };
  for (const Case& c : cases) {
    const std::string folder = zarvet::test::MakeDir("join") + "/";
    // The file is named after the address without its colons; a name that has none, such as P1, is
    // used unchanged.
    ASSERT_TRUE(zarvet::test::WriteFile(folder + "AABBCCDDEEFF", c.image));
    Recorder log;
    CConnectionJobLog file("AA:BB:CC:DD:EE:FF", &log, folder);
    EXPECT_EQ(file.ReadData(), c.result) << c.what;
    if (c.message) {
      EXPECT_TRUE(log.Has(c.message)) << c.what;
    }
  }
  // The largest hint count is still accepted.
  const std::string folder = zarvet::test::MakeDir("join") + "/";
  ASSERT_TRUE(zarvet::test::WriteFile(folder + "P1", Image(3, "r", 65535)));
  CConnectionJobLog big("P1", nullptr, folder);
  EXPECT_FALSE(big.IsFailed());
  EXPECT_EQ(big.GetJobLogNo(), 3u);
}

TEST(ResumeFile, MissingFileMeansFirstRunAndNeverMatches) {
  const std::string folder = zarvet::test::MakeDir("join") + "/";
  CConnectionJobLog file("P1", nullptr, folder);
  EXPECT_TRUE(file.IsFirstTime());
  EXPECT_FALSE(file.IsFailed());
  EXPECT_EQ(file.GetJobLogNo(), 0u);
  const unsigned char bytes[] = {'x'};
  // With no file there is no stored record to compare, so the answer is false whatever is asked.
  EXPECT_FALSE(file.IsMatch(1, bytes));
}

TEST(ResumeFile, WriteCreatesTheJoinFolderOnlyBelowAnExistingParent) {
  const std::string parent = zarvet::test::MakeDir("logs");
  const tagJoblogHint_t hint{};
  const unsigned char record[] = {1, 2, 3};
  CConnectionJobLog file("P1", nullptr, parent + "/join/");
  file.SetData(9, 3, record, &hint, 1);
  EXPECT_EQ(file.Write(), 0);
  EXPECT_EQ(zarvet::test::ReadFile(parent + "/join/P1").size(), 12u + 3 + 512);

  Recorder log;
  // Only the last folder level is created: "missing" does not exist either, so making "join" below
  // it fails.
  CConnectionJobLog orphan("P1", &log, parent + "/missing/join/");
  orphan.SetData(9, 3, record, &hint, 1);
  EXPECT_EQ(orphan.Write(), 3202);
  EXPECT_TRUE(log.Has("WriteData():mkdir Error.#3202"));
}

TEST(ResumeFile, FailedFileStepKeepsThePreviousFileAndIsReported) {
  using Op = FaultyFileLayer::Op;
  const unsigned char first[] = {'o', 'l', 'd'}, second[] = {'n', 'e', 'w', '!'};
  const tagJoblogHint_t hint{};
  for (Op op : {Op::Open, Op::Write, Op::Sync, Op::Rename}) {
    // Fails the first call of the step, then the second, and so on. The loop needs no upper limit:
    // once n exceeds the calls Write makes, the fault does not fire, the write must succeed and
    // the next step's turn comes.
    for (int n = 1;; ++n) {
      const std::string folder = zarvet::test::MakeDir("join") + "/";
      {
        CConnectionJobLog writer("P1", nullptr, folder);
        writer.SetData(1, sizeof first, first, &hint, 1);
        ASSERT_EQ(writer.Write(), 0);
      }
      const std::string before = zarvet::test::ReadFile(folder + "P1");
      Recorder log;
      CConnectionJobLog file("P1", &log, folder);
      file.SetData(2, sizeof second, second, &hint, 1);
      FaultyFileLayer faults({op}, n);
      int result = 0;
      {
        // The faulty layer is in place for this one write only, so the later checks and the
        // repeated write use the normal one.
        zarvet::test::ScopedFileLayer scoped(&faults);
        result = file.Write();
      }
      if (!faults.Fired()) {
        EXPECT_EQ(result, 0);
        break;
      }
      SCOPED_TRACE(static_cast<int>(op));
      if (result == 0) {  // the fault hit after the new file was in place (syncing its folder)
        // The new record has four bytes against the old one's three, so a size of 528 instead of
        // 527 shows which file is in place.
        EXPECT_EQ(zarvet::test::ReadFile(folder + "P1").size(), 12u + sizeof second + 512);
        continue;
      }
      EXPECT_EQ(result, 3205);
      EXPECT_TRUE(log.Has("Write():WriteData Error.#3205"));
      EXPECT_EQ(zarvet::test::ReadFile(folder + "P1"), before);
      size_t entries = 0;
      for (const auto& e : std::filesystem::directory_iterator(folder)) entries += e.is_regular_file();
      EXPECT_EQ(entries, 1u);  // no temporary file left behind
      // Still changed: a later write puts the new content down.
      EXPECT_EQ(file.Write(), 0);
      EXPECT_EQ(zarvet::test::ReadFile(folder + "P1").size(), 12u + sizeof second + 512);
    }
  }
}

TEST(ResumeFile, SecondWriteWithoutNewDataWritesNothing) {
  const std::string folder = zarvet::test::MakeDir("join") + "/";
  const unsigned char record[] = {'r'};
  CConnectionJobLog file("P1", nullptr, folder);
  // A null hint pointer is allowed together with a count of 0.
  file.SetData(1, 1, record, nullptr, 0);
  ASSERT_EQ(file.Write(), 0);
  // Serves as a detector: any open during the second write would fire it, so a fault that has not
  // fired proves no file was opened.
  FaultyFileLayer faults({FaultyFileLayer::Op::Open}, 1);
  zarvet::test::ScopedFileLayer scoped(&faults);
  EXPECT_EQ(file.Write(), 0);
  EXPECT_FALSE(faults.Fired());
}

}  // namespace
