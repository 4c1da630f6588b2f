// The circular record numbering, the reshaped field set and the choice of the printer's MAC.
#include <gtest/gtest.h>

#include <cstring>

#include "CAccessPrinter.h"
#include "CDetchFieldSet.h"
#include "CJoblogQueue.h"

namespace {

// The arguments are first and last record, then lowest and highest number. 95..100 and 1..5 make 6
// + 5 = 11 records.
TEST(JoblogQueue, WrappedRangeCountsAndStepsAlongTheCircle) {
  const CJoblogQueue q(95, 5, 1, 100);
  EXPECT_TRUE(q.IsValid());
  EXPECT_TRUE(CJoblogQueue::IsNumberInRange(2, 95, 5));
  EXPECT_TRUE(CJoblogQueue::IsNumberInRange(97, 95, 5));
  EXPECT_FALSE(CJoblogQueue::IsNumberInRange(50, 95, 5));
  EXPECT_EQ(q.GetCountInRange(95, 5), 11u);
  EXPECT_EQ(q.GetCountInRange(7, 7), 1u);
  struct Step {
    bool next;
    uint32_t n, expected;
    bool more;
  } steps[] = {{true, 100, 1, true}, {true, 5, 6, false}, {false, 1, 100, true}, {false, 95, 94, false}};
  // The neighbour is written even when the result is false: after 5 comes 6, outside the range,
  // yet out must hold it.
  for (const Step& s : steps) {
    uint32_t out = 0;
    EXPECT_EQ(s.next ? q.GetNextNumber(s.n, &out) : q.GetPreviousNumber(s.n, &out), s.more) << s.n;
    EXPECT_EQ(out, s.expected) << s.n;
  }
  // 0 lies below the lowest number, 1; in the next case the lowest number, 10, is above the
  // highest, 9.
  EXPECT_FALSE(CJoblogQueue(0, 5, 1, 100).IsValid());
  EXPECT_FALSE(CJoblogQueue(9, 9, 10, 9).IsValid());
}

// The array needs its own deleter, since shared_ptr would otherwise call plain delete. Names must
// fit the fixed name buffer, as strcpy does not check.
std::shared_ptr<const tagJoblogField_t> Fields(std::initializer_list<std::pair<const char*, uint32_t>> entries) {
  std::shared_ptr<tagJoblogField_t> fields(new tagJoblogField_t[entries.size()](),
                                           std::default_delete<tagJoblogField_t[]>());
  size_t i = 0;
  for (const auto& [name, order] : entries) {
    std::strcpy(fields.get()[i].name, name);
    fields.get()[i++].order = order;
  }
  return fields;
}

TEST(DetchFieldSet, DuplicateOrderKeepsTheFirstAndUnmodifiedSetsGiveNothing) {
  CDetchFieldSet set;
  // Both "b" and "a" claim order 7 and the first stays. 4000000000 exceeds a signed 32-bit integer
  // and would sort before 7 if compared as one.
  set.SetData(3, Fields({{"b", 7}, {"a", 7}, {"c", 4000000000u}}), true);
  EXPECT_EQ(set.GetFieldNum(), 2u);
  ASSERT_NE(set.GetFieldClass(7), nullptr);
  EXPECT_EQ(set.GetFieldClass(7)->GetName(), "b");
  // Walked in order of the order values, however large they are.
  ASSERT_EQ(set.Fields().size(), 2u);
  EXPECT_EQ(set.Fields().rbegin()->second->GetName(), "c");

  CDetchFieldSet raw;
  raw.SetData(1, Fields({{"a", 0}}), false);
  EXPECT_EQ(raw.GetFieldClass(0), nullptr);
}

TEST(MacAddress, TopPriorityIsTheSmallestRankingText) {
  struct Case {
    std::vector<std::string> keys;
    std::string chosen;
  } cases[] = {{{"b", "a", "a"}, "mac1"}, {{"b", "ab"}, "mac1"}, {{"ab", "a"}, "mac1"}, {{"en0", "en1"}, "mac0"}};
  // Ties go to the earlier entry. The comparison is by text, not length: "ab" precedes "b", but
  // "a" precedes "ab".
  for (const Case& c : cases) {
    std::vector<std::string> macs;
    std::vector<_tagPDMacAddressInfo> list;
    // All strings are in place before the list takes pointers to them, because a growing vector
    // moves its strings and would leave those pointers dangling.
    for (size_t i = 0; i < c.keys.size(); ++i) macs.push_back("mac" + std::to_string(i));
    for (size_t i = 0; i < c.keys.size(); ++i)
      list.push_back({const_cast<char*>(c.keys[i].c_str()), const_cast<char*>(macs[i].c_str())});
    EXPECT_EQ(CAccessPrinter::DeterminTopPriorityMacAddress(list.data(), static_cast<unsigned>(list.size())), c.chosen);
  }
  // A null list gives an empty result whatever count comes with it.
  EXPECT_EQ(CAccessPrinter::DeterminTopPriorityMacAddress(nullptr, 3), "");
}

}  // namespace
