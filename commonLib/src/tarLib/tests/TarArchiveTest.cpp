/*
 * Exercises the archive functions against real files: archives are written under a directory from
 * MakeDir, then checked byte by byte, through the reading functions or with the system's tar. The
 * damage and large-file tests work the other way round, building archive bytes by hand and feeding
 * them to the reader. Header offsets are written as plain numbers, so a change to the HEADERINFO
 * layout must be followed here too.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "Golden.h"
#include "TarTestSupport.h"

using namespace tar_test;
using zarvet::test::MakeDir;
using zarvet::test::ReadFile;
using zarvet::test::WriteFile;

namespace {

std::string Field(const std::string& bytes, size_t offset, size_t width) { return bytes.substr(offset, width); }

TEST(TarArchive, OneFileArchiveHasTheFixedHeaderBytesAndEndBlocks) {
  const std::string dir = MakeDir("tar-one");
  MakeFile(dir + "/HMN.xml", std::string(513, 'h'));
  ASSERT_EQ(tarLib::archiveTarFile({dir + "/HMN.xml"}, dir + "/out.tar", ""), 0);
  const std::string bytes = ReadFile(dir + "/out.tar");
  // One 512-byte header, 513 data bytes padded to 1024, and 1024 bytes of end blocks make 2560.
  ASSERT_EQ(bytes.size(), 2560u);
  // Expected fields give their length explicitly, because a string built from the bare literal
  // would stop at the first NUL.
  EXPECT_EQ(Field(bytes, 0, 8), std::string("HMN.xml\0", 8));
  EXPECT_EQ(Field(bytes, 100, 8), std::string("0100666\0", 8));
  // 513 is 1001 in octal; the time field below is octal for 1600000000 seconds.
  EXPECT_EQ(Field(bytes, 124, 12), std::string("00000001001\0", 12));
  EXPECT_EQ(Field(bytes, 136, 12), std::string("13727410000\0", 12));
  // The sum counts the checksum field itself as eight spaces (256). With name 610, mode 355, size
  // 530, time 553, type flag 48 and magic plus version 655, it comes to 3007, octal 5677.
  EXPECT_EQ(Field(bytes, 148, 8), std::string("0005677\0", 8));
  EXPECT_EQ(bytes[156], '0');
  // The literal is split because "\000" in one piece would be read as a single octal escape,
  // losing the version digits.
  EXPECT_EQ(Field(bytes, 257, 8), std::string("ustar\0" "00", 8));
  EXPECT_EQ(Field(bytes, 512 + 513, 511), std::string(511, '\0'));
  EXPECT_EQ(Field(bytes, 1536, 1024), std::string(1024, '\0'));
  zarvet::test::ExpectMatchesGolden("one-file.tar", bytes);

  // Errors are merged into the listing so that a failed expectation prints what tar complained
  // about.
  FILE* listing = popen(("tar -tvf '" + dir + "/out.tar' 2>&1").c_str(), "r");
  ASSERT_NE(listing, nullptr);
  char line[512] = {};
  std::string text;
  while (std::fgets(line, sizeof line, listing)) text += line;
  EXPECT_EQ(pclose(listing), 0) << text;
  EXPECT_NE(text.find(" 513 "), std::string::npos) << text;
  EXPECT_NE(text.find("HMN.xml"), std::string::npos) << text;
}

TEST(TarArchive, FolderIsListedBeforeItsContentsAndTypeTextOnlyInTheFirstHeader) {
  const std::string dir = MakeDir("tar-folder");
  MakeFile(dir + "/miniPOP_X/HMN.xml", "names");
  ASSERT_EQ(tarLib::archiveTarFile({dir + "/miniPOP_X/"}, dir + "/out.tar", "0102ab12"), 0);
  EXPECT_EQ(Names(dir + "/out.tar"), (std::vector<std::string>{"miniPOP_X/", "miniPOP_X/HMN.xml"}));
  const std::string bytes = ReadFile(dir + "/out.tar");
  EXPECT_EQ(Field(bytes, 100, 8), std::string("0040777\0", 8));
  EXPECT_EQ(Field(bytes, 346, 9), std::string("0102ab12\0", 9));
  // The second header starts at 512, since a directory entry has no data blocks.
  EXPECT_EQ(Field(bytes, 512 + 346, 154), std::string(154, '\0'));
  EXPECT_EQ(bytes.size() % 512, 0u);
  EXPECT_EQ(bytes.substr(bytes.size() - 1024), std::string(1024, '\0'));
}

// The limits of names, type texts, sizes and headers, each with the code it must give.
TEST(TarArchive, LimitsGiveTheirCodes) {
  const std::string dir = MakeDir("tar-limits");
  std::filesystem::create_directories(dir + "/withEmpty/empty");
  MakeFile(dir + "/withEmpty/file", "x");
  EXPECT_EQ(tarLib::archiveTarFile({dir + "/withEmpty"}, dir + "/a.tar", ""), tarLib::kEmptyDirectory);

  // The name field has 100 bytes including its NUL, so 99 characters fit and 100 do not.
  MakeFile(dir + "/" + std::string(99, 'n'), "x");
  MakeFile(dir + "/" + std::string(100, 'n'), "x");
  EXPECT_EQ(tarLib::archiveTarFile({dir + "/" + std::string(99, 'n')}, dir + "/b.tar", ""), 0);
  EXPECT_EQ(tarLib::archiveTarFile({dir + "/" + std::string(100, 'n')}, dir + "/c.tar", ""), tarLib::kNameTooLong);
  MakeFile(dir + "/bad#name", "x");
  EXPECT_EQ(tarLib::archiveTarFile({dir + "/bad#name"}, dir + "/d.tar", ""), tarLib::kInvalidName);
  EXPECT_EQ(tarLib::archiveTarFile({dir + "/missing"}, dir + "/e.tar", ""), tarLib::kNotFound);
  EXPECT_EQ(tarLib::archiveTarFile({}, dir + "/e.tar", ""), tarLib::kEmptyParameter);

  const std::string longType(154, 'T');
  EXPECT_EQ(tarLib::archiveTarFile({dir + "/b.tar"}, dir + "/f.tar", longType + "T"), tarLib::kTypeTooLong);
  EXPECT_EQ(tarLib::archiveTarFile({dir + "/b.tar"}, dir + "/f.tar", "0102#"), tarLib::kInvalidType);
  ASSERT_EQ(tarLib::archiveTarFile({dir + "/b.tar"}, dir + "/f.tar", longType), 0);
  std::string type;
  ASSERT_EQ(tarLib::getMinipopType(dir + "/f.tar", &type), 0);
  // A 154-character text fills the whole area, yet its last byte is given up to the NUL. The
  // reader returns that NUL as part of the string, hence 153 letters plus one.
  EXPECT_EQ(type, std::string(153, 'T') + '\0');

  // The extra byte of 513 costs a whole block, while an empty file is just its header and the end
  // blocks: 512 + 1024 = 1536.
  for (const auto& [size, archived] : {std::pair{512u, 2048u}, {513u, 2560u}, {0u, 1536u}}) {
    MakeFile(dir + "/sized", std::string(size, 's'));
    ASSERT_EQ(tarLib::archiveTarFile({dir + "/sized"}, dir + "/g.tar", ""), 0);
    EXPECT_EQ(ReadFile(dir + "/g.tar").size(), archived) << size;
  }
}

TEST(TarArchive, DamagedHeadersAreRefusedWhenRead) {
  const std::string dir = MakeDir("tar-damaged");
  const std::string good = Archive({{"a", "data", ""}, {"b", "", ""}});
  struct Case {
    const char* what;
    std::string bytes;
    int code;
  };
  std::string changed = good, zeroSum = good, cut = good.substr(0, good.size() - 512), badSize = good;
  // Byte 10 lies in the name field behind the NUL that ends "a", so the name still reads the same
  // and only the checksum can reveal the change.
  changed[10] = 'z';
  std::memset(zeroSum.data() + 148, '0', 7);
  // The size field starts at 124, so this puts a non-octal digit inside it. The checksum is then
  // recomputed, otherwise the entry would be refused for its sum and the size check never reached.
  badSize[130] = '9';
  tarLib::HEADERINFO header;
  std::memcpy(&header, badSize.data(), 512);
  tarLib::setChkSum(&header);
  std::memcpy(badSize.data(), &header, 512);
  const Case cases[] = {{"one header byte changed", changed, tarLib::kChecksum},
                        {"checksum field zero", zeroSum, tarLib::kFailure},
                        {"cut before its end blocks", cut, tarLib::kFailure},
                        {"size field not octal", badSize, tarLib::kFailure},
                        {"lone zero block before a header", good.substr(0, 1024) + std::string(512, '\0') +
                                                                good.substr(1024), tarLib::kFailure}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFile(dir + "/x.tar", c.bytes));
    std::vector<std::string> names;
    EXPECT_EQ(tarLib::getArchivedPathList(dir + "/x.tar", &names), c.code) << c.what;
  }
  // The null output is reported ahead of the absent file, which would give kNotFound.
  EXPECT_EQ(tarLib::getArchivedPathList(dir + "/none.tar", nullptr), tarLib::kEmptyParameter);
  std::vector<std::string> names;
  EXPECT_EQ(tarLib::getArchivedPathList(dir + "/none.tar", &names), tarLib::kNotFound);
}

// Sizes and offsets are 64-bit: an entry of 5 GiB (a sparse file) does not hide the next one.
TEST(TarArchive, EntryOverFourGiBIsSkippedByItsFullSize) {
  const std::string dir = MakeDir("tar-large");
  // 5 GiB is 50000000000 in octal, exactly the eleven digits the field holds. Cut to 32 bits it
  // would become 1 GiB, and the reader would look for the next header inside the hole of zeros.
  const uint64_t size = 5ULL << 30;
  tarLib::HEADERINFO big = Header({"big", "", ""});
  std::snprintf(big.size, sizeof big.size, "%011llo", static_cast<unsigned long long>(size));
  tarLib::setChkSum(&big);
  const std::string path = dir + "/big.tar";
  ASSERT_TRUE(WriteFile(path, Block(big)));
  // Extending the file leaves a hole that reads as zeros. The size is a multiple of 512, so no
  // padding is needed before the appended entry.
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(512 + size)), 0);
  FILE* f = std::fopen(path.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  const std::string tail = Archive({{"after", "x", ""}});
  std::fwrite(tail.data(), 1, tail.size(), f);
  std::fclose(f);
  EXPECT_EQ(Names(path), (std::vector<std::string>{"big", "after"}));
}

}  // namespace
