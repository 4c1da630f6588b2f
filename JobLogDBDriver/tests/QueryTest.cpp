/*
 * Checks reading from the job log database: paging, counting, merged field sets and the record
 * iterator. The Queries fixture fills a folder through one CJobLogDB and opens it again, so its
 * tests start from committed files. A query turns a caller's filter into an internal one with
 * GetCurrentJobLogFilter, passes that to GetRange, and then gives back the texts with ReleaseRange
 * and the filter with ReleaseFilter. GetJobLogCount takes the caller's filter directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CJobLogDBIterator.h"
#include "DBTestSupport.h"
#include "TestEnvironment.h"

namespace {

using dbtest::Add;
using dbtest::Line;

// Printer A holds 4 records of owner "ann" among others, printer B 6; everything is committed.
class Queries : public ::testing::Test {
 protected:
  // Execution times run through both printers: A gets 1 to 8, with "ann" on the odd and "zed" on
  // the even ones, and B gets 9 to 14. The expected pages and span counts below depend on these
  // numbers.
  void SetUp() override {
    db = std::make_unique<CJobLogDB>(folder, 0);
    int64_t t = 1;
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(Add(*db, "A", t++, Line("a" + std::to_string(i))), 0);
      ASSERT_EQ(Add(*db, "A", t++, Line("x" + std::to_string(i), "zed")), 0);
    }
    for (int i = 0; i < 6; ++i) ASSERT_EQ(Add(*db, "B", t++, Line("b" + std::to_string(i))), 0);
    ASSERT_EQ(db->Commit(), 0);
    // The new object is built before the old one is destroyed, so for a moment two databases are
    // open on the same folder.
    db = std::make_unique<CJobLogDB>(folder, 0);
  }

  // All printers, one owner name, every span.
  tagFILTER_JOBLOG_t OwnerFilter(const char* owner) {
    std::strcpy(name.name, owner);
    tagJOBLOGDB_FILTER_t in{};
    in.allPrinters = true;
    in.nameCount = 1;
    in.names = &name;
    in.allTerms = true;
    tagFILTER_JOBLOG_t out{};
    // A failure is only recorded here, because the ASSERT macros need a function that returns
    // void. The caller has to release the returned filter.
    EXPECT_EQ(db->GetCurrentJobLogFilter(&in, &out), 0);
    return out;
  }

  std::string folder = zarvet::test::MakeDir("db");
  std::unique_ptr<CJobLogDB> db;
  tagJOBLOGDB_USER_t name{};
};

TEST_F(Queries, PageCountsPassingRecordsAcrossPrinters) {
  tagFILTER_JOBLOG_t filter = OwnerFilter("ann");
  tagJOBLOGDB_VIEWDATA_t views[3] = {};
  int32_t got = -1;
  // The ten "ann" records are a0 to a3 at positions 0 to 3 and b0 to b5 at 4 to 9. Start 5
  // therefore gives b1, b2 and b3; the "zed" records between them take no position.
  ASSERT_EQ(db->GetRange(&filter, 5, 3, views, &got, nullptr, false), 0);
  ASSERT_EQ(got, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(views[i].printerId, "B");
    EXPECT_EQ(std::string(views[i].data), Line("b" + std::to_string(i + 1)));
  }
  CJobLogDB::ReleaseRange(views, got);

  tagJOBLOGDB_VIEWDATA_t unused[3] = {};
  ASSERT_EQ(db->GetRange(&filter, 5, 3, unused, &got, nullptr, true), 0);
  EXPECT_EQ(got, 3);
  EXPECT_EQ(unused[0].data, nullptr) << "count-only fills nothing";
  // Position 9 is b5, the last match, so one of the three requested records comes back. Start 10
  // lies just past it and gives an empty page with result 0, not an error.
  ASSERT_EQ(db->GetRange(&filter, 9, 3, views, &got, nullptr, false), 0);
  EXPECT_EQ(got, 1) << "the page ends with the last passing record";
  CJobLogDB::ReleaseRange(views, got);
  ASSERT_EQ(db->GetRange(&filter, 10, 3, views, &got, nullptr, false), 0);
  EXPECT_EQ(got, 0);
  CJobLogDB::ReleaseFilter(&filter);
}

TEST_F(Queries, PagedTextEndsAtTheRecordsFirstZeroByteWithOnlyZerosAfterIt) {
  const struct Case {
    const char* name;
    std::string stored, read;
    bool terminated = true;  // stored with its terminator
  } cases[] = {
      {"plain line", Line("c1"), Line("c1")},
      {"zero byte inside", Line("c2") + std::string(1, '\0') + "tail", Line("c2")},
      {"zero byte first", std::string(1, '\0') + "rest", ""},
      {"no zero byte stored", Line("c3"), Line("c3"), false},
  };
  int64_t t = 100;
  for (const Case& c : cases) {
    tagJOBLOGDB_DATA_t data{};
    std::strcpy(data.printerId, "C");
    data.execTime = t++;
    data.fieldSetId = dbtest::DefaultFieldSet(*db);
    // The size decides whether the terminator is stored. For the last case it covers the text
    // alone, so the reader has to supply the zero byte itself.
    data.size = c.stored.size() + (c.terminated ? 1 : 0);
    data.data = c.stored.c_str();
    ASSERT_EQ(db->AddJobLog(&data, "utf8", dbtest::Fields().data(), dbtest::Fields().size()), 0) << c.name;
  }
  ASSERT_EQ(db->Commit(), 0);
  db = std::make_unique<CJobLogDB>(folder, 0);
  tagJOBLOGDB_FILTER_t in{};
  in.allPrinters = in.allNames = in.allTerms = true;
  tagFILTER_JOBLOG_t filter{};
  ASSERT_EQ(db->GetCurrentJobLogFilter(&in, &filter), 0);
  // Blocks of the texts' sizes left full of other bytes, which the texts are likely made in.
  std::vector<void*> used;
  for (const Case& c : cases)
    for (int i = 0; i < 4; ++i) used.push_back(std::memset(std::malloc(c.stored.size() + 1), 'X', c.stored.size() + 1));
  // Freed only after all were allocated, so that the blocks are distinct and the allocator can
  // reuse them for the page's texts. A byte the reader leaves unset would then probably show up as
  // 'X' instead of zero.
  for (void* block : used) std::free(block);
  tagJOBLOGDB_VIEWDATA_t views[32] = {};
  int32_t got = 0;
  ASSERT_EQ(db->GetRange(&filter, 0, 32, views, &got, nullptr, false), 0);
  // Index of the next expected case: printer C's records come back in the order they were added,
  // while those of A and B are skipped.
  size_t c = 0;
  for (int32_t i = 0; i < got; ++i) {
    if (std::string(views[i].printerId) != "C") continue;
    ASSERT_LT(c, std::size(cases));
    // The stored record's bytes and its terminator: the text, then zeros.
    const std::string bytes(views[i].data, cases[c].stored.size() + 1);
    // For the case with the zero byte first, 5 bytes are stored and 6 compared, and all 6 must be
    // zero: "rest" may not show behind the empty text.
    std::string expected = cases[c].read;
    expected.resize(bytes.size(), '\0');
    EXPECT_EQ(bytes, expected) << cases[c].name;
    ++c;
  }
  EXPECT_EQ(c, std::size(cases));
  CJobLogDB::ReleaseRange(views, got);
  CJobLogDB::ReleaseFilter(&filter);
}

int g_rangeProgress = 0;
// Lets the first query pass and cancels from the second on, so the cancel arrives after GetRange
// has already started its work.
int CancelOnTheSecondProgress() { return ++g_rangeProgress >= 2 ? 1 : 0; }

TEST_F(Queries, CancelledPageHandsOutNoText) {
  tagJOBLOGDB_FILTER_t in{};
  in.allPrinters = in.allNames = in.allTerms = true;
  tagFILTER_JOBLOG_t filter{};
  ASSERT_EQ(db->GetCurrentJobLogFilter(&in, &filter), 0);
  const tagJOBLOGDB_CALLBACK_t callback{nullptr, CancelOnTheSecondProgress, nullptr};
  tagJOBLOGDB_VIEWDATA_t views[16] = {};
  int32_t got = -1;
  EXPECT_NE(db->GetRange(&filter, 0, 16, views, &got, &callback, false), 0);
  EXPECT_EQ(got, 0);
  // With a count of 0 and no text pointer set, the caller has nothing to release after a failed
  // page.
  for (const tagJOBLOGDB_VIEWDATA_t& view : views) EXPECT_EQ(view.data, nullptr);
  CJobLogDB::ReleaseFilter(&filter);
}

// A filter every record passes is counted and paged without looking at each record: its pages
// and counts equal a filter's that passes them all by its span, added records not yet committed
// included.
TEST_F(Queries, PagesOfAFilterPassingEveryRecordEqualThoseOfOneThatChecksEach) {
  ASSERT_EQ(Add(*db, "A", 100, Line("late")), 0);
  // Both ends of the span are the limits of int64_t, so it passes every time but still makes the
  // filter carry a term to check.
  tagJOBLOGDB_TERM_t always{INT64_MIN, INT64_MAX};
  tagFILTER_JOBLOG_t all{true, 0, nullptr, {false, false, true, 0, nullptr, true, 0, nullptr}};
  // A plain member copy is enough, since the filter holds no allocated lists. The term added below
  // is a local variable, so neither filter goes to ReleaseFilter.
  tagFILTER_JOBLOG_t checked = all;
  checked.printer.allTerms = false;
  checked.printer.termCount = 1;
  checked.printer.terms = &always;
  // Turns one GetRange call into comparable rows: the result code, the count, then "printer:text"
  // for each record read. A count-only call fills no views, so nothing is read from them and zero
  // are released.
  auto read = [&](tagFILTER_JOBLOG_t* filter, uint32_t start, int32_t count, bool countOnly) {
    std::vector<tagJOBLOGDB_VIEWDATA_t> views(static_cast<size_t>(count));
    int32_t got = -1;
    std::vector<std::string> rows;
    rows.push_back(std::to_string(db->GetRange(filter, start, count, views.data(), &got, nullptr, countOnly)));
    rows.push_back(std::to_string(got));
    for (int32_t i = 0; !countOnly && i < got; ++i)
      rows.push_back(std::string(views[static_cast<size_t>(i)].printerId) + ":" + views[static_cast<size_t>(i)].data);
    CJobLogDB::ReleaseRange(views.data(), countOnly ? 0 : got);
    return rows;
  };
  // There are 15 records, so starts 15 and 16 lie past the end, and a count of 40 asks for more
  // than exist from any start.
  for (uint32_t start = 0; start <= 16; ++start)
    for (const int32_t count : {1, 3, 7, 40})
      for (const bool countOnly : {false, true}) {
        SCOPED_TRACE(std::to_string(start) + "+" + std::to_string(count) + (countOnly ? " count" : " read"));
        EXPECT_EQ(read(&all, start, count, countOnly), read(&checked, start, count, countOnly));
      }
  tagJOBLOGDB_FILTER_t everyone{};
  everyone.allPrinters = everyone.allNames = true;
  everyone.allTerms = false;
  everyone.termCount = 1;
  everyone.terms = &always;
  int32_t checkedCount = -1;
  ASSERT_EQ(db->GetJobLogCount(&everyone, &checkedCount, nullptr), 0);
  everyone.allTerms = true;
  int32_t allCount = -1;
  ASSERT_EQ(db->GetJobLogCount(&everyone, &allCount, nullptr), 0);
  EXPECT_EQ(allCount, checkedCount);
  // 14 records from the fixture and the uncommitted "late".
  EXPECT_EQ(allCount, 15);
}

TEST_F(Queries, CountsFollowNamesAndSpans) {
  struct Case {
    const char* owner;
    bool allTerms;
    std::vector<tagJOBLOGDB_TERM_t> terms;
    int32_t expected;
  };
  // Without allTerms, an empty span list passes nothing. Spans include both ends: 1 to 3 holds a0
  // and a1, since time 2 belongs to "zed", and 9 to 10 holds b0 and b1, which makes 4.
  const Case cases[] = {
      {"ann", true, {}, 10},
      {"zed", true, {}, 4},
      {"nobody", true, {}, 0},
      {"ann", false, {}, 0},
      {"ann", false, {{1, 3}, {9, 10}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + " spans " + std::to_string(c.terms.size()));
    std::strcpy(name.name, c.owner);
    tagJOBLOGDB_FILTER_t in{};
    in.allPrinters = true;
    in.nameCount = 1;
    in.names = &name;
    in.allTerms = c.allTerms;
    in.termCount = static_cast<uint32_t>(c.terms.size());
    // The filter's pointer is not const although the cases are, hence the cast.
    in.terms = const_cast<tagJOBLOGDB_TERM_t*>(c.terms.data());
    int32_t count = -1;
    EXPECT_EQ(db->GetJobLogCount(&in, &count, nullptr), 0);
    EXPECT_EQ(count, c.expected);
  }
}

TEST_F(Queries, PageAndViewShowRecordsLongerThan4096BytesWhole) {
  const std::string longLine = Line(std::string(6000, 'L'));
  ASSERT_EQ(Add(*db, "C", 100, longLine), 0);
  ASSERT_EQ(db->Commit(), 0);
  tagFILTER_JOBLOG_t filter = OwnerFilter("ann");
  tagJOBLOGDB_VIEWDATA_t view{};
  int32_t got = 0;
  // Positions 0 to 9 are the fixture's "ann" records, so the long record of printer C is at
  // position 10.
  ASSERT_EQ(db->GetRange(&filter, 10, 1, &view, &got, nullptr, false), 0);
  ASSERT_EQ(got, 1);
  EXPECT_EQ(std::string(view.data), longLine);
  CJobLogDB::ReleaseRange(&view, got);
  CJobLogDB::ReleaseFilter(&filter);
}

TEST(FieldSets, MergedSetTakesTheLargestFirstAndAddsNewNamesIgnoringCase) {
  CJobLogDB db(zarvet::test::MakeDir("db"), 0);
  dbtest::FieldSet abc({"A", "B", "C"}), bd({"b", "D"});
  // The smaller set is registered first and gets id 1, so a merge in id order would start with
  // "b". The expected A, B, C, D shows that the set with three fields leads, "b" counts as the
  // present "B", and only D is added.
  ASSERT_EQ(db.GetFieldSetId(&bd.record), 1u);
  ASSERT_EQ(db.GetFieldSetId(&abc.record), 2u);
  tagJOBLOGDB_FIELDSET_t merged{};
  ASSERT_EQ(db.GetMergedFieldSet(&merged), 0);
  std::vector<std::string> names;
  for (int i = 0; i < merged.count; ++i) names.push_back(merged.fields[i].name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D"}));
  CJobLogDB::ReleaseFieldSet(&merged);
  EXPECT_EQ(merged.fields, nullptr);

  tagJOBLOGDB_FIELDSET_t none{};
  // Ids start at 1 and two sets exist, so both 0 and 9 name no set.
  EXPECT_EQ(db.GetFieldSet(0, &none), static_cast<int>(JOBLOGDB_ERR_PARAM));
  EXPECT_EQ(db.GetFieldSet(9, &none), static_cast<int>(JOBLOGDB_ERR_PARAM));
}

TEST(Iterator, HandsOutWholeLongRecordsAndStepsOverUnreadOnes) {
  const std::string folder = zarvet::test::MakeDir("db");
  CJobLogDB db(folder, 0);
  // Line("") measures the fixed part of a record line. The filler brings the text to 8189 bytes,
  // or 8190 with its terminator, which is the size the header has to show.
  const std::string longLine = Line(std::string(8189 - Line("").size(), 'x'));
  ASSERT_EQ(longLine.size() + 1, 8190u);
  ASSERT_EQ(Add(db, "A", 1, longLine), 0);
  ASSERT_EQ(Add(db, "A", 2, Line("second")), 0);
  ASSERT_EQ(Add(db, "A", 3, Line("third")), 0);
  ASSERT_EQ(Add(db, "B", 4, Line("b")), 0);
  ASSERT_EQ(db.Commit(), 0);
  // Printer C is only entered in the managed list and gets no records, so the iterator meets a
  // printer without a record file.
  tagJOBLOGDB_MNGPRINTER_DATA_t ghost{};
  std::strcpy(ghost.printerId, "C");
  const tagJOBLOGDB_MNGPRINTER_t change{1, &ghost};
  ASSERT_EQ(db.ChangeManagePrinter(&change), 0);

  std::vector<CJobLogPrinter*> printers;
  db.GetJobLogList()->GetPrinters(&printers);
  CJobLogDBIterator it(printers);
  // A printer has to be selected before its records can be stepped through; each record call then
  // moves to the next header, and the text is fetched separately.
  ASSERT_STREQ(it.GetNextPrinterId(), "A");
  const tagJOBLOG_DATA_HEADER_t* h = it.GetNextJobLogOfCurrentPrinter();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->size, 8190u);
  EXPECT_EQ(std::string(it.GetCurrentJobLogData()), longLine);
  EXPECT_EQ(std::string(it.GetCurrentJobLogData()), longLine) << "a second call gives the same text";
  h = it.GetNextJobLogOfCurrentPrinter();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->execTime, 2);
  h = it.GetNextJobLogOfCurrentPrinter();  // the second record's text is never read
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->execTime, 3);
  // The right text here shows that the iterator moved past the second record's unread text and did
  // not take it for the third's.
  EXPECT_EQ(std::string(it.GetCurrentJobLogData()), Line("third"));
  EXPECT_EQ(it.GetNextJobLogOfCurrentPrinter(), nullptr);

  ASSERT_STREQ(it.GetNextPrinterId(), "B");
  ASSERT_NE(it.GetNextJobLogOfCurrentPrinter(), nullptr);
  ASSERT_STREQ(it.GetNextPrinterId(), "C") << "B's file is left open and skipped";
  EXPECT_EQ(it.GetNextJobLogOfCurrentPrinter(), nullptr) << "C has no record file";
  // Past the last printer, both calls keep returning null instead of starting over.
  EXPECT_EQ(it.GetNextPrinterId(), nullptr);
  EXPECT_EQ(it.GetNextJobLogOfCurrentPrinter(), nullptr);
}

}  // namespace
