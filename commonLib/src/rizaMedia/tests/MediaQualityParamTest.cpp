/*
 * Tests how media quality packages are received from the simulated printer, unpacked into a folder
 * and searched afterwards. Packages are built with the library's own archive and sort functions,
 * cut to the form the printer sends, joined, and put into the simulator with Hold.
 * ReceiveMediaQualityParamFiles then fetches them, extracts them into the target folder and can
 * return a list, which ReleaseMiniPopInfoEx frees. Data with a wrong layout must leave the folder
 * and the caller's outputs unchanged. Several tests also count leftover temporary archives, which
 * must be none.
 */
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "CCommonUtility.h"
#include "MediaQualityParam.h"
#include "MediaSimTestSupport.h"
#include "TarTestSupport.h"
#include "rizaMedia.h"

using namespace media_test;
using zarvet::test::MakeDir;

namespace fs = std::filesystem;

namespace {

class MediaQuality : public MediaSimTest {
 protected:
  void SetUp() override {
    MediaSimTest::SetUp();
    // Sources and archives are built in the work folder and the received files go into a subfolder
    // of their own, so a check that the target is empty sees only what the receive call wrote.
    work_ = MakeDir("quality");
    target_ = work_ + "/target";
    fs::create_directories(target_);
  }
  // One package as the printer sends it: a rewritten MiniPOP without its end blocks.
  std::string Block(const std::string& name, const std::string& type, bool withHmn = true) {
    const std::string src = work_ + "/src-" + name;
    tar_test::MakeFile(src + "/" + name + "/MIT.bin", "mit of " + name);
    // 600 bytes is more than one 512-byte tar block, so this entry's data takes up two blocks, the
    // second one padded.
    if (withHmn) tar_test::MakeFile(src + "/" + name + "/HMN.xml", std::string(600, 'n'));
    const std::string tar = work_ + "/" + name + ".tar";
    EXPECT_EQ(ArchiveMiniPOP(src.c_str(), tar.c_str(), type.c_str()), 0u);
    // Source and destination are the same path, so the archive is rewritten in place.
    EXPECT_EQ(SortFileOrderOnMiniPOP(tar.c_str(), tar.c_str(), 1), 0u);
    const std::string bytes = zarvet::test::ReadFile(tar);
    // A tar file ends with two zero blocks of 512 bytes, 1024 in all. With them cut off, two
    // packages can simply be joined; left in, they would be extra bytes between the packages.
    return bytes.substr(0, bytes.size() - 1024);
  }
  // Counts the entries in the temporary folder whose names hold the archive's name, adding each
  // comparison as 0 or 1. A folder that does not exist counts as zero.
  size_t TemporaryArchives() {
    std::string folder;
    EXPECT_TRUE(CCommonUtility::GetTempFolderPath(&folder));
    size_t n = 0;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder))
        n += e.path().filename().string().find("mediaQualityParamData") != std::string::npos;
    return n;
  }
  std::string work_, target_;
};

// The hex string given to Block comes back as fields of the record. In "0102ab12" the first pair
// gives type 1 and the last four digits give the USB ID 0xAB12. The longer "03040c0d0506" adds two
// pairs at its end: format version 5 and link group 6.
TEST_F(MediaQuality, TwoPackagesAreExtractedAndListedWithoutTheirSlash) {
  Hold("media_block_header_all", Block("miniPOP_A", "0102ab12") + Block("miniPOP_B", "03040c0d0506"));
  const _tagRizaConfig config = Config();
  MINIPOP_INFO_EX* out = nullptr;
  unsigned count = 0;
  ASSERT_EQ(ReceiveMediaQualityParamFiles(&config, target_.c_str(), &out, &count), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(out[0].archivedPath, "miniPOP_A");
  EXPECT_STREQ(out[1].archivedPath, "miniPOP_B");
  EXPECT_EQ(static_cast<unsigned>(out[0].info.type), 1u);
  EXPECT_EQ(static_cast<unsigned>(out[0].info.usbId), 0xAB12u);
  EXPECT_EQ(static_cast<unsigned>(out[1].info.minipopFormatVersion), 5u);
  EXPECT_EQ(static_cast<unsigned>(out[1].info.calibLinkGroup), 6u);
  ReleaseMiniPopInfoEx(out, static_cast<int>(count));
  EXPECT_EQ(zarvet::test::ReadFile(target_ + "/miniPOP_B/MIT.bin"), "mit of miniPOP_B");
  EXPECT_EQ(TemporaryArchives(), 0u);
  // Both packages arrive through a single ReceiveData command.
  const std::vector<SimCommand> asked = Sent("ReceiveData");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Param("zeph:format"), "media_block_header_all");

  char path[64];
  unsigned size = sizeof path;
  // With the work folder as current directory, the search can be given the short relative name
  // "target", and the result fits into 64 bytes however long the full path is. The "A" at the end
  // of the paper type selects miniPOP_A, and file type 20 selects HMN.xml.
  ASSERT_EQ(chdir(work_.c_str()), 0);
  EXPECT_EQ(SearchFileInMediaQualityParamFiles("target", "custom-media-type-quorix-A", 20, path, &size), 0u);
  EXPECT_STREQ(path, "target/miniPOP_A/HMN.xml");
}

TEST_F(MediaQuality, DataNotLaidOutAsPackagesIsRefusedBeforeAnythingIsWritten) {
  const std::string good = Block("miniPOP_A", "0102ab12");
  std::string noLength = good, noVersion = good, overrun = good;
  // The package states its own length in the 8 bytes from offset 358, followed by two version
  // digits at 366 and 367. Each broken copy changes one thing only, so every row tests its own
  // check.
  std::memset(noLength.data() + 358, 0, 8);
  noVersion[366] = noVersion[367] = '0';
  overrun += std::string(512, '\0');
  overrun[358] = static_cast<char>(overrun[358] + 0);  // same digits: the block ends before the extra bytes
  const std::string digits = std::to_string(good.size() - 512);
  std::string shorter = good;
  // The length is written as decimal digits with the lowest first and NULs after the last. For
  // example, a shortened length of 3072 would be stored as "2703" and four NULs. The value is one
  // tar block less than the package really has.
  for (size_t i = 0; i < 8; ++i) shorter[358 + i] = i < digits.size() ? digits[digits.size() - 1 - i] : '\0';
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {{"length digits all NUL", noLength},
               {"version 00", noVersion},
               {"entries overrun the stated length", shorter},
               {"no HMN entry", Block("miniPOP_C", "0102ab12", false)},
               {"bytes after the last block", overrun}};
  const _tagRizaConfig config = Config();
  for (const Case& c : cases) {
    Hold("media_block_header_all", c.data);
    MINIPOP_INFO_EX* out = nullptr;
    // The 9 is a marker: finding it unchanged after the call shows that a refused answer does not
    // touch the count.
    unsigned count = 9;
    EXPECT_EQ(ReceiveMediaQualityParamFiles(&config, target_.c_str(), &out, &count), 8u) << c.what;
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(count, 9u);
    // An empty target shows that the layout is checked before the first entry is extracted.
    EXPECT_TRUE(fs::is_empty(target_)) << c.what;
  }
  EXPECT_EQ(TemporaryArchives(), 0u);

  // Data of length 0 holds no package and passes the layout check; the application-data filter
  // itself reports an answer without data (10) before the check is reached.
  EXPECT_TRUE(VerifyMediaQualityParamFilesData(nullptr, 0));
  Hold("media_block_header_all", "");
  MINIPOP_INFO_EX* out = nullptr;
  unsigned count = 9;
  EXPECT_EQ(ReceiveMediaQualityParamFiles(&config, target_.c_str(), &out, &count), 10u);
  EXPECT_EQ(count, 9u);
  EXPECT_EQ(ReceiveMediaQualityParamFiles(&config, target_.c_str(), &out, nullptr), 6u);
  Hold("media_block_header_all", Block("miniPOP_D", "0102ab12"));
  // The two output pointers belong together. A list pointer without a count gives 6, but leaving
  // out both is allowed: the files are extracted and no list is built.
  EXPECT_EQ(ReceiveMediaQualityParamFiles(&config, target_.c_str(), nullptr, nullptr), 0u) << "no list wanted";
  EXPECT_TRUE(fs::exists(target_ + "/miniPOP_D/HMN.xml"));
}

TEST_F(MediaQuality, SearchTriesTheNamesInOrderAndReportsTheNeededSize) {
  ASSERT_EQ(chdir(work_.c_str()), 0);
  // "fold/miniPOP_ABC/HMI2.xml" padded to 40 bytes by the folder's name.
  const std::string folder = std::string(40 - std::string("/miniPOP_ABC/HMI2.xml").size(), 'f');
  tar_test::MakeFile(folder + "/miniPOP_ABC/HMI2.xml", "2");
  tar_test::MakeFile(folder + "/miniPOP_ABC/HMI3.xml", "3");
  const char* paper = "custom-media-type-quorix-ABC";
  char path[64] = "untouched";
  struct Case {
    unsigned fileType, size, result, sizeAfter;
    // Size 41 is just enough and 40 gives 9 with the needed size reported. Type 0 tries the HMI
    // names in order and takes HMI2.xml, as there is no HMI1.xml. Types 1 and 10 name files that
    // are missing and give 31, while type 4 is not accepted and gives 6. In these last three rows
    // neither the size nor the path is changed.
    const char* path;
  } cases[] = {{0, 41, 0, 41, "HMI2.xml"}, {0, 40, 9, 41, "untouched"}, {3, 64, 0, 41, "HMI3.xml"},
               {1, 64, 31, 64, "untouched"}, {10, 64, 31, 64, "untouched"}, {4, 64, 6, 64, "untouched"}};
  for (const Case& c : cases) {
    // The path is reset for every row, since a successful row before it has overwritten the
    // buffer.
    std::strcpy(path, "untouched");
    unsigned size = c.size;
    EXPECT_EQ(SearchFileInMediaQualityParamFiles(folder.c_str(), paper, c.fileType, path, &size), c.result)
        << c.fileType << "/" << c.size;
    EXPECT_EQ(size, c.sizeAfter) << c.fileType << "/" << c.size;
    EXPECT_NE(std::string(path).find(c.path), std::string::npos) << path;
  }
  unsigned size = 64;
  // The paper type becomes part of a path, so names that hold a separator or are ".." are refused
  // with 6 before they can lead out of the folder.
  for (const char* bad : {"custom-media-type-quorix-../x", "..", "a/b"})
    EXPECT_EQ(SearchFileInMediaQualityParamFiles(folder.c_str(), bad, 0, path, &size), 6u) << bad;
  EXPECT_EQ(SearchFileInMediaQualityParamFiles(nullptr, paper, 0, path, &size), 6u);
}

TEST_F(MediaQuality, ReceivesOnSeveralThreadsEachUseTheirOwnTemporaryArchive) {
  Hold("media_block_header_all", Block("miniPOP_A", "0102ab12") + Block("miniPOP_B", "0102ab12"));
  constexpr int kThreads = 4;
  const _tagRizaConfig config = Config();
  // The results start at 99, so a thread that stored nothing would fail the check. Each thread
  // writes only its own elements, and these are read after join.
  std::vector<uint32_t> results(kThreads, 99), counts(kThreads, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // Every thread gets a target folder of its own, so the only place where the calls could
    // collide is the temporary archive.
    fs::create_directories(target_ + std::to_string(i));
    threads.emplace_back([&, i] {
      MINIPOP_INFO_EX* out = nullptr;
      unsigned count = 0;
      results[i] = ReceiveMediaQualityParamFiles(&config, (target_ + std::to_string(i)).c_str(), &out, &count);
      counts[i] = count;
      if (out) ReleaseMiniPopInfoEx(out, static_cast<int>(count));
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(results[i], 0u) << i;
    EXPECT_EQ(counts[i], 2u) << i;
    EXPECT_EQ(zarvet::test::ReadFile(target_ + std::to_string(i) + "/miniPOP_A/HMN.xml"), std::string(600, 'n'));
  }
  EXPECT_EQ(TemporaryArchives(), 0u);
}

}  // namespace
