/*
 * Checks tar extraction and reordering against real files. The extraction tests build an archive
 * header by header, write it to disk, run expandTarFile and compare its code with what is then on
 * disk. The TarRemake fixture starts from an archive that archiveTarFile made of three files, and
 * its tests rewrite that archive or replace it first. Byte offsets in the checks follow the tar
 * layout: a 512-byte header, then data padded to whole 512-byte blocks.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "TarTestSupport.h"

using namespace tar_test;
using zarvet::test::MakeDir;
using zarvet::test::ReadFile;
using zarvet::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// The recursive iterator does not follow folder links by default, so a link counts as one entry
// and what lies behind it is not counted.
size_t CountEntries(const std::string& dir) {
  size_t n = 0;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) ++n;
  return n;
}

struct EscapeCase {
  const char* what;
  std::vector<Entry> entries;
};

// A target folder with links out of it; nothing may change outside it, and nothing of a refused
// archive may appear in it either.
TEST(TarExtract, EntriesThatWouldLeaveTheTargetAreRefused) {
  const std::string dir = MakeDir("tar-escape");
  const std::string target = dir + "/target", outside = dir + "/outside";
  fs::create_directories(target);
  fs::create_directories(outside);
  ASSERT_TRUE(WriteFile(outside + "/victim", "keep"));
  // Both links exist before extraction, so entries such as d/x hold no parent component and leave
  // the target only through the file system.
  ASSERT_EQ(symlink(outside.c_str(), (target + "/d").c_str()), 0);
  ASSERT_EQ(symlink((outside + "/victim").c_str(), (target + "/f").c_str()), 0);
  const EscapeCase cases[] = {
      {"parent component", {{"../evil", "x", ""}}},
      {"inner parent component", {{"a/../../evil", "x", ""}}},
      {"absolute name", {{"/etc/x", "x", ""}}},
      {"through a linked folder", {{"d/x", "x", ""}}},
      {"folder entry through a linked folder", {{"d/sub/", "", ""}}},
      {"file at a link", {{"f", "overwrite", ""}}},
      {"folder at a link", {{"d/", "", ""}}},
      {"refused after a good entry", {{"good", "x", ""}, {"../evil", "x", ""}}},
  };
  // All cases share one target, so the links must survive each refusal for the next case to mean
  // anything. Both ../evil and a/../../evil would land at dir/evil, which is why that one path is
  // checked.
  for (const EscapeCase& c : cases) {
    ASSERT_TRUE(WriteFile(dir + "/x.tar", Archive(c.entries)));
    EXPECT_EQ(tarLib::expandTarFile(dir + "/x.tar", target, 1), tarLib::kInvalidName) << c.what;
    EXPECT_EQ(ReadFile(outside + "/victim"), "keep") << c.what;
    EXPECT_EQ(CountEntries(outside), 1u) << c.what;
    EXPECT_FALSE(fs::exists(dir + "/evil")) << c.what;
    // Replacing f with a regular file would leave the victim intact, so the link itself is checked
    // too.
    EXPECT_TRUE(fs::is_symlink(target + "/f")) << c.what;
  }
  EXPECT_FALSE(fs::exists(target + "/good")) << "names are checked before anything is written";
}

TEST(TarExtract, ExtractedTreeKeepsDataTimesAndUmaskedModes) {
  const std::string dir = MakeDir("tar-expand");
  const std::string archive = dir + "/x.tar", target = dir + "/out";
  fs::create_directories(target);
  // 70000 bytes are 136 full blocks and 368 bytes more, so the last block ends in 144 bytes of
  // padding that must not reach the file.
  ASSERT_TRUE(WriteFile(archive, Archive({{"p/", "", "0102ab12"}, {"p/empty", "", ""}, {"p/data", std::string(70000, 'd'), ""}})));
  // The umask belongs to the whole process, so it is put back before the next ASSERT can leave the
  // test early.
  const mode_t old = umask(027);
  std::vector<std::pair<std::string, std::string>> pairs;
  const int result = tarLib::expandTarFile(archive, target, 1, &pairs);
  umask(old);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(ReadFile(target + "/p/empty"), "");
  EXPECT_EQ(ReadFile(target + "/p/data"), std::string(70000, 'd'));
  struct stat info{};
  ASSERT_EQ(stat((target + "/p/data").c_str(), &info), 0);
  // Header writes the time as octal 13727410000, which is 1600000000.
  EXPECT_EQ(info.st_mtime, 1600000000);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "666 under the umask, never writable by everyone";
  ASSERT_EQ(stat((target + "/p").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"p/", "0102ab12"}));
  EXPECT_EQ(pairs[2].second, "");
}

TEST(TarExtract, BadTargetsGiveTheirCodes) {
  const std::string dir = MakeDir("tar-targets");
  ASSERT_TRUE(WriteFile(dir + "/x.tar", Archive({{"a", "x", ""}})));
  ASSERT_TRUE(WriteFile(dir + "/file", ""));
  EXPECT_EQ(tarLib::expandTarFile(dir + "/x.tar", dir + "/file", 0), tarLib::kNotDirectory);
  EXPECT_EQ(tarLib::expandTarFile(dir + "/x.tar", dir + "/missing", 0), tarLib::kNotFound);
  EXPECT_EQ(tarLib::expandTarFile(dir + "/none.tar", dir, 0), tarLib::kNotFound);
  EXPECT_EQ(tarLib::expandTarFile("", dir, 0), tarLib::kEmptyParameter);
  // The archive has no entry for nofolder itself, and extraction does not make up the missing
  // parent.
  ASSERT_TRUE(WriteFile(dir + "/y.tar", Archive({{"nofolder/a", "x", ""}})));
  EXPECT_EQ(tarLib::expandTarFile(dir + "/y.tar", dir, 0), tarLib::kCannotCreate);
  tarLib::HEADERINFO header = Header({"m", "", ""});
  // Index 5 turns 0100666 into 0100696, which is not octal. The checksum is recomputed afterwards
  // so that the mode is the only thing left to reject.
  header.mode[5] = '9';
  tarLib::setChkSum(&header);
  ASSERT_TRUE(WriteFile(dir + "/z.tar", Block(header) + std::string(1024, '\0')));
  EXPECT_EQ(tarLib::expandTarFile(dir + "/z.tar", dir, 1), tarLib::kBadMode);
  EXPECT_EQ(tarLib::expandTarFile(dir + "/z.tar", dir, 0), 0) << "the mode is read only with option bit 0";
}

class TarRemake : public ::testing::Test {
 protected:
  // The sizes cover the padding cases: 1 byte needs 511 more, 512 needs none and 300 needs 212.
  // The work folder holds nothing but src.tar, so a left-over temporary file shows up in a
  // listing.
  void SetUp() override {
    dir_ = MakeDir("tar-remake");
    MakeFile(dir_ + "/in/A1", std::string(1, 'a'));
    MakeFile(dir_ + "/in/B1", std::string(512, 'b'));
    MakeFile(dir_ + "/in/C1", std::string(300, 'c'));
    fs::create_directories(dir_ + "/work");
    src_ = dir_ + "/work/src.tar";
    ASSERT_EQ(tarLib::archiveTarFile({dir_ + "/in/A1", dir_ + "/in/B1", dir_ + "/in/C1"}, src_, "0102ab12"), 0);
  }
  std::string dir_, src_;
};

TEST_F(TarRemake, InPlaceRewriteMovesTheTypeTextAndLeavesNoTemporaryFile) {
  ASSERT_EQ(tarLib::remakeTarFile(src_, src_, {"B", "A"}, 1), 0);
  EXPECT_EQ(Names(src_), (std::vector<std::string>{"B1", "A1", "C1"}));
  const std::string bytes = ReadFile(src_);
  // The type text starts one byte into the prefix field, at 346, where Header also puts it.
  EXPECT_EQ(bytes.substr(346, 12), std::string("0102ab12\0\0\0\0", 12));
  EXPECT_EQ(bytes.substr(358, 8), std::string("8402\0\0\0\0", 8));
  EXPECT_EQ(bytes.substr(366, 2), "01");
  // B1 takes 512 bytes of header and 512 of data, so the header of A1 starts at 1024.
  EXPECT_EQ(bytes.substr(1024 + 346, 154), std::string(154, '\0')) << "the moved first entry keeps no type text";
  EXPECT_EQ(std::vector<std::string>(1, "src.tar"), [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ + "/work")) names.push_back(e.path().filename());
    return names;
  }());
  const std::string out = dir_ + "/out";
  fs::create_directories(out);
  ASSERT_EQ(tarLib::expandTarFile(src_, out, 0), 0);
  EXPECT_EQ(ReadFile(out + "/B1"), std::string(512, 'b'));
  EXPECT_EQ(ReadFile(out + "/C1"), std::string(300, 'c'));
}

TEST_F(TarRemake, DuplicateNamesKeepTheirOwnData) {
  ASSERT_TRUE(WriteFile(src_, Archive({{"x/", "", "01"}, {"x/A", "first", ""}, {"x/A", "second", ""}, {"x/B", "b", ""}})));
  ASSERT_EQ(tarLib::remakeTarFile(src_, dir_ + "/work/dst.tar", {"B"}, 1), 0);
  const std::string bytes = ReadFile(dir_ + "/work/dst.tar");
  EXPECT_EQ(Names(dir_ + "/work/dst.tar"), (std::vector<std::string>{"x/B", "x/", "x/A", "x/A"}));
  // x/B fills bytes 0 to 1023 and x/ is a bare header up to 1535, so the first x/A has its data at
  // 2048. The second has its header at 2560 and its data at 3072.
  EXPECT_EQ(bytes.substr(2048, 5), "first");
  EXPECT_EQ(bytes.substr(3072, 6), "second");
}

TEST_F(TarRemake, FailedRewriteLeavesTheSourceAndNoPartialOutput) {
  const std::string before = ReadFile(src_);
  // The copy completes, but the destination cannot be replaced: a folder holds its name.
  fs::create_directories(dir_ + "/work/taken/inner");
  EXPECT_EQ(tarLib::remakeTarFile(src_, dir_ + "/work/taken", {"C"}, 1), tarLib::kFailure);
  // The source ends inside an entry's data.
  ASSERT_EQ(truncate(src_.c_str(), 1024 + 100), 0);
  const std::string damaged = ReadFile(src_);
  EXPECT_NE(tarLib::remakeTarFile(src_, src_, {"C"}, 1), 0);
  EXPECT_EQ(ReadFile(src_), damaged);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_ + "/work")) names.push_back(e.path().filename());
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"src.tar", "taken"}));
  EXPECT_NE(before, damaged);
}

// The text has 13 characters, one more than the 12 bytes the in-place test reads at offset 346.
// Archiving accepts it; the remake does not.
TEST_F(TarRemake, TypeTextTooLongForTheRemakeInformationIsRefused) {
  ASSERT_EQ(tarLib::archiveTarFile({dir_ + "/in/A1"}, src_, "0102ab120101X"), 0);
  EXPECT_EQ(tarLib::remakeTarFile(src_, src_, {"A"}, 1), tarLib::kFailure);
}

}  // namespace
