// Cutting a record that is too long for the database: only the longest values are cut, each on a
// character boundary with its quotes kept paired, so the line still splits into the same values.
#include <gtest/gtest.h>

#include "CStringUtils.h"
#include "DetchRecordFit.h"

namespace {

// The lead byte gives the length and each byte after it must be 10xxxxxx, so a character cut short
// fails, at the end of the text or before a quote.
bool ValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // 0xE6 >> 4 is 14, so three bytes. 0 marks a byte that cannot lead, such as 0x97.
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(RecordFit, LongestValuesAreCutOnCharacterBoundariesAndTheLineKeepsItsValues) {
  const std::string kanji = Repeat("\xE6\x97\xA5", 3000);  // 9000 bytes
  // The lengths make a plain byte cut fail. In "three-byte characters" 10 bytes surround the name,
  // leaving 8182 = 3 * 2727 + 1, one byte into a character. In "doubled quotes at the cut" 8186 =
  // 3 * 2728 + 2 bytes remain, which ends between the two quotes of a pair.
  struct Case {
    const char* name;
    std::string line;
    size_t limit;
    std::vector<size_t> cut;  // values that may be shortened; the others stay whole
  } cases[] = {
      {"fits already", "1,\"name\",alice", 14, {}},
      {"long quoted name", "7,\"" + std::string(9000, 'x') + "\",alice,Marketing", 8192, {1}},
      {"three-byte characters", "7,\"" + kanji + "\",alice", 8192, {1}},
      {"doubled quotes at the cut", "7,\"" + Repeat("a\"\"", 3000) + "\",b", 8192, {1}},
      {"unquoted long value", "7," + std::string(9000, 'y') + ",bob", 8192, {1}},
      {"two long values share the room", "\"" + std::string(6000, 'p') + "\",2,\"" + kanji + "\"", 8192, {0, 2}},
      {"comma inside a kept value", "\"a,b\"," + std::string(300, 'z'), 100, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = c.line;
    ASSERT_TRUE(FitRecordLine(&line, c.limit));
    EXPECT_LE(line.size(), c.limit);
    EXPECT_TRUE(ValidUtf8(line));
    const auto before = CStringUtils::SplitCsv(c.line.data(), c.line.size());
    const auto after = CStringUtils::SplitCsv(line.data(), line.size());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      const bool mayCut = std::find(c.cut.begin(), c.cut.end(), i) != c.cut.end();
      if (!mayCut) {
        EXPECT_EQ(after[i], before[i]) << "value " << i;
      } else {
        EXPECT_EQ(before[i].rfind(after[i], 0), 0u) << "value " << i << " is a prefix";
        // An empty value is a prefix too, so a lower bound is needed: with four values and a limit
        // of 8192, more than 1024 bytes must remain.
        EXPECT_GT(after[i].size(), c.limit / (2 * before.size())) << "value " << i << " keeps its share";
      }
    }
    // A line of exactly the limit, 14 bytes in the first case, counts as fitting.
    if (c.line.size() <= c.limit) {
      EXPECT_EQ(line, c.line);
    }
  }
}

// 300 commas enclose only empty values, so there is nothing to shorten.
TEST(RecordFit, LineOfMoreSeparatorsThanTheLimitIsLeftUnchanged) {
  std::string line(300, ',');
  EXPECT_FALSE(FitRecordLine(&line, 100));
  EXPECT_EQ(line, std::string(300, ','));
}

}  // namespace
