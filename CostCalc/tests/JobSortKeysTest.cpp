// The page order from values parsed once against the specified sort, ties included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobSortKeys.h"
#include "JobSortReference.h"

namespace zarvet::test {
namespace {

std::vector<uint32_t> OrderOf(const std::vector<std::string>& values, JOBLOG_SORT_ORDER order, bool numeric) {
  CJobSortKeys keys(values.size());
  for (const std::string& v : values) keys.Add(v.c_str());
  return keys.Order(order, numeric);
}

// The order up to a page's end only, for ends within, at and past the values.
void ExpectPagesOfTheOrder(const std::vector<std::string>& values, JOBLOG_SORT_ORDER order, bool numeric,
                           const std::vector<uint32_t>& full, const std::string& where) {
  CJobSortKeys keys(values.size());
  for (const std::string& v : values) keys.Add(v.c_str());
  for (const size_t end :
       {size_t{0}, size_t{1}, size_t{2}, values.size() / 2, values.size() - 1, values.size(), values.size() + 3}) {
    const auto cut = full.begin() + static_cast<std::ptrdiff_t>(std::min(end, full.size()));
    const std::vector<uint32_t> expected(full.begin(), cut);
    EXPECT_EQ(keys.Order(order, numeric, end), expected) << where << " end " << end;
  }
}

TEST(PageSortOrder, EqualsTheSpecifiedSortWithItsTiesOnEveryKindOfKeyWholeOrUpToAPagesEnd) {
  // Many equal keys, so that the unstable sort's placing of ties shows.
  std::vector<std::string> manyEqual;
  for (int i = 0; i < 300; ++i) manyEqual.push_back(std::to_string(i % 7));
  // A page's last value tied by a few dozen jobs among many, and by half the jobs.
  std::vector<std::string> fewTies, halfTied;
  for (int i = 0; i < 40000; ++i) fewTies.push_back(std::to_string(static_cast<long>(i) * 7919 % 1000));
  for (int i = 0; i < 6000; ++i) halfTied.push_back(i % 2 ? "5" : std::to_string(static_cast<long>(i) * 7919 % 6007));
  std::vector<std::string> leadingZeros;  // "007" and "7" are the same number, not the same text
  for (int i = 0; i < 120; ++i) leadingZeros.push_back(std::string(static_cast<size_t>(i % 3), '0') + std::to_string(i % 5));
  // No two alike: there is one sorted order, whichever sort gives it.
  std::vector<std::string> distinctNumbers, distinctTexts;
  for (int i = 0; i < 3000; ++i) {
    distinctNumbers.push_back(std::to_string(static_cast<long>(i) * 7919 % 3001));
    distinctTexts.push_back("abcdefgh" + std::to_string(static_cast<long>(i) * 337 % 3001));
  }
  const struct Case {
    const char* name;
    std::vector<std::string> values;
  } cases[] = {
      {"empty list", {}},
      {"one value", {"5"}},
      {"equal numbers", {"3", "1", "3", "2", "3", "1", "2", "3", "1"}},
      {"many equal numbers", manyEqual},
      {"same numbers in other spellings", leadingZeros},
      {"numbers and texts mixed", {"10", "x", "9", "", "100", "ab", " 7", "7a", "-1", "b", "9", "18446744073709551616"}},
      {"empty keys", {"", "b", "", "a", "", "", "a"}},
      {"prefixes and bytes above 127", {"ab", "a", "abc", "\xc3\xa9t\xc3\xa9", "ete", "a", "\xff", "ab"}},
      {"texts alike in their first 8 bytes or more",
       {"abcdefgh", "abcdefghi", "abcdefgh", "abcdefgg", "abcdefghz", "abcdefgha", "abcdefg", "abcdefgh\xff", "b"}},
      {"many distinct numbers", distinctNumbers},
      {"many numbers forty times each", fewTies},
      {"every other value the same", halfTied},
      {"many distinct texts alike in their first 8 bytes", distinctTexts},
      {"longest values cut alike", {std::string(300, 'z'), std::string(255, 'z') + "a", std::string(255, 'z')}},
  };
  for (const Case& c : cases) {
    for (const JOBLOG_SORT_ORDER order : {1, -1}) {
      for (const bool numeric : {true, false}) {
        const std::string where = c.name + std::string(" order ") + std::to_string(order) +
                                  (numeric ? " as numbers" : " as texts");
        const std::vector<uint32_t> specified = SpecifiedSortOrder(c.values, order, numeric);
        EXPECT_EQ(OrderOf(c.values, order, numeric), specified) << where;
        if (!c.values.empty()) ExpectPagesOfTheOrder(c.values, order, numeric, specified, where);
      }
    }
  }
}

}  // namespace
}  // namespace zarvet::test
