// Item templates over byte blocks, the calibration-target block and whole-file binary access.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CCalibrationTarget.h"
#include "CDataDomain.h"
#include "CFileIO.h"
#include "FileSizeLimit.h"
#include "MediaTestSupport.h"

namespace {

// Builds an unsigned integer item. size is the room the item takes in the block, type the width of
// the value in it; the two are passed separately so that a test can make them disagree.
tagItemTemplate Integer(const char* name, uint64_t size, ElementType type) {
  return {name, DATAITEM_INTEGER, size, ELEMENT_UNSIGNED, type, 0, ""};
}
tagItemTemplate String(const char* name, uint64_t size, const char* encoding = "") {
  return {name, DATAITEM_STRING, size, ELEMENT_UNSIGNED, ELEMENT_CHAR, 0, encoding};
}

// Takes ints so that byte values above 0x7f, such as 0xff, can be listed without a narrowing
// error; each one is cut to a single char.
std::string Block(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST(CalibrationTarget, EmptyTargetAndSpectrumReadWithZeroLengths) {
  // Two 4-byte lengths, both zero: the smallest block that reads. The getters must then return a
  // non-null pointer with size 0, which tells an empty part from a target that was not read.
  const std::string block(8, '\0');
  CCalibrationTarget target;
  ASSERT_TRUE(target.Read(U(block), block.size()));
  unsigned long size = 99;
  EXPECT_NE(target.GetTargetData(&size), nullptr);
  EXPECT_EQ(size, 0u);
  // Set back to 99 so that the zero below has to come from this second call.
  size = 99;
  EXPECT_NE(target.GetInkSpectrumData(&size), nullptr);
  EXPECT_EQ(size, 0u);
  // Without a place for the size the getter gives null, even though the block was read.
  EXPECT_EQ(target.GetTargetData(nullptr), nullptr);
}

TEST(CalibrationTarget, LengthsPastTheBlockAreRefused) {
  // The layout is a 4-byte little-endian length N, N bytes, a 4-byte length M, then M bytes. In
  // the third block N is 1, so M starts at byte 5 and reads 0xfffffffc with a single byte behind
  // it.
  const std::string blocks[] = {
      Block({4, 0, 0, 0, 'a', 'b', 'c'}),                     // N beyond the bytes that follow
      Block({0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0}),            // N near 4 GiB: no 32-bit wrap
      Block({1, 0, 0, 0, 'a', 0xfc, 0xff, 0xff, 0xff, 'x'}),  // M past the end
      Block({1, 0, 0}),                                       // no room for N
  };
  for (const std::string& block : blocks) {
    CCalibrationTarget target;
    EXPECT_FALSE(target.Read(U(block), block.size())) << block.size();
    // After a refused Read both getters have to return null, so no pointer into a half-checked
    // block gets out.
    unsigned long size = 0;
    EXPECT_EQ(target.GetTargetData(&size), nullptr);
    EXPECT_EQ(target.GetInkSpectrumData(&size), nullptr);
  }
  CCalibrationTarget target;
  EXPECT_FALSE(target.Read(nullptr, 8));
}

TEST(CalibrationTarget, TargetAndSpectrumPointIntoTheCopy) {
  // N is 2 for "hi" and M is 3 for "ink". The trailing z lies beyond both parts, and extra bytes
  // at the end do not make the read fail.
  std::string block = Block({2, 0, 0, 0, 'h', 'i', 3, 0, 0, 0, 'i', 'n', 'k', 'z'});
  CCalibrationTarget target;
  ASSERT_TRUE(target.Read(U(block), block.size()));
  block.assign(block.size(), '\0');  // the object keeps its own copy
  unsigned long size = 0;
  const unsigned char* data = target.GetTargetData(&size);
  ASSERT_EQ(size, 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "hi");
  data = target.GetInkSpectrumData(&size);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "ink");
}

TEST(DataDomain, StringItemsStopAtTheirSizeAndTellTheSizeTheyNeed) {
  CDataDomain domain;
  // The explicit length 18 is needed because the text holds a NUL: 8 bytes for full, 7 plus the
  // NUL for short, 2 for wide.
  const std::string bytes("ABCDEFGH" "1234567" "\0" "zz", 18);
  ASSERT_TRUE(domain.Read(U(bytes), bytes.size(), {String("full", 8), String("short", 8), String("wide", 2, "UTF-16")}));
  std::string value;
  // Looked up as FULL although the item is called full: item names match regardless of case.
  ASSERT_TRUE(domain.GetStringValue("FULL", value));
  EXPECT_EQ(value, "ABCDEFGH");  // no NUL inside: all 8 bytes
  unsigned long needed = 0;
  // The cases run on one domain in order, so each starts from what the one before left. The
  // refused 8-character text, for instance, must leave "7chars!" behind. needed counts the closing
  // NUL: "ab" takes 2 + 1 = 3 and does not fit the 2 bytes of wide.
  struct Case {
    const char* item;
    const char* text;
    bool stored;
    unsigned long needed;
  } cases[] = {
      {"full", "7chars!", true, 0},    // 7 + NUL fits in 8
      {"full", "8chars!!", false, 9},  // refused, the item unchanged
      {"full", "", false, 0},          // empty refused unless UTF-16
      {"wide", "", true, 0},           // a single NUL
      {"wide", "ab", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + "/" + c.text);
    std::string before;
    // The result is not checked; the value is kept just to compare with after a refused write.
    domain.GetStringValue(c.item, before);
    needed = 0;
    EXPECT_EQ(domain.SetStringValue(c.item, c.text, &needed), c.stored);
    EXPECT_EQ(needed, c.needed);
    std::string after;
    domain.GetStringValue(c.item, after);
    EXPECT_EQ(after, c.stored ? c.text : before);
  }
  // The 7-character text left one NUL at the end of its 8 bytes.
  EXPECT_EQ(domain.GetData()[7], 0);
  EXPECT_FALSE(domain.SetStringValue("missing", "x", &needed));
  // A 7-character text on an item of size 7 needs 8.
  CDataDomain seven;
  // Filled with q and not with zeros, so that a stray NUL from the refused write would show up in
  // the final comparison.
  const std::string zeros(7, 'q');
  ASSERT_TRUE(seven.Read(U(zeros), 7, {String("s", 7)}));
  EXPECT_FALSE(seven.SetStringValue("s", "1234567", &needed));
  EXPECT_EQ(needed, 8u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(seven.GetData()), 7), zeros);
}

TEST(DataDomain, IntegersAreLittleEndianInTheirElementWidth) {
  CDataDomain domain;
  const std::string bytes = Block({0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB});
  // Items lie back to back in the order listed: short at byte 0, long at 2, tiny at 6. Bytes 2 to
  // 5 are 78 56 34 12, hence 0x12345678. tiny claims a long element in 1 byte.
  ASSERT_TRUE(domain.Read(U(bytes), bytes.size(),
                          {Integer("short", 2, ELEMENT_SHORT), Integer("long", 4, ELEMENT_LONG), Integer("tiny", 1, ELEMENT_LONG)}));
  INTEGER v{};
  ASSERT_TRUE(domain.GetIntegerValue("short", v));
  EXPECT_EQ(v.u16, 0x1234);
  ASSERT_TRUE(domain.GetIntegerValue("LONG", v));
  EXPECT_EQ(v.u32, 0x12345678u);
  EXPECT_FALSE(domain.GetIntegerValue("tiny", v)) << "an item narrower than its element was read";
  // Wider than the target on purpose: just the low 16 bits, 0xBABE, may be stored, as BE then BA.
  // Byte 2 is the first byte of long and must keep its 0x78.
  v.u64 = 0xCAFEBABE;
  ASSERT_TRUE(domain.SetIntegerValue("short", v));
  EXPECT_EQ(domain.GetData()[0], 0xBE);
  EXPECT_EQ(domain.GetData()[1], 0xBA);
  EXPECT_EQ(domain.GetData()[2], 0x78) << "wrote past the element";
}

TEST(DataDomain, LayoutLargerThanTheBlockIsRefused) {
  CDataDomain domain;
  const std::string bytes(8, 'x');
  // 4 + 5 = 9 bytes do not fit in 8.
  EXPECT_FALSE(domain.Read(U(bytes), 8, {String("a", 4), String("b", 5)}));
  // UINT64_MAX + 9 wraps round to 8, exactly the block size, so a check on the plain sum of the
  // sizes would let this layout through.
  EXPECT_FALSE(domain.Read(U(bytes), 8, {String("a", UINT64_MAX), String("b", 9)}));
  EXPECT_EQ(domain.GetItemData("a"), nullptr);
  EXPECT_TRUE(domain.Read(U(bytes), 8, {String("a", 4), String("b", 4)}));
  // The second item starts where the first one ends.
  EXPECT_EQ(domain.GetItemData("b"), domain.GetData() + 4);
}

TEST(DataDomain, CopiesOwnTheirBlockAndCompareByBytes) {
  CDataDomain domain;
  const std::string bytes = "abcdefgh";
  ASSERT_TRUE(domain.Read(U(bytes), 8, {String("a", 4), String("b", 4)}));
  CDataDomain copy(domain);
  EXPECT_TRUE(copy == domain);
  EXPECT_NE(copy.GetData(), domain.GetData());
  // The temporary string lives until the end of this statement, so its bytes are valid for the
  // whole call. The write must reach the copy alone, which the check on domain below confirms.
  copy.SetBinaryValue("b", U(std::string("WXYZ")), 4);
  EXPECT_TRUE(copy != domain);
  std::string value;
  ASSERT_TRUE(domain.GetStringValue("b", value));
  EXPECT_EQ(value, "efgh");
  unsigned char out[4];
  // The caller's buffer has to hold the whole item; 3 bytes for a 4-byte item are refused and not
  // filled in part.
  EXPECT_FALSE(copy.GetBinaryValue("b", out, 3));
  ASSERT_TRUE(copy.GetBinaryValue("b", out, 4));
  EXPECT_EQ(std::memcmp(out, "WXYZ", 4), 0);
  unsigned char all[7];
  // The same rule for the whole block: 8 bytes do not go into 7.
  EXPECT_FALSE(copy.write(all, sizeof all));
}

class FileIO : public ::testing::Test {};

TEST_F(FileIO, ReadsExactlyTheSizeAskedAndRefusesOtherSizes) {
  const std::string path = media_test::WriteFile("bin", "0123456789");
  unsigned int size = 0;
  // A null buffer turns the call into a size query. The size it stores is the one the real read
  // further down has to pass.
  ASSERT_TRUE(CFileIO::ReadBinaryData(path.c_str(), nullptr, &size));
  EXPECT_EQ(size, 10u);
  unsigned char buffer[16] = {};
  unsigned int longer = 11, shorter = 9;
  EXPECT_FALSE(CFileIO::ReadBinaryData(path.c_str(), buffer, &longer));
  EXPECT_FALSE(CFileIO::ReadBinaryData(path.c_str(), buffer, &shorter));
  EXPECT_TRUE(CFileIO::ReadBinaryData(path.c_str(), buffer, &size));
  EXPECT_EQ(std::memcmp(buffer, "0123456789", 10), 0);
  EXPECT_FALSE(CFileIO::ReadBinaryData((path + "-missing").c_str(), nullptr, &size));
}

// The limit of 1000 bytes stops a 4096-byte write part-way. It holds for the inner scope, after
// which the same write has to succeed, showing that the failure came from the limit and not from
// the path.
TEST_F(FileIO, WriteThatFailsPartWayLeavesNoFile) {
  const std::string path = zarvet::test::Root() + "/written";
  const std::string bytes(4096, 'w');
  {
    zarvet::test::FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.active());
    EXPECT_FALSE(CFileIO::WriteBinaryData(path.c_str(), U(bytes), bytes.size()));
  }
  EXPECT_FALSE(std::ifstream(path).good());
  ASSERT_TRUE(CFileIO::WriteBinaryData(path.c_str(), U(bytes), bytes.size()));
  EXPECT_EQ(media_test::ReadFile(path), bytes);
}

}  // namespace
