// The job-cost exports as the application calls them: rows and their copies with the detail
// arrays they own, index checks, name lists and the section-list switch.
#include <gtest/gtest.h>

#include "FakeJobLogDB.h"

namespace zarvet::test {
namespace {

using JobCostExports = FakeMakerTest;

TEST_F(JobCostExports, RowsAndTheirCopiesOwnTheirDetailArrays) {
  BookBuilder().Ink("C", 130, 12000).Ink("M", 130, 12000).Push(*maker_, "P");
  // Each row gets its own cyan amount, 1 to 1000, so an array that was shared between rows or
  // copied from the wrong one shows up as a wrong number further down.
  for (int i = 0; i < 1000; ++i) {
    Job job;
    job.inkC = std::to_string(i + 1);
    job.inkM = "7";
    AddJob("P", job);
  }
  tagJOBLOGDB_FILTER_t filter = AllFilter();
  ASSERT_EQ(SetCurrentJobLogFilterIF(&filter), 0);
  int count = 0;
  ASSERT_EQ(CreateCacheIF(0, 1000, &count, 1041, nullptr, 1, nullptr), 0);
  ASSERT_EQ(count, 1000);
  for (int i = 0; i < count; ++i) {
    tagCCJOBCOST_DATA_t row{}, copy{};
    ParseCostDataIF(i, &row);
    ASSERT_EQ(row.inkCostDetails.count, 2u);
    ASSERT_EQ(CopyJobCostDataIF(&row, &copy), 0);
    // The copy must hold its own array: the row's arrays are released next, and the copy's values
    // are read after that. With a shared pointer that read would touch freed memory, and the
    // second release would free the same block twice.
    ASSERT_NE(copy.inkCostDetails.pairs, row.inkCostDetails.pairs);
    ReleaseInkDetailInfoIF(&row);
    EXPECT_EQ(row.inkCostDetails.pairs, nullptr);
    EXPECT_EQ(row.inkUsedDetails.count, 0u);
    EXPECT_STREQ(copy.inkUsedDetails.pairs[0].value, std::to_string(i + 1).c_str());
    ReleaseInkDetailInfoIF(&copy);
  }
}

TEST_F(JobCostExports, IllegalRowIndexIsLoggedAndZeroesTheRecord) {
  BookBuilder().Push(*maker_, "P");
  AddJob("P", Job());
  ASSERT_EQ(BuildPage(), 1);
  // With one cached row the only legal index is 0, so -1 and 1 are the nearest values outside
  // either end.
  for (int index : {-1, 1}) {
    LogRecorder recorder;
    tagCCJOBCOST_DATA_t row;
    // The fill makes the comparison with a zeroed record meaningful: any byte the call left alone
    // would still be 0x5a.
    std::memset(&row, 0x5a, sizeof row);
    ParseCostDataIF(index, &row);
    EXPECT_TRUE(Logged(recorder, "m_jobCostDataCache is NULL or illegal index. in_index=" + std::to_string(index) +
                                     " m_cachedCount=1"));
    const tagCCJOBCOST_DATA_t zero{};
    EXPECT_EQ(std::memcmp(&row, &zero, sizeof row), 0);
    // The answer is -1 and not 0, which keeps an illegal index apart from a row that has no
    // unrecognised data.
    EXPECT_EQ(GetUnKnownDataCountIF(index), -1);
  }
}

TEST_F(JobCostExports, CopyOfARecordWithoutInkArraysHasNone) {
  tagCCJOBCOST_DATA_t source{}, target;
  std::strcpy(source.jobName, "j");
  // The target starts with garbage pointers, so null arrays afterwards prove that the copy wrote
  // these members and did not merely skip the empty source arrays.
  std::memset(&target, 0x5a, sizeof target);
  EXPECT_EQ(CopyJobCostDataIF(&source, &target), 0);
  EXPECT_EQ(target.inkCostDetails.pairs, nullptr);
  EXPECT_EQ(target.inkCostDetails.count, 0u);
  EXPECT_EQ(target.inkUsedDetails.pairs, nullptr);
  EXPECT_STREQ(target.jobName, "j");
  EXPECT_EQ(CopyJobCostDataIF(nullptr, &target), -1);
}

TEST_F(JobCostExports, InkNamesAreCopiedByIndexWithinTheList) {
  BookBuilder().Push(*maker_, "P");
  AddJob("P", Job());
  ASSERT_EQ(BuildPage(), 1);
  const int count = GetInkUsedFieldNameListCountIF();
  ASSERT_EQ(count, 2);
  ASSERT_EQ(GetInkCostFieldNameListCountIF(), 2);
  char name[256] = "untouched";
  LogRecorder recorder;
  // With two names the legal indexes are 0 and 1, so the count itself is the first illegal one.
  // The buffer has to keep its old text in that case.
  EXPECT_EQ(GetInkUsedFieldNameIF(name, sizeof name, static_cast<unsigned>(count)), -1);
  EXPECT_TRUE(Logged(recorder, "index is out of ragne."));
  EXPECT_STREQ(name, "untouched");
  EXPECT_EQ(GetInkUsedFieldNameIF(name, sizeof name, static_cast<unsigned>(count - 1)), 0);
  EXPECT_STREQ(name, "job_used_ink_M");
  EXPECT_EQ(GetInkCostFieldNameIF(name, sizeof name, 0), 0);
  EXPECT_STREQ(name, "InkCostDetail_C");
  // The name needs 15 characters and a terminator, so a size of 5 is refused with -1 instead of
  // yielding a shortened name.
  EXPECT_EQ(GetInkCostFieldNameIF(name, 5, 0), -1);
  EXPECT_EQ(GetInkUsedFieldNameIF(nullptr, 5, 0), -1);
  EXPECT_EQ(GetUnknownDataFieldSizeIF(), 1);
  EXPECT_TRUE(GetUnknownDataFieldsIF(name, sizeof name, 0));
  EXPECT_STREQ(name, "vendor_x");
  EXPECT_FALSE(GetUnknownDataFieldsIF(name, sizeof name, 1));
}

TEST_F(JobCostExports, UnrecognisedDataOfARowComesAsPairs) {
  BookBuilder().Push(*maker_, "P");
  AddJob("P", Job());
  ASSERT_EQ(BuildPage(), 1);
  tagCCMap_t map{};
  GetUnKnownDataMapIF(0, &map);
  ASSERT_EQ(map.count, 1);
  EXPECT_STREQ(map.entries[0].key, "vendor_x");
  EXPECT_STREQ(map.entries[0].value, "v");
  ReleaseUnKnownDataMapIF(&map);
  EXPECT_EQ(map.entries, nullptr);
  // Only row 0 exists. An illegal index still leaves the map empty, and the release that follows
  // must accept a map without entries.
  GetUnKnownDataMapIF(5, &map);
  EXPECT_EQ(map.count, 0);
  EXPECT_EQ(map.entries, nullptr);
  ReleaseUnKnownDataMapIF(&map);
}

TEST_F(JobCostExports, IllegalOtherFilterTypeIsLoggedAndTouchesNoList) {
  LogRecorder recorder;
  tagJOBLOGDB_USERLIST_t list{};
  // The odd count is a marker: the illegal type 2 must leave it at 42, while the legal type 0
  // replaces it with 0.
  list.count = 42;
  EXPECT_EQ(GetSectionIDIF(&list, 2), 1);
  EXPECT_EQ(list.count, 42);
  EXPECT_TRUE(Logged(recorder, "receive illegal otherfilterType. otherfilterType=2"));
  // No start was counted, so the type is checked before the database is opened.
  EXPECT_EQ(Fake().starts, 0);
  EXPECT_EQ(GetSectionIDIF(&list, 0), 0);
  EXPECT_EQ(list.count, 0);
}

TEST_F(JobCostExports, FixedAnswersOfTheKeptExports) {
  tagCCJOBCOST_DATA_t row;
  std::memset(&row, 0x5a, sizeof row);
  GetJobCostDataOnPointerIF(0, &row);
  const tagCCJOBCOST_DATA_t zero{};
  EXPECT_EQ(std::memcmp(&row, &zero, sizeof row), 0);
  EXPECT_EQ(GetJobCountIF(), 0);
  // The entries pointer leads to a stack variable, so the call has to overwrite it without freeing
  // it.
  tagCCMap_t list{reinterpret_cast<tagCCMapPair_t*>(&row), 3};
  GetUnKnownFindListIF(&list);
  EXPECT_EQ(list.entries, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(GetLoadJobCostMasterErrorIndexIF(), 0);
}

}  // namespace
}  // namespace zarvet::test
