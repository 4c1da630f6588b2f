/*
 * Exercises one CJobLogPrinter together with the section, account and owner lists that count its
 * names, from adding and deleting through commit, paging and damaged files. The fixture owns the
 * lists and the printer: Reopen builds them anew from the folder, and CommitAll takes them through
 * PreCommit, Commit and PostCommit in step. Take turns the whole state into a Snapshot, so a test
 * can compare before and after with one equality. The cancel and fault tests run the same calls
 * with a callback that says stop or a file layer that fails at a chosen call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CDBObfuscate.h"
#include "CJobLogPrinter.h"
#include "FaultyFileLayer.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;
using zarvet::test::FaultyFileLayer;
using Op = FaultyFileLayer::Op;

namespace {

// The terminating NUL is scrambled as part of the record, so "job,1" gives 6 bytes and an empty
// text gives 1.
std::string Scrambled(const std::string& text) {
  std::string out(text.size() + 1, '\0');
  CDBObfuscate::ObfuscateRecord(text.size() + 1, reinterpret_cast<const unsigned char*>(text.c_str()),
                                reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

std::string Plain(const CJobLog& r) {
  const auto& b = r.GetBytes();
  std::string out(b.size(), '\0');
  CDBObfuscate::UnObfuscateRecord(b.size(), b.data(), reinterpret_cast<unsigned char*>(out.data()));
  // Going through c_str() cuts the text at its first NUL, which drops the stored terminator;
  // returning out itself would make every comparison with a literal fail.
  return out.c_str();
}

// One record as stored: header and bytes, for hand-made files.
std::string StoredRecord(int64_t time, uint32_t ownerId, const std::string& bytes, uint32_t claimed) {
  // The claimed length goes into the header whatever the size of the bytes, so a case can claim
  // 100 bytes and supply 6. The header has no padding between its fields: 8 + 2 + 2 + 4 + 4 + 4 is
  // 24 bytes.
  tagJOBLOG_DATA_HEADER_t h{time, 1, 1, ownerId, 1, claimed};
  return std::string(reinterpret_cast<const char*>(&h), sizeof h) + bytes;
}

// Summary of a printer's records and the name lists' reference counts, to compare states.
struct Snapshot {
  // The order is time, the two account ids, owner id and unscrambled text; tests reach the time
  // with get<0> and the text with get<4>.
  std::vector<std::tuple<int64_t, uint16_t, uint16_t, uint32_t, std::string>> records;
  std::vector<std::pair<std::string, int>> sections, accounts, owners;
  bool operator==(const Snapshot&) const = default;
};

class Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zarvet::test::MakeDir("db");
    Reopen();
  }
  // The printer goes first because it was given raw pointers to the lists that the next lines
  // replace. Nothing is committed here, so a test that wants its records back must call CommitAll
  // before.
  void Reopen(const std::string& id = "AA:BB:CC", bool managed = true) {
    printer.reset();
    sections = std::make_unique<CSectionList>(dir, CSectionList::kSectionFileName);
    accounts = std::make_unique<CSectionList>(dir, CSectionList::kAccountId2FileName);
    owners = std::make_unique<COwnerList>(dir);
    printer = std::make_unique<CJobLogPrinter>(id, managed, CJobLogPrinter::kDefaultLowerJobLog, dir,
                                               sections.get(), owners.get(), accounts.get());
  }
  // Returns the code of AddJobLog unchanged. The record carries the id AA:BB:CC whatever id Reopen
  // was given, and its size counts the terminator.
  int Add(int64_t time, const std::string& text, const std::string& owner = "ann", const std::string& section = "s1",
          uint32_t fieldSet = 1) {
    const std::string bytes = Scrambled(text);
    CJobLogDBDataObf record("AA:BB:CC", time, section, "acc", owner, fieldSet, static_cast<int32_t>(bytes.size()),
                            reinterpret_cast<const unsigned char*>(bytes.data()));
    return printer->AddJobLog(&record);
  }
  // A failing PreCommit returns at once, before any Commit has run. After that, ok holds the joint
  // result of the four commits, and each PostCommit called is told that joint result, not its own
  // object's, so that the printer and the lists settle on the same outcome. The result is 0 only
  // when both rounds succeeded.
  int CommitAll() {
    if (printer->PreCommit() != 0 || sections->PreCommit() != 0 || accounts->PreCommit() != 0 ||
        owners->PreCommit() != 0)
      return -1;
    const bool ok = printer->Commit() == 0 && sections->Commit() == 0 && accounts->Commit() == 0 && owners->Commit() == 0;
    const bool posted = printer->PostCommit(ok) == 0 && sections->PostCommit(ok) == 0 &&
                        accounts->PostCommit(ok) == 0 && owners->PostCommit(ok) == 0;
    return posted && ok ? 0 : -1;
  }
  static std::vector<std::pair<std::string, int>> Counts(const std::vector<COwnerSection*>& entries) {
    std::vector<std::pair<std::string, int>> out;
    for (auto* e : entries) out.emplace_back(e->GetUtf8Data(), e->GetCount());
    return out;
  }
  // The names come with their reference counts, so a change that puts the records back but loses
  // or doubles a reference still makes two snapshots differ. The vector is cleared between the
  // lists so that no entry of one can be counted for the next.
  Snapshot Take() {
    Snapshot s;
    for (CJobLog* r : Collect(AllPass()))
      s.records.emplace_back(r->GetExecTime(), r->GetAccountId1(), r->GetAccountId2(), r->GetOwnerMngId(), Plain(*r));
    std::vector<COwnerSection*> e;
    sections->GetSectionList(&e);
    s.sections = Counts(e);
    e.clear();
    accounts->GetSectionList(&e);
    s.accounts = Counts(e);
    e.clear();
    owners->GetOwnerList(&e);
    s.owners = Counts(e);
    return s;
  }
  // The third member and allTerms switch the name and the time filter off, so the zero counts
  // beside them restrict nothing. With such a flag false, a count of 0 passes no record at all.
  static tagFILTER_PRINTER_t AllPass() { return {false, false, true, 0, nullptr, true, 0, nullptr}; }
  std::vector<CJobLog*> Collect(tagFILTER_PRINTER_t filter) {
    CJobLogProgress progress(nullptr, 1000000);
    std::vector<CJobLog*> out;
    EXPECT_EQ(printer->GetJobLog(&filter, progress, &out), 0);
    // Records that are not in memory were made for this call and belong to the caller, so owned
    // takes them; the others still belong to the printer and deleting them here would free them
    // twice.
    for (CJobLog* r : out)
      if (!r->GetOnMemory()) owned.emplace_back(r);
    return out;
  }
  std::string FilePath() const { return dir + "/AABBCC.jld"; }

  std::string dir;
  std::unique_ptr<CSectionList> sections, accounts;
  std::unique_ptr<COwnerList> owners;
  std::unique_ptr<CJobLogPrinter> printer;
  // Declared last and so destroyed first, before the printer and the lists the records came from.
  std::vector<std::unique_ptr<CJobLog>> owned;
};

TEST_F(Printer, ColonsAreDroppedFromTheFileNameAndRecordsSurviveACommit) {
  std::string name;
  ASSERT_TRUE(printer->GetFileName(&name));
  EXPECT_EQ(name, "AABBCC.jld");
  ASSERT_EQ(Add(100, "job,1"), 0);
  ASSERT_EQ(Add(200, ""), 0);
  ASSERT_EQ(CommitAll(), 0);
  ASSERT_TRUE(fs::exists(FilePath()));
  // The mask keeps all permission bits, so a single group or other bit fails the comparison.
  EXPECT_EQ(fs::status(FilePath()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The first record's header, byte for byte; the empty CSV line is its terminator alone.
  const std::string file = zarvet::test::ReadFile(FilePath());
  // Two headers, 6 bytes for "job,1" with its terminator and 1 for the empty text make 55.
  ASSERT_EQ(file.size(), 24u + 6 + 24 + 1);
  // The length 24 is given because the literal holds NULs that would otherwise end it. Numbers are
  // little-endian: 0x64 is the time 100 and the last four bytes are the size 6.
  EXPECT_EQ(file.substr(0, 24), std::string("\x64\0\0\0\0\0\0\0\x01\0\x01\0\x01\0\0\0\x01\0\0\0\x06\0\0\0", 24));
  Reopen();
  const Snapshot s = Take();
  ASSERT_EQ(s.records.size(), 2u);
  EXPECT_EQ(std::get<4>(s.records[0]), "job,1");
  EXPECT_EQ(std::get<0>(s.records[1]), 200);
  EXPECT_EQ(printer->GetOldestTime(), 100);
}

TEST(PrinterIds, IdsThatCannotNameAFileAreRefusedWith5000) {
  const std::string dir = zarvet::test::MakeDir("db");
  CSectionList sections(dir, CSectionList::kSectionFileName), accounts(dir, CSectionList::kAccountId2FileName);
  COwnerList owners(dir);
  // The id of colons alone is refused like the empty one, since dropping the colons leaves no
  // name. The others are dot names, hold a path separator or hold a control character.
  const std::vector<std::string> ids = {"", ":::", ".", "..", "../x", "a/b", "a\\b", std::string("a\x01", 2)};
  for (const std::string& id : ids) {
    CJobLogPrinter p(id, true, 10000, dir, &sections, &owners, &accounts);
    std::string name;
    EXPECT_FALSE(p.GetFileName(&name)) << id;
    const char bytes[] = "x";
    CJobLogDBDataObf record(id, 1, "", "", "", 1, 2, reinterpret_cast<const unsigned char*>(bytes));
    EXPECT_EQ(p.AddJobLog(&record), 5000) << id;
    const tagFILTER_TERM_t term{0, 10};
    CJobLogProgress progress(nullptr, 10);
    EXPECT_EQ(p.DeleteJobLog(&term, progress), 5000) << id;
    // With nothing accepted, a commit succeeds and writes nothing; the check after the loop covers
    // all ids at once, as they share the folder.
    EXPECT_EQ(p.Commit(), 0);
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(Printer, SameRecordTwiceIsADuplicateAndTakesNoNames) {
  ASSERT_EQ(Add(100, "a"), 0);
  // A record is the same when time, field set and bytes agree, so another owner does not make it
  // new. The three adds below each change one of those parts and are taken.
  EXPECT_EQ(Add(100, "a", "bob"), 5002) << "names are not part of the record's identity";
  EXPECT_EQ(Add(101, "a"), 0) << "other time";
  EXPECT_EQ(Add(100, "a", "ann", "s1", 2), 0) << "other field set";
  EXPECT_EQ(Add(100, "b"), 0) << "other bytes";
  const Snapshot s = Take();
  EXPECT_EQ(s.records.size(), 4u);
  // One reference for each of the four stored records: the refused add left neither a bob nor a
  // fifth ann.
  EXPECT_EQ(s.owners, (std::vector<std::pair<std::string, int>>{{"ann", 4}}));
}

TEST_F(Printer, ChangesAreRefusedWhereTheyCannotBeStored) {
  // The terminator counts towards the limit of 8192 bytes: 8192 letters make 8193 bytes and are
  // refused, while substr(1) leaves 8191 letters and just fits.
  const std::string big(8192, 'x');
  EXPECT_EQ(Add(1, big), 5000) << "8193 bytes with the terminator";
  EXPECT_EQ(Add(1, big.substr(1)), 0) << "8192 bytes fit";
  EXPECT_EQ(Add(2, "x", "ann", "s1", 0), 5000) << "field set 0";
  EXPECT_EQ(printer->AddJobLog(nullptr), 5000);
  CJobLogProgress progress(nullptr, 10);
  EXPECT_EQ(printer->DeleteJobLog(nullptr, progress), 5000);
  // With managed false the printer answers adds and deletes with 5008, so a caller can tell this
  // from the 5000 for bad input.
  Reopen("AA:BB:CC", false);
  EXPECT_EQ(Add(3, "x"), 5008);
  const tagFILTER_TERM_t term{0, 10};
  EXPECT_EQ(printer->DeleteJobLog(&term, progress), 5008);
  // Only the section list is null here; the message names all three lists because it does not tell
  // which one is absent.
  CJobLogPrinter noLists("P1", true, 10000, dir, nullptr, owners.get(), accounts.get());
  zarvet::test::LogRecorder log;
  const char bytes[] = "x";
  CJobLogDBDataObf record("P1", 1, "", "", "", 1, 2, reinterpret_cast<const unsigned char*>(bytes));
  EXPECT_EQ(noLists.AddJobLog(&record), 5000);
  EXPECT_TRUE(log.Contains("m_pSectionList or m_pOwnerList or m_pAccountId2List is NULL."));
}

TEST_F(Printer, DeletingATermRemovesExactlyItsRecordsAndTheirNames) {
  ASSERT_EQ(Add(10, "a", "ann"), 0);
  ASSERT_EQ(Add(20, "b", "bob"), 0);
  ASSERT_EQ(Add(20, "c", "ann"), 0);
  ASSERT_EQ(Add(30, "d", "ann"), 0);
  // Both ends of a term belong to it, so 20 to 20 takes the two records at 20. That removes bob's
  // only reference, and his name with it, while ann goes from 3 to 2.
  const tagFILTER_TERM_t term{20, 20};
  CJobLogProgress progress(nullptr, 10);
  ASSERT_EQ(printer->DeleteJobLog(&term, progress), 0);
  const Snapshot s = Take();
  ASSERT_EQ(s.records.size(), 2u);
  EXPECT_EQ(std::get<0>(s.records[0]), 10);
  EXPECT_EQ(std::get<0>(s.records[1]), 30);
  EXPECT_EQ(s.owners, (std::vector<std::pair<std::string, int>>{{"ann", 2}}));
  EXPECT_EQ(printer->GetLatestTime(), 30);
}

int g_cancelAfter = 0;
// Counts down, so a test must set g_cancelAfter before each use: with 3, two questions get 0, and
// the third and all later ones get 1.
int CancelOnCall() { return --g_cancelAfter <= 0 ? 1 : 0; }

// The cancel comes after three removals; uncommitted adds must survive it too.
TEST_F(Printer, CancelledDeleteLeavesRecordsAndReferencesAsTheyWere) {
  // Odd times go to ann and even ones to bob, each with a section of its own, so removals before
  // the cancel take away last references that must then come back.
  for (int t = 1; t <= 4; ++t) ASSERT_EQ(Add(t, "r" + std::to_string(t), t % 2 ? "ann" : "bob", "s" + std::to_string(t)), 0);
  ASSERT_EQ(CommitAll(), 0);
  for (int t = 5; t <= 6; ++t) ASSERT_EQ(Add(t, "r" + std::to_string(t), "cid", "s1"), 0);
  const Snapshot before = Take();
  g_cancelAfter = 3;
  const tagJOBLOGDB_CALLBACK_t callback{nullptr, CancelOnCall, nullptr};
  CJobLogProgress progress(&callback, 10);
  // The term covers five of the six records: three committed ones and the two that exist in memory
  // alone.
  const tagFILTER_TERM_t term{2, 6};
  EXPECT_EQ(printer->DeleteJobLog(&term, progress), 5200);
  EXPECT_EQ(Take(), before);
  // The same delete without a cancel must still work after the one that was undone. Only the
  // record at time 1 stays, so s1 goes from three references, held by records 1, 5 and 6, back to
  // one.
  CJobLogProgress again(nullptr, 10);
  ASSERT_EQ(printer->DeleteJobLog(&term, again), 0);
  const Snapshot after = Take();
  EXPECT_EQ(after.records.size(), 1u);
  EXPECT_EQ(after.owners, (std::vector<std::pair<std::string, int>>{{"ann", 1}}));
  EXPECT_EQ(after.sections, (std::vector<std::pair<std::string, int>>{{"s1", 1}}));
}

TEST_F(Printer, OldestRecordGoesFirst) {
  // False means there was nothing to delete.
  EXPECT_FALSE(printer->DeleteOldestJobLog());
  ASSERT_EQ(Add(10, "a", "ann"), 0);
  ASSERT_EQ(Add(20, "b", "bob"), 0);
  EXPECT_TRUE(printer->DeleteOldestJobLog());
  EXPECT_EQ(printer->GetOldestTime(), 20);
  // Ann's only record was the oldest, so her name went with it; 0 is the id given for a name the
  // list does not hold.
  EXPECT_EQ(owners->GetOwnerMngId("ann"), 0u);
}

// Owners alternate, so a filter on one owner passes every second record of the file.
class PrinterPaging : public Printer {
 protected:
  // After Reopen the records exist in the file alone, so the paging tests start with a printer
  // that has not loaded them. The id must be looked up after that, in the list the new printer
  // uses.
  void SetUp() override {
    Printer::SetUp();
    for (int i = 1; i <= 8; ++i) ASSERT_EQ(Add(i, "rec" + std::to_string(i), i % 2 ? "odd" : "even"), 0);
    ASSERT_EQ(CommitAll(), 0);
    Reopen();
    oddId = owners->GetOwnerMngId("odd");
  }
  // The filter points at oddId in the fixture, so it is valid only as long as the fixture is.
  tagFILTER_PRINTER_t OddOnly() { return {false, false, false, 1, &oddId, true, 0, nullptr}; }
  uint32_t oddId = 0;
};

TEST_F(PrinterPaging, PageSkipsFilteredRecordsAndStartsAtTheStartThPassingOne) {
  const tagFILTER_PRINTER_t filter = OddOnly();
  std::vector<CJobLog*> page(5, nullptr);
  uint32_t taken = 0;
  // Records 1, 3, 5 and 7 pass the filter. Start 2 counts passing records from 0, so rec5 is the
  // first taken, and the 1 after the limit of 4 is the slot where writing begins: rec5 goes to
  // page[1], rec7 to page[2], and page[0] stays null.
  ASSERT_EQ(printer->GetRange(&filter, 2, 4, 1, &page, &taken, nullptr, false), 0);
  ASSERT_EQ(taken, 2u);
  EXPECT_EQ(page[0], nullptr);
  ASSERT_NE(page[1], nullptr);
  ASSERT_NE(page[2], nullptr);
  EXPECT_EQ(Plain(*page[1]), "rec5");
  EXPECT_EQ(Plain(*page[2]), "rec7");
  EXPECT_EQ(page[1]->GetPrinterId(), "AA:BB:CC");
  EXPECT_FALSE(page[1]->GetOnMemory());
  // The caller owns the records of a page; deleting the slots left null does nothing.
  for (CJobLog* r : page) delete r;
  uint32_t counted = 0;
  // With the last argument true the call only counts and needs no list. Starting at 1 it skips
  // rec1 and counts rec3, rec5 and rec7.
  ASSERT_EQ(printer->GetRange(&filter, 1, 10, 0, nullptr, &counted, nullptr, true), 0);
  EXPECT_EQ(counted, 3u);
}

TEST_F(PrinterPaging, PageNeverWritesPastTheCallersList) {
  const tagFILTER_PRINTER_t all = AllPass();
  std::vector<CJobLog*> page(2, nullptr);
  uint32_t taken = 0;
  // Eight records are asked for, but writing starts at slot 1 of a list of two, so one fits and
  // the count says so.
  ASSERT_EQ(printer->GetRange(&all, 0, 8, 1, &page, &taken, nullptr, false), 0);
  EXPECT_EQ(taken, 1u);
  for (CJobLog* r : page) delete r;
}

int g_pageCancels = 0;
int CancelPage() { return ++g_pageCancels >= 2 ? 1 : 0; }

TEST_F(PrinterPaging, CancelledPageReportsWhatItTook) {
  const tagFILTER_PRINTER_t all = AllPass();
  std::vector<CJobLog*> page(8, nullptr);
  uint32_t taken = 0;
  const tagJOBLOGDB_CALLBACK_t callback{nullptr, CancelPage, nullptr};
  // The second question gets the yes, and two records have been taken by then. The count must be
  // right even with 5200, since the caller has to find and free what is already in the page.
  EXPECT_EQ(printer->GetRange(&all, 0, 8, 0, &page, &taken, &callback, false), 5200);
  EXPECT_EQ(taken, 2u);
  for (CJobLog* r : page) delete r;
}

TEST_F(PrinterPaging, CountAndCollectAgreeFromFileAndFromMemory) {
  const tagFILTER_PRINTER_t odd = OddOnly();
  // A name filter that is on but lists no name passes nothing; noSpans below is the same case for
  // times.
  tagFILTER_PRINTER_t noNames = odd;
  noNames.nameCount = 0;
  // Of the odd records, 3 lies in the first span and 7 in the second, and the record added at 100
  // falls on the second span's end. That gives 2 from the file and 3 once it is added.
  tagJOBLOGDB_TERM_t spans[] = {{2, 3}, {7, 100}};
  tagFILTER_PRINTER_t oddInSpans = odd;
  oddInSpans.allTerms = false;
  oddInSpans.termCount = 2;
  oddInSpans.terms = spans;
  tagFILTER_PRINTER_t noSpans = oddInSpans;
  noSpans.termCount = 0;
  // The first round is answered from the file. The add in the second makes the printer load its
  // records, so the same questions are then answered from memory, with one more record.
  for (bool loaded : {false, true}) {
    if (loaded) {
      ASSERT_EQ(Add(100, "late", "odd"), 0);
    }
    EXPECT_EQ(printer->GetLatestTime(), loaded ? 100 : 8) << "the latest time comes from the file when not loaded";
    EXPECT_EQ(printer->GetJobLogCount(&odd), loaded ? 5u : 4u);
    EXPECT_EQ(printer->GetJobLogCount(&noNames), 0u);
    EXPECT_EQ(printer->GetJobLogCount(&oddInSpans), loaded ? 3u : 2u);
    EXPECT_EQ(printer->GetJobLogCount(&noSpans), 0u);
    EXPECT_EQ(Collect(oddInSpans).size(), loaded ? 3u : 2u);
    EXPECT_TRUE(printer->HasJobLog());
    EXPECT_EQ(printer->GetOldestTime(), 1);
  }
}

TEST_F(PrinterPaging, CancelledCollectGivesNothing) {
  const tagFILTER_PRINTER_t all = AllPass();
  g_cancelAfter = 2;
  const tagJOBLOGDB_CALLBACK_t callback{nullptr, CancelOnCall, nullptr};
  CJobLogProgress progress(&callback, 100);
  std::vector<CJobLog*> out;
  EXPECT_EQ(printer->GetJobLog(&all, progress, &out), 5200);
  // The list stays empty on a cancel, so the caller has nothing to use or free.
  EXPECT_TRUE(out.empty());
}

struct DamageCase {
  const char* name;
  std::string tail;  // after two good records
};

// Lengths and sizes come from the file: damage ends the records there and nothing reads past
// its buffer (the sanitizer build checks the reads).
TEST(PrinterFiles, DamagedRecordFileEndsItsRecordsAtTheDamage) {
  // The second record has no bytes at all, so a length of 0 must count as a record and not as the
  // end of the file.
  const std::string good = StoredRecord(1, 1, "abc", 3) + StoredRecord(2, 1, "", 0);
  // The first tail has all the 9000 bytes it claims and fails on the limit alone. The second has
  // 13 of a header's 24 bytes, and the third has 6 of the 100 bytes claimed.
  const DamageCase cases[] = {
      {"length over 8192", StoredRecord(3, 1, std::string(9000, 'x'), 9000)},
      {"cut inside a header", StoredRecord(3, 1, "abc", 3).substr(0, 13)},
      {"cut inside the bytes", StoredRecord(3, 1, "abcdef", 100)},
  };
  for (const auto& c : cases) {
    const std::string dir = zarvet::test::MakeDir("db");
    ASSERT_TRUE(zarvet::test::WriteFile(dir + "/P1.jld", good + c.tail));
    CSectionList sections(dir, CSectionList::kSectionFileName), accounts(dir, CSectionList::kAccountId2FileName);
    COwnerList owners(dir);
    zarvet::test::LogRecorder log;
    CJobLogPrinter p("P1", true, 10000, dir, &sections, &owners, &accounts);
    tagFILTER_PRINTER_t all{false, false, true, 0, nullptr, true, 0, nullptr};
    // Counting, paging and loading all have to cope with the damage: the first two must find the
    // same two records, and loading must not report an error.
    EXPECT_EQ(p.GetJobLogCount(&all), 2u) << c.name;
    std::vector<CJobLog*> page(5, nullptr);
    uint32_t taken = 0;
    EXPECT_EQ(p.GetRange(&all, 0, 5, 0, &page, &taken, nullptr, false), 0) << c.name;
    EXPECT_EQ(taken, 2u) << c.name;
    for (CJobLog* r : page) delete r;
    EXPECT_TRUE(log.Contains("the records end there")) << c.name;
    EXPECT_EQ(p.ReadJobLog(), 0) << c.name;
    p.ClearJobLog();
  }
}

// A file that cannot be read whole must not be replaced by what could be read at the next commit.
TEST_F(Printer, UnreadableRecordFileRefusesChangesAndKeepsTheFile) {
  for (int t = 1; t <= 3; ++t) ASSERT_EQ(Add(t, "r"), 0);
  ASSERT_EQ(CommitAll(), 0);
  const std::string before = zarvet::test::ReadFile(FilePath());
  Reopen();
  // The first read fails with EIO. The add has to load the file before it can change anything, so
  // it is refused.
  FaultyFileLayer faulty({Op::Read}, 1, EIO);
  {
    zarvet::test::ScopedFileLayer scope(&faulty);
    EXPECT_EQ(Add(9, "new"), 5000);
    // The refused add left nothing to write, so this commit succeeds and must leave the file
    // alone.
    EXPECT_EQ(CommitAll(), 0);
  }
  EXPECT_EQ(zarvet::test::ReadFile(FilePath()), before);
  // With the real file layer back, the same printer loads the three records and takes the fourth;
  // the earlier failure must not stick.
  EXPECT_EQ(Add(9, "new"), 0);
  EXPECT_EQ(Take().records.size(), 4u);
}

// Whatever file call fails during the commit steps, the record file afterwards holds the old
// records or the new ones, whole, and a failure is reported.
TEST_F(Printer, FailingCommitLeavesTheOldOrTheNewFileWhole) {
  for (int t = 1; t <= 3; ++t) ASSERT_EQ(Add(t, "old" + std::to_string(t)), 0);
  ASSERT_EQ(CommitAll(), 0);
  const std::string before = zarvet::test::ReadFile(FilePath());
  // Round n makes the n-th file call fail, so each call of the commit steps gets its turn. The
  // loop ends with the first n that no call reaches: then nothing failed and the commit must
  // report success.
  for (int n = 1;; ++n) {
    // Each round starts from the same old file and without a backup, so what one round left behind
    // cannot rescue or spoil the next.
    ASSERT_TRUE(zarvet::test::WriteFile(FilePath(), before));
    fs::remove(FilePath() + "_bk");
    Reopen();
    ASSERT_EQ(Add(10, "new"), 0);
    FaultyFileLayer faulty({Op::Open, Op::Read, Op::Write, Op::Sync, Op::Close, Op::Rename, Op::Remove}, n, ENOSPC);
    // The -1 stays when PreCommit fails, as Commit and PostCommit are then not called; post is 0
    // in that case and the failure shows in pre.
    int pre, commit = -1, post;
    {
      zarvet::test::ScopedFileLayer scope(&faulty);
      pre = printer->PreCommit();
      if (pre == 0) commit = printer->Commit();
      post = pre == 0 ? printer->PostCommit(commit == 0) : 0;
    }
    const bool reportedOk = pre == 0 && commit == 0 && post == 0;
    // Runs after the scope has ended, so opening and reading work again and show what is really on
    // the disk.
    Reopen();
    const Snapshot s = Take();
    // Four records mean the new file is in place. The commit may still have reported a failure,
    // from a step after that, so the result is not checked here. With any other count the old
    // bytes must be untouched and the failure must have been reported.
    if (s.records.size() == 4u) {
      EXPECT_EQ(std::get<4>(s.records[3]), "new") << "fault at call " << n;
    } else {
      EXPECT_EQ(zarvet::test::ReadFile(FilePath()), before) << "fault at call " << n;
      EXPECT_FALSE(reportedOk) << "fault at call " << n;
    }
    if (!faulty.Fired()) {
      EXPECT_TRUE(reportedOk);
      break;
    }
  }
}

}  // namespace
