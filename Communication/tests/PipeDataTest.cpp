/*
 * Checks CPipeData as a fixed-size buffer with a separate count of the bytes in use, and the
 * mapping of platform errors to pipe results. The size changes only through allocation, the count
 * through SetData, AllocateData and FreeData.
 */
#include <gtest/gtest.h>

#include <string>

#include "CPipeData.h"
#include "CPipeDictionary.h"

namespace {

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string Content(const CPipeData& d) {
  return std::string(reinterpret_cast<const char*>(d.GetData()), d.GetNumberOfEffectiveBytes());
}

TEST(PipeData, SetDataFitsUpToTheBufferSizeAndNotOneByteMore) {
  struct Case {
    unsigned length;
    bool fits;
  } cases[] = {{0, true}, {1, true}, {15, true}, {16, true}, {17, false}};
  std::string source(17, 'x');
  for (const Case& c : cases) {
    CPipeData data(16);
    // Old content goes in first, so a refused SetData can be seen to leave it alone and an
    // accepted one to wipe it: length 1 must leave one 'x' and 15 zeros, with nothing of "before".
    ASSERT_TRUE(data.SetData(Bytes("before"), 6));
    EXPECT_EQ(data.SetData(Bytes(source), c.length), c.fits) << c.length;
    EXPECT_EQ(data.GetNumberOfDataBytes(), 16u);
    EXPECT_EQ(Content(data), c.fits ? source.substr(0, c.length) : "before") << c.length;
    if (c.fits) {
      for (unsigned i = c.length; i < 16; ++i) EXPECT_EQ(data.GetData()[i], 0) << "rest is zero-filled";
    }
  }
}

TEST(PipeData, NullBytesAreRefused) {
  CPipeData data(4);
  // A null pointer is refused even with length 0, while length 0 with a valid pointer is accepted.
  EXPECT_FALSE(data.SetData(nullptr, 0));
  CPipeData empty;
  EXPECT_FALSE(empty.IsAllocated());
  EXPECT_EQ(empty.GetData(), nullptr);
  EXPECT_FALSE(empty.SetData(Bytes("a"), 1));
}

TEST(PipeData, ClearDataZeroesButKeepsTheCount) {
  CPipeData data(8);
  ASSERT_TRUE(data.SetData(Bytes("abc"), 3));
  data.ClearData();
  EXPECT_EQ(data.GetNumberOfEffectiveBytes(), 3u);
  for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(data.GetData()[i], 0);
}

TEST(PipeData, AllocateKeepsBytesAndResetsTheCount) {
  CPipeData data(4);
  ASSERT_TRUE(data.SetData(Bytes("abcd"), 4));
  data.AllocateData(6);
  EXPECT_EQ(data.GetNumberOfDataBytes(), 6u);
  EXPECT_EQ(data.GetNumberOfEffectiveBytes(), 0u);
  // The explicit length 6 keeps the two zero bytes that growing from 4 to 6 added; without it the
  // string would stop at "abcd".
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.GetData()), 6), std::string("abcd\0\0", 6));
  data.AllocateData(0);
  EXPECT_FALSE(data.IsAllocated());
  data.AllocateData(2);
  data.FreeData();
  EXPECT_FALSE(data.IsAllocated());
  EXPECT_EQ(data.GetNumberOfEffectiveBytes(), 0u);
}

TEST(PipeData, EveryPlatformErrorIsTheCatchAllResult) {
  for (int error : {0, 1, 2, 32, -1}) EXPECT_EQ(CPipeDictionary::ConvertToPipeResult(error), PIPE_RESULT_OTHER);
}

}  // namespace
