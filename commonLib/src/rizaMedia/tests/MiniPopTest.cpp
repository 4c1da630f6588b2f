/*
 * Checks the plug-in's functions for miniPOP tar archives: reading the type text, sorting,
 * listing, packing, unpacking and the two compression calls. Each test prepares its input in a
 * folder of its own, as tar bytes or as a directory tree, then compares the result code and
 * whatever was written. The type text links several of the functions: packing takes it, reading
 * splits it into fields, and sorting has to preserve it. Result codes belong to the single
 * function, so a missing input is 1 for ReadMiniPOPInfo, 31 for ReadArchivedPaths and 3010 for
 * SortFileOrderOnMiniPOP.
 */
#include <filesystem>

#include "MediaTestSupport.h"
#include "TarTestSupport.h"
#include "rizaMedia.h"

using namespace tar_test;
using zarvet::test::MakeDir;
using zarvet::test::ReadFile;
using zarvet::test::WriteFile;
namespace fs = std::filesystem;

namespace {

class MiniPop : public media_test::MediaTest {
 protected:
  // The folder name includes the running test's name, which keeps the files of different tests
  // apart.
  void SetUp() override {
    MediaTest::SetUp();
    dir_ = MakeDir(std::string("minipop-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // Uses EXPECT_TRUE because a fatal ASSERT is only allowed in functions returning void; the path
  // is returned even when writing failed.
  std::string Write(const std::string& name, const std::vector<Entry>& entries) {
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(WriteFile(path, Archive(entries)));
    return path;
  }
  std::string dir_;
};

// The type text is read as hex digits in either case: two for the kind, two for the version, four
// for the USB id, then optionally two for the format and two for the group. "0102AB120305" gives
// 1, 2, 0xAB12, 3 and 5, while "0102ab12" leaves the last two at 0. Fewer than the eight required
// digits, or a bad digit even in an optional pair, rejects the whole text with 1.
TEST_F(MiniPop, TypeTextFieldsAreReadFromTheFirstHeader) {
  struct Case {
    const char* type;
    uint32_t result;
    uint8_t kind, version;
    uint16_t usb, format;
    uint8_t group;
  };
  const Case cases[] = {{"0102ab12", 0, 1, 2, 0xAB12, 0, 0},
                        {"0102AB120305", 0, 1, 2, 0xAB12, 3, 5},
                        {"0102ab1203", 0, 1, 2, 0xAB12, 3, 0},
                        {"01", 1, 0, 0, 0, 0, 0},
                        {"0102zz12", 1, 0, 0, 0, 0, 0},
                        {"0102ab12x3", 1, 0, 0, 0, 0, 0},
                        {"", 1, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    const std::string path = Write("t.tar", {{"miniPOP_A/", "", c.type}, {"miniPOP_A/HMN.xml", "n", ""}});
    miniPOPInfo* info = nullptr;
    ASSERT_EQ(ReadMiniPOPInfo(path.c_str(), &info), c.result) << c.type;
    // A rejected text must not hand out a record, so there is nothing to compare or release for
    // these rows.
    if (c.result != 0) {
      EXPECT_EQ(info, nullptr);
      continue;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(static_cast<unsigned>(info->type), static_cast<unsigned>(c.kind)) << c.type;
    EXPECT_EQ(static_cast<unsigned>(info->minipopVersion), static_cast<unsigned>(c.version)) << c.type;
    EXPECT_EQ(static_cast<unsigned>(info->usbId), static_cast<unsigned>(c.usb)) << c.type;
    EXPECT_EQ(static_cast<unsigned>(info->minipopFormatVersion), static_cast<unsigned>(c.format)) << c.type;
    EXPECT_EQ(static_cast<unsigned>(info->calibLinkGroup), static_cast<unsigned>(c.group)) << c.type;
    EXPECT_STREQ(info->prefix, c.type);
    EXPECT_EQ(ReleaseMiniPopInfo(info), 0u);
  }
  EXPECT_EQ(ReleaseMiniPopInfo(nullptr), 6u);
  miniPOPInfo* info = nullptr;
  EXPECT_EQ(ReadMiniPOPInfo((dir_ + "/missing").c_str(), &info), 1u);
  EXPECT_EQ(ReadMiniPOPInfo(nullptr, &info), 6u);
}

// The source lists HMN before HMI and MIT, so a plain copy could not pass. Files outside the three
// known kinds go to the end.
TEST_F(MiniPop, SortPutsTheFolderThenMitHmiAndHmnAndRefusesOtherVersions) {
  const std::string src = Write("s.tar", {{"miniPOP_Q/", "", "0102ab12"},
                                          {"miniPOP_Q/HMN.xml", "names", ""},
                                          {"miniPOP_Q/other", "o", ""},
                                          {"miniPOP_Q/HMI1.xml", "hmi", ""},
                                          {"miniPOP_Q/MIT.bin", "mit", ""}});
  const std::string dst = dir_ + "/d.tar";
  // The unsupported version has to be refused before the target is created, which is why this call
  // comes before the successful one.
  EXPECT_EQ(SortFileOrderOnMiniPOP(src.c_str(), dst.c_str(), 2), 6u);
  EXPECT_FALSE(fs::exists(dst));
  ASSERT_EQ(SortFileOrderOnMiniPOP(src.c_str(), dst.c_str(), 1), 0u);
  EXPECT_EQ(Names(dst), (std::vector<std::string>{"miniPOP_Q/", "miniPOP_Q/MIT.bin", "miniPOP_Q/HMI1.xml",
                                                  "miniPOP_Q/HMN.xml", "miniPOP_Q/other"}));
  miniPOPInfo* info = nullptr;
  ASSERT_EQ(ReadMiniPOPInfo(dst.c_str(), &info), 0u) << "the rewritten first header still carries the type";
  EXPECT_EQ(static_cast<unsigned>(info->usbId), 0xAB12u);
  ReleaseMiniPopInfo(info);
  // Offset 358 lies 13 bytes into the prefix field of the first ustar header, which starts at 345.
  // The 3584 bytes are 512 for the folder's header plus three times 1024, a header and one padded
  // data block for each of MIT, HMI and HMN; "other" is not counted. The literal is split before
  // "01" because \0 followed by those digits would be read as one octal escape.
  EXPECT_EQ(ReadFile(dst).substr(358, 10), std::string("4853\0\0\0\0" "01", 10)) << "the folder and three files: 3584 bytes";
  EXPECT_EQ(SortFileOrderOnMiniPOP((dir_ + "/missing").c_str(), dst.c_str(), 1), 3010u);
  EXPECT_EQ(SortFileOrderOnMiniPOP(nullptr, dst.c_str(), 1), 6u);
}

// Listing does not interpret the type text: "01" is accepted here although ReadMiniPOPInfo rejects
// it.
TEST_F(MiniPop, ArchivedPathsListEveryEntryWithItsIndex) {
  const std::string path = Write("p.tar", {{"miniPOP_A/", "", "01"}, {"miniPOP_A/HMN.xml", "n", ""}});
  archivedPathInfo* paths = nullptr;
  unsigned count = 0;
  ASSERT_EQ(ReadArchivedPaths(path.c_str(), &paths, &count), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(paths[1].path, "miniPOP_A/HMN.xml");
  EXPECT_EQ(paths[1].index, 1u);
  ReleaseArchivedPaths(paths, static_cast<int>(count));

  // Two zero blocks of 512 bytes are a tar end marker with no entries before it, which is reported
  // as 10 and not as an empty success.
  ASSERT_TRUE(WriteFile(dir_ + "/empty.tar", std::string(1024, '\0')));
  // Both outputs start with values that cannot be results, so the checks below prove that the
  // failing call resets them to null and 0.
  paths = reinterpret_cast<archivedPathInfo*>(1);
  count = 5;
  EXPECT_EQ(ReadArchivedPaths((dir_ + "/empty.tar").c_str(), &paths, &count), 10u);
  EXPECT_EQ(paths, nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ReadArchivedPaths((dir_ + "/missing.tar").c_str(), &paths, &count), 31u);
  // One header and one data block make exactly 1024 bytes, so the cut removes the end marker and
  // the archive counts as damaged.
  ASSERT_TRUE(WriteFile(dir_ + "/cut.tar", std::string(Archive({{"a", "x", ""}}), 0, 1024)));
  EXPECT_EQ(ReadArchivedPaths((dir_ + "/cut.tar").c_str(), &paths, &count), 1u);
  // The release functions must tolerate a null array with a non-zero count, and an array whose
  // count is 0.
  ReleaseArchivedPaths(nullptr, 3);
  ReleaseMiniPopInfoEx(nullptr, 3);
  ReleaseMiniPopInfoEx(static_cast<MINIPOP_INFO_EX*>(std::calloc(1, sizeof(MINIPOP_INFO_EX))), 0);
}

// The fixed modification time lies in the past, so equal times afterwards show that it was
// restored from the archive and not set by unpacking. The folder passed in is the parent of
// miniPOP_Z, and entry names are relative to it. The output folder is created beforehand because
// unpacking into a missing one fails with 3006.
TEST_F(MiniPop, PackedFolderSpreadsBackWithItsTimes) {
  MakeFile(dir_ + "/src/miniPOP_Z/HMN.xml", "names", 1700000000);
  fs::create_directories(dir_ + "/out");
  const std::string tar = dir_ + "/z.tar";
  ASSERT_EQ(ArchiveMiniPOP((dir_ + "/src").c_str(), tar.c_str(), "0102ab12"), 0u);
  EXPECT_EQ(Names(tar), (std::vector<std::string>{"miniPOP_Z/", "miniPOP_Z/HMN.xml"}));
  ASSERT_EQ(SpreadMiniPOP(tar.c_str(), (dir_ + "/out").c_str()), 0u);
  EXPECT_EQ(ReadFile(dir_ + "/out/miniPOP_Z/HMN.xml"), "names");
  EXPECT_EQ(fs::last_write_time(dir_ + "/out/miniPOP_Z/HMN.xml"),
            fs::last_write_time(dir_ + "/src/miniPOP_Z/HMN.xml"));

  fs::create_directories(dir_ + "/emptySrc");
  EXPECT_EQ(ArchiveMiniPOP((dir_ + "/emptySrc").c_str(), tar.c_str(), ""), 3005u);
  EXPECT_EQ(ArchiveMiniPOP(tar.c_str(), (dir_ + "/y.tar").c_str(), ""), 3005u) << "a file is no folder";
  // The type text is validated while packing, and a malformed one gives the same 3005 as a source
  // without content.
  EXPECT_EQ(ArchiveMiniPOP((dir_ + "/src").c_str(), tar.c_str(), "bad#type"), 3005u);
  EXPECT_EQ(SpreadMiniPOP(tar.c_str(), (dir_ + "/missing").c_str()), 3006u);
  EXPECT_EQ(SpreadMiniPOP(nullptr, "x"), 6u);
}

TEST_F(MiniPop, CompressionExportsFailWithoutWritingAnything) {
  // The literal is split before "data" because its first letters are hex digits and would extend
  // the \x7f escape. The length 12 covers the eight size bytes and four bytes of content.
  ASSERT_TRUE(WriteFile(dir_ + "/in", std::string("\xff\xff\xff\xff\xff\xff\xff\x7f" "data", 12)));
  EXPECT_EQ(CompressMiniPOP((dir_ + "/in").c_str(), (dir_ + "/c").c_str()), 1u);
  EXPECT_EQ(UncompressMiniPOP((dir_ + "/in").c_str(), (dir_ + "/u").c_str()), 1u)
      << "the size the first eight bytes claim is never allocated";
  EXPECT_FALSE(fs::exists(dir_ + "/c"));
  EXPECT_FALSE(fs::exists(dir_ + "/u"));
  EXPECT_EQ(CompressMiniPOP(nullptr, "x"), 6u);
  EXPECT_EQ(UncompressMiniPOP("x", nullptr), 6u);
}

}  // namespace
