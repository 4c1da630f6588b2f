// The run's registered records kept compactly: each refers to its reshaped record, a record cut to
// fit reads back its own line at its own place, and the last registered one names the resume point.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CRegisteredRecords.h"

namespace {

// Checks that a store of registered records returns the right line, number and time whether a
// record is held whole, cut to fit or taken out again. Lines owns the texts and the records
// pointing into them, and must outlive the store, which refers to whole records without copying
// them. A test adds a record, may fit or remove it while it is the last, and reads by position
// afterwards. Record i has number 100 + i, which leads from a number back to its text.
struct Lines {
  std::vector<std::string> text;
  std::vector<tagJOBLOG_RECORD_t> records;
  // Members are initialized in declaration order, so text is filled before records takes its size
  // from it. The records then hold addresses inside text, so the strings must not be changed or
  // moved afterwards.
  explicit Lines(std::vector<std::string> lines) : text(std::move(lines)), records(text.size()) {
    for (size_t i = 0; i < text.size(); ++i) {
      records[i].number = static_cast<uint32_t>(100 + i);
      const uint64_t size = text[i].size();
      auto* data = reinterpret_cast<uint8_t*>(text[i].data());
      std::memcpy(&records[i].size, &size, sizeof size);
      std::memcpy(&records[i].data, &data, sizeof data);
    }
  }
};

// Builds the line from its size, since a record need not end in a zero byte. A record without data
// gives an empty string.
std::string LineOf(const CDetchJobLog& record) {
  return record.GetRecord() ? std::string(reinterpret_cast<const char*>(record.GetRecord()), record.GetRecordSize())
                            : std::string();
}

TEST(RegisteredRecords, EmptyStoreHasNothingToCutOrRemove) {
  CRegisteredRecords store;
  EXPECT_TRUE(store.Empty());
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_FALSE(store.FitLast(10));
  store.RemoveLast();
  EXPECT_TRUE(store.Empty());
}

TEST(RegisteredRecords, RecordsReadBackTheirTimeNumberAndLineWithCutOnesInTheirPlace) {
  // The 300 x's push three lines well over the limit of 40 while leaving a long field to shorten.
  // The last line is 60 separators with nothing between them, so it cannot be brought down to 40.
  const std::string longName(300, 'x');
  Lines lines({"1,\"a\",alice", "2,\"" + longName + "\",bob", "3,\"b\",carol", "4,\"" + longName + "\",dave",
               "5,\"" + longName + "\",erin", std::string(60, ',')});
  struct Case {
    const char* name;
    std::vector<size_t> added;  // record indexes, in order
    size_t limit;               // 0: none cut
    // Left empty where lines get cut; the checks in the read-back loop then stand alone.
    std::vector<std::string> expected;
    uint32_t lastNumber;
  };
  const Case cases[] = {
      {"one record", {0}, 0, {"1,\"a\",alice"}, 100},
      {"in order, none cut", {0, 2}, 0, {"1,\"a\",alice", "3,\"b\",carol"}, 102},
      {"cut between whole ones", {0, 1, 2, 3}, 40, {}, 103},
      {"a record that cannot fit is removed, the one before stays the resume point", {0, 4, 5}, 40, {}, 104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRegisteredRecords store;
    ASSERT_TRUE(store.Reserve(c.added.size()));
    std::vector<std::string> expected;
    std::vector<uint32_t> numbers;
    for (size_t i : c.added) {
      ASSERT_TRUE(store.Add(static_cast<int64_t>(1000 + i), &lines.records[i]));
      // A line within the limit must be accepted as it is. With limit 0 its own length is used, so
      // the 11 bytes of the first line are fitted to exactly 11, the edge of what passes.
      if (c.limit == 0 || lines.text[i].size() <= c.limit) {
        EXPECT_TRUE(store.FitLast(c.limit ? c.limit : lines.text[i].size()));
        expected.push_back(lines.text[i]);
        numbers.push_back(lines.records[i].number);
      } else if (store.FitLast(c.limit)) {
        // The placeholder keeps expected and numbers in step with the store's positions. No line
        // in the table is empty, so it cannot be mistaken for a whole one.
        expected.push_back("");  // cut: checked below
        numbers.push_back(lines.records[i].number);
      } else {
        // A failed FitLast leaves the record in the store, so it has to be taken out here. For {0,
        // 4, 5} this drops index 5 and leaves number 104 as the last.
        store.RemoveLast();
      }
    }
    if (!c.expected.empty()) {
      EXPECT_EQ(expected, c.expected);
    }
    ASSERT_EQ(store.Count(), expected.size());
    for (size_t k = 0; k < store.Count(); ++k) {
      const CDetchJobLog record = store.At(k);
      EXPECT_EQ(record.GetRecordNumber(), numbers[k]);
      EXPECT_EQ(store.NumberAt(k), numbers[k]);
      EXPECT_EQ(record.GetTime(), static_cast<int64_t>(1000 + numbers[k] - 100));
      const std::string line = LineOf(record);
      if (!expected[k].empty()) {
        EXPECT_EQ(line, expected[k]) << "record " << k;
        // A whole record is not copied: it is its reshaped line.
        EXPECT_EQ(record.GetRecord(), reinterpret_cast<const unsigned char*>(lines.text[numbers[k] - 100].data()));
      } else {
        EXPECT_LE(line.size(), c.limit) << "record " << k;
        const std::string& whole = lines.text[numbers[k] - 100];
        // The start and the end of the line survive the cut: index 1 keeps its opening 2,"xx and
        // its closing ,bob, so what is lost comes from between them.
        EXPECT_EQ(line.substr(0, 5), whole.substr(0, 5)) << "record " << k;
        EXPECT_EQ(line.substr(line.size() - 4), whole.substr(whole.size() - 4)) << "record " << k;
      }
    }
    EXPECT_EQ(store.NumberAt(store.Count() - 1), c.lastNumber);
    store.Clear();
    EXPECT_TRUE(store.Empty());
  }
}


// Records registered with their set's times by address are held as stretches of records lying
// one after the other, each read back as the record at its place with its time.
TEST(RegisteredRecords, RecordsLyingOneAfterTheOtherInTheirSetAreHeldAsOneStretch) {
  Lines lines({"a", "b", "c", "d", "e", "f"});
  const int64_t times[] = {10, 11, 12, 13, 14, 15};
  // Values differ from times at every index, so a time read from the wrong array shows up, as 11
  // instead of 21.
  const int64_t otherTimes[] = {20, 21, 22, 23, 24, 25};
  struct Step {
    size_t record;  // an index into the set; kRemove takes the last one out
    const int64_t* times;
  };
  // Far above the six indexes of the set, so it cannot be taken for a record.
  constexpr size_t kRemove = SIZE_MAX;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // A stretch goes on only while both the record and its time follow the previous ones. Indexes
    // 0, 1, 3, 4 break at the gap and give 2; one time from the other array gives 3, because the
    // record after it starts anew and does not rejoin the first stretch.
    size_t stretches;
  } cases[] = {
      {"a whole set", {{0, times}, {1, times}, {2, times}, {3, times}, {4, times}, {5, times}}, 1},
      {"a record left out", {{0, times}, {1, times}, {3, times}, {4, times}}, 2},
      {"a time from elsewhere", {{0, times}, {1, otherTimes}, {2, times}}, 3},
      {"the set's wrap back to its start", {{4, times}, {5, times}, {0, times}, {1, times}}, 2},
      {"removed at the end and registered again", {{0, times}, {1, times}, {kRemove, nullptr}, {1, times}}, 1},
      {"a stretch removed whole", {{0, times}, {2, times}, {kRemove, nullptr}, {3, times}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRegisteredRecords store;
    std::vector<size_t> held;
    std::vector<int64_t> heldTimes;
    for (const Step& step : c.steps) {
      if (step.record == kRemove) {
        store.RemoveLast();
        held.pop_back();
        heldTimes.pop_back();
        continue;
      }
      // The time goes in by address, unlike the value passed in the test above, so the store can
      // tell whether it lies right after the previous one.
      ASSERT_TRUE(store.Add(&step.times[step.record], &lines.records[step.record]));
      held.push_back(step.record);
      heldTimes.push_back(step.times[step.record]);
    }
    EXPECT_EQ(store.Stretches(), c.stretches);
    ASSERT_EQ(store.Count(), held.size());
    // Positions run on across stretch borders: with 0, 1, 3, 4 held, position 2 must give "d" and
    // time 13.
    for (size_t k = 0; k < held.size(); ++k) {
      const CDetchJobLog record = store.At(k);
      EXPECT_EQ(LineOf(record), lines.text[held[k]]) << k;
      EXPECT_EQ(record.GetTime(), heldTimes[k]) << k;
      EXPECT_EQ(store.NumberAt(k), lines.records[held[k]].number) << k;
    }
  }
}

}  // namespace
