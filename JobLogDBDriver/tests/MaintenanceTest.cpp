/*
 * Runs export, import, delete and move on whole databases, mostly to show that a cancelled or
 * refused operation leaves everything as it was. The fixture commits three records of two printers
 * under two field sets. The import tests export that, damage the bytes and offer the result to a
 * second database that already holds one record, so a count of 1 there means nothing got in.
 * Cancelling uses one global question counter, which CancelAfter sets anew for each callback.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CDBControl.h"
#include "CDBObfuscate.h"
#include "CJobLogDBIterator.h"
#include "DBTestSupport.h"
#include "TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using dbtest::Add;
using dbtest::Line;

// A cancel hook that answers yes from its N-th question on.
int g_cancelAt = 0;
int g_questions = 0;
int CancelAtN() { return ++g_questions >= g_cancelAt ? 1 : 0; }
// The count is shared, so only the callback made last behaves as asked for. With n of 3, two
// questions get 0 and the third gets 1.
tagJOBLOGDB_CALLBACK_t CancelAfter(int n) {
  g_cancelAt = n;
  g_questions = 0;
  return tagJOBLOGDB_CALLBACK_t{nullptr, CancelAtN, nullptr};
}

const tagJOBLOGDB_TERM_t kEverything{INT64_MIN, INT64_MAX};

// Printer id and text of every committed record, through the iterator.
std::vector<std::pair<std::string, std::string>> Contents(CJobLogDB& db) {
  std::vector<CJobLogPrinter*> printers;
  db.GetJobLogList()->GetPrinters(&printers);
  CJobLogDBIterator it(printers);
  std::vector<std::pair<std::string, std::string>> out;
  // The outer call moves to the next printer and the inner one walks that printer's records until
  // it gives null. Id and text are copied into strings before the iterator moves on.
  while (const char* id = it.GetNextPrinterId())
    while (it.GetNextJobLogOfCurrentPrinter()) out.emplace_back(id, it.GetCurrentJobLogData());
  return out;
}

// The three flags let everything pass, so the zeroed lists of the filter play no part. The count
// starts at -1 so that a call that sets nothing is not taken for an empty database.
int32_t CountAll(CJobLogDB& db) {
  tagJOBLOGDB_FILTER_t filter{};
  filter.allPrinters = true;
  filter.allNames = true;
  filter.allTerms = true;
  int32_t count = -1;
  EXPECT_EQ(db.GetJobLogCount(&filter, &count, nullptr), 0);
  return count;
}

std::vector<std::string> FieldNames(CJobLogDB& db, uint32_t id) {
  tagJOBLOGDB_FIELDSET_t set{};
  std::vector<std::string> names;
  // An id that is not known gives an empty list of names. Otherwise the names are copied before
  // ReleaseFieldSet takes the set back.
  if (db.GetFieldSet(id, &set) != 0) return names;
  for (int i = 0; i < set.count; ++i) names.push_back(set.fields[i].name);
  CJobLogDB::ReleaseFieldSet(&set);
  return names;
}

class Maintenance : public ::testing::Test {
 protected:
  void SetUp() override {
    db = std::make_unique<CJobLogDB>(folder, 0);
    dbtest::FieldSet other({"job_id", "job_owner", "extra"});
    const uint32_t otherId = db->GetFieldSetId(&other.record);
    ASSERT_EQ(Add(*db, "00:11:22:33:44:55", 10, Line("long-id", "bob", "s2", "")), 0);
    ASSERT_EQ(Add(*db, "00:11:22:33:44:55", 11, Line("second", "ann", "", "a9")), 0);
    ASSERT_EQ(Add(*db, "SHORTID1", 12, Line("short", "ann"), otherId), 0);
    ASSERT_EQ(db->Commit(), 0);
  }
  std::string root = zarvet::test::MakeDir("maint");
  std::string folder = root + "/db";
  std::unique_ptr<CJobLogDB> db;
};

TEST_F(Maintenance, ExportOfATermWithoutRecordsGivesNoJobLogAndNoFile) {
  const std::string file = root + "/export.bin";
  // All records have times from 10 to 12, so this term holds none of them. An unknown printer gets
  // the same answer, and neither call may leave an empty file behind.
  const tagJOBLOGDB_TERM_t empty{1000, 2000};
  EXPECT_EQ(db->ExportJobLog(file.c_str(), "ALL", &empty, nullptr), static_cast<int>(JOBLOGDB_ERR_NO_JOBLOG));
  EXPECT_EQ(db->ExportJobLog(file.c_str(), "UNKNOWN", &kEverything, nullptr), static_cast<int>(JOBLOGDB_ERR_NO_JOBLOG));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(Maintenance, ExportedFileImportsIntoAnEmptyDatabaseWithTheSameContent) {
  const std::string file = root + "/export.bin";
  ASSERT_EQ(db->ExportJobLog(file.c_str(), "ALL", &kEverything, nullptr), 0);
  const std::string bytes = zarvet::test::ReadFile(file);
  ASSERT_GE(bytes.size(), 48u);
  // The first 48 bytes are the 16 of the file's GUID, the number 0x20 in little-endian and 28 zero
  // bytes.
  std::string header(reinterpret_cast<const char*>(CDBControl::kJobLogFileGUID), 16);
  header += std::string("\x20\0\0\0", 4) + std::string(28, '\0');
  EXPECT_EQ(bytes.substr(0, 48), header);

  CJobLogDB copy(root + "/copy", 0);
  ASSERT_EQ(copy.ImportJobLog(file.c_str(), nullptr), 0);
  ASSERT_EQ(copy.Commit(), 0);
  EXPECT_EQ(Contents(copy), Contents(*db));
  // Records refer to their field set by id, so equal texts are not enough: ids 1 and 2 must name
  // the same fields in both databases.
  for (uint32_t id : {1u, 2u}) EXPECT_EQ(FieldNames(copy, id), FieldNames(*db, id)) << id;
  EXPECT_EQ(copy.GetOwnerListObject()->GetOwnerMngId("bob") != 0, true);

  // Every record is already there, so each is a duplicate; the import passes over them and still
  // answers 0.
  ASSERT_EQ(copy.ImportJobLog(file.c_str(), nullptr), 0);
  EXPECT_EQ(CountAll(copy), 3) << "a second import adds nothing";
}

TEST_F(Maintenance, CancelledOrFailedImportLeavesTheDatabaseAsItWas) {
  const std::string file = root + "/export.bin";
  ASSERT_EQ(db->ExportJobLog(file.c_str(), "ALL", &kEverything, nullptr), 0);
  CJobLogDB target(root + "/target", 0);
  ASSERT_EQ(Add(target, "Z", 1, Line("z")), 0);
  ASSERT_EQ(target.Commit(), 0);
  const tagJOBLOGDB_CALLBACK_t cancel = CancelAfter(5);  // 3 while reading, then during the adds
  EXPECT_EQ(target.ImportJobLog(file.c_str(), &cancel), static_cast<int>(JOBLOGDB_ERR_CANCEL));
  EXPECT_EQ(CountAll(target), 1);

  std::string damaged = zarvet::test::ReadFile(file);
  // This cuts into the last record's bytes while its size field stays whole, so the file claims
  // more than it holds.
  damaged.resize(damaged.size() - 3);
  zarvet::test::WriteFile(root + "/damaged.bin", damaged);
  EXPECT_EQ(target.ImportJobLog((root + "/damaged.bin").c_str(), nullptr), static_cast<int>(JOBLOGDB_ERR_FILE));
  EXPECT_EQ(CountAll(target), 1);
}

// Copied with memcpy because the offset need not be aligned for a 32-bit number. The range is not
// checked: at + 4 must lie within the bytes.
uint32_t Get32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Where the parts of an export file lie, read from the file as it is laid out.
struct ExportLayout {
  // Holds offsets, not values, so a test can change the bytes it finds there. It believes every
  // count and size it reads, so give it intact files only. The field count is at 48, after the
  // header, and each field takes 272 bytes: with three fields the job-log count is at 52 + 816 =
  // 868.
  explicit ExportLayout(const std::string& f) {
    auto get32 = [&f](size_t at) { return Get32(f, at); };
    fieldCount = 48;
    firstField = 52;
    jobLogCount = firstField + 272 * get32(fieldCount);
    size_t at = jobLogCount + 4;
    for (uint32_t i = 0; i < get32(jobLogCount); ++i) {
      Entry e;
      // Each sized part is a 4-byte size and then that many bytes, so the step is 4 plus the size.
      // The 8-byte time between them has no size field.
      e.printerIdSize = at;
      at += 4 + get32(at);
      e.time = at;
      at += 8;
      e.namesSize = at;
      e.names = at + 4;
      at += 4 + get32(at);
      e.ownerSize = at;
      at += 4 + get32(at);
      e.fieldSetId = at;
      e.recordSize = at + 4;
      e.record = at + 8;
      // Here at is still at the field set id: 8 skips that and the size field, and the size itself
      // is read from at + 4.
      at += 8 + get32(at + 4);
      entries.push_back(e);
    }
    end = at;
  }
  struct Entry {
    size_t printerIdSize, time, namesSize, names, ownerSize, fieldSetId, recordSize, record;
  };
  size_t fieldCount, firstField, jobLogCount, end;
  std::vector<Entry> entries;
};

// Bits flipped in an export file, on its way or on its disk: where what the file carries no
// longer adds up, it is refused whole and nothing is added. The format has no check sum, so a
// flip inside a name or a record's text cannot be told and is not in this table.
TEST_F(Maintenance, ExportFileWithFlippedBitsIsRefusedWithNothingAdded) {
  const std::string file = root + "/export.bin";
  ASSERT_EQ(db->ExportJobLog(file.c_str(), "ALL", &kEverything, nullptr), 0);
  const std::string bytes = zarvet::test::ReadFile(file);
  const ExportLayout layout(bytes);
  ASSERT_EQ(layout.entries.size(), 3u);
  // The walk must end exactly at the end of the file, or the offsets used below would point at the
  // wrong parts.
  ASSERT_EQ(layout.end, bytes.size());
  const ExportLayout::Entry& first = layout.entries.front();
  const ExportLayout::Entry& last = layout.entries.back();
  // The scrambled byte that holds a plain one: the one whose flip changes it.
  const auto holding = [&bytes](size_t at, size_t size, size_t plainAt,
                                int (*unscramble)(uint64_t, const unsigned char*, unsigned char*)) {
    // Flips the lowest bit of one scrambled byte at a time, unscrambles the whole block and sees
    // whether the plain byte at plainAt changed, then flips the bit back. So the test need not
    // know where the scrambling puts a byte. If none is found it returns the file size, which
    // ASSERT_LT below catches.
    std::vector<unsigned char> block(bytes.begin() + at, bytes.begin() + at + size), plain(size), flipped(size);
    unscramble(size, block.data(), plain.data());
    for (size_t i = 0; i < size; ++i) {
      block[i] ^= 1;
      unscramble(size, block.data(), flipped.data());
      block[i] ^= 1;
      if (flipped[plainAt] != plain[plainAt]) return at + i;
    }
    return bytes.size();
  };
  auto get32 = [&bytes](size_t at) { return Get32(bytes, at); };
  const uint32_t recordSize = get32(last.recordSize);
  // Each bit is flipped with XOR, so what it does depends on the value there. The job-log count of
  // 3 becomes 2 with 0x01, and 0x80 in its highest byte makes it 0x80000003. The field name's
  // first byte is flipped with its own value, which always gives 0, an empty name.
  const struct {
    const char* what;
    size_t offset;
    unsigned char bit;
  } flips[] = {
      {"field count one less", layout.fieldCount, 0x01},
      {"field count one more", layout.fieldCount, 0x02},
      {"a field's set id", layout.firstField, 0x04},
      {"a field's number", layout.firstField + 4, 0x01},
      {"a set's first field without a name", layout.firstField + 8,
       static_cast<unsigned char>(bytes[layout.firstField + 8])},
      {"job-log count one less", layout.jobLogCount, 0x01},
      {"job-log count far more", layout.jobLogCount + 3, 0x80},
      {"printer id size", first.printerIdSize, 0x02},
      {"names block size", first.namesSize, 0x01},
      {"owner name size", first.ownerSize, 0x04},
      {"job log's field set", first.fieldSetId, 0x08},
      {"record size one less", first.recordSize, 0x01},
      {"record size one more", last.recordSize, 0x02},
      {"the NUL after the record's text",
       holding(last.record, recordSize, recordSize - 1, CDBObfuscate::UnObfuscateRecord), 0x01},
  };
  // One database serves all cases, so anything a refused file left in it would also show in the
  // counts of the cases after it.
  CJobLogDB target(root + "/target", 0);
  ASSERT_EQ(Add(target, "Z", 1, Line("z")), 0);
  ASSERT_EQ(target.Commit(), 0);
  for (const auto& flip : flips) {
    SCOPED_TRACE(flip.what);
    ASSERT_LT(flip.offset, bytes.size());
    std::string damaged = bytes;
    damaged[flip.offset] = static_cast<char>(damaged[flip.offset] ^ flip.bit);
    zarvet::test::WriteFile(root + "/flipped.bin", damaged);
    EXPECT_EQ(target.ImportJobLog((root + "/flipped.bin").c_str(), nullptr), static_cast<int>(JOBLOGDB_ERR_FILE));
    EXPECT_EQ(CountAll(target), 1);
  }
  zarvet::test::WriteFile(root + "/longer.bin", bytes + std::string(1, '\0'));
  EXPECT_EQ(target.ImportJobLog((root + "/longer.bin").c_str(), nullptr), static_cast<int>(JOBLOGDB_ERR_FILE))
      << "a byte after the last job log";
  EXPECT_EQ(CountAll(target), 1);
  // The three records join the one already there. That the undamaged file goes in shows that the
  // refusals came from the flips and not from the target.
  ASSERT_EQ(target.ImportJobLog(file.c_str(), nullptr), 0) << "the file as written still imports";
  EXPECT_EQ(CountAll(target), 4);
}

// An export file cut short, as a copy that stopped: one cut inside a count or before the job logs'
// count, which every written file has after its field sets, is refused, never taken for a file
// with fewer job logs.
TEST_F(Maintenance, ExportFileCutAtACountIsRefusedNotImportedAsShorter) {
  const std::string file = root + "/export.bin";
  ASSERT_EQ(db->ExportJobLog(file.c_str(), "ALL", &kEverything, nullptr), 0);
  const std::string bytes = zarvet::test::ReadFile(file);
  const ExportLayout layout(bytes);
  // With at least one field, a cut just before the job-log count also comes after whole field
  // entries, not straight after the field count.
  ASSERT_GT(Get32(bytes, layout.fieldCount), 0u);
  // The first cut keeps two of the field count's four bytes. The last keeps three of the job-log
  // count's four, and the lost byte is a zero: filled up, it would still read as the right 3, so
  // the reader must notice the short read itself.
  const struct {
    const char* what;
    size_t length;
  } cuts[] = {
      {"inside the field count", layout.fieldCount + 2},
      {"before the job-log count", layout.jobLogCount},
      {"inside the job-log count", layout.jobLogCount + 3},
  };
  CJobLogDB target(root + "/target", 0);
  ASSERT_EQ(Add(target, "Z", 1, Line("z")), 0);
  ASSERT_EQ(target.Commit(), 0);
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.what);
    zarvet::test::WriteFile(root + "/cut.bin", bytes.substr(0, cut.length));
    EXPECT_EQ(target.ImportJobLog((root + "/cut.bin").c_str(), nullptr), static_cast<int>(JOBLOGDB_ERR_FILE));
    EXPECT_EQ(CountAll(target), 1);
  }
}

// An export file with one field and one job log whose printer id and record size the test picks.
std::string ExportFile(const std::u16string& printerId, uint32_t recordSize) {
  // Writes the parts in the order ExportLayout walks them: header, field count and field, job-log
  // count, then the single job log.
  std::string f(reinterpret_cast<const char*>(CDBControl::kJobLogFileGUID), 16);
  auto put32 = [&](uint32_t v) { f.append(reinterpret_cast<const char*>(&v), 4); };
  put32(32);
  f.append(28, '\0');
  put32(1);
  // Zeroed first, so the name is a single x followed by NULs.
  tagDBFILE_FIELDSET_t field{};
  field.fieldSetId = 1;
  field.index = 1;
  field.name[0] = u'x';
  f.append(reinterpret_cast<const char*>(&field), sizeof field);
  put32(1);
  put32(static_cast<uint32_t>(printerId.size() * 2));
  f.append(reinterpret_cast<const char*>(printerId.data()), printerId.size() * 2);
  // The time is 0, the names block and the owner name are empty, and the 1 after them is the id of
  // the field set above.
  f.append(8, '\0');
  put32(0);
  put32(0);
  put32(1);
  put32(recordSize);
  // At most 100 bytes are written whatever size is claimed, so the two large sizes need no large
  // file and are not backed by data.
  f.append(std::min<uint32_t>(recordSize, 100), 'r');
  return f;
}

TEST_F(Maintenance, ImportRefusesOversizedRecordsAndUnsafePrinterIds) {
  struct Case {
    std::u16string printerId;
    uint32_t recordSize;
    int expected;
  };
  // The first printer id would lead two folders up if it became part of a path. 8193 is one byte
  // over the record limit, and 0xFFFFFFF0 is just 16 below the point where a 32-bit sum wraps.
  const Case cases[] = {
      {u"../../evil", 10, JOBLOGDB_ERR_FILE},
      {u"GOOD", 0xFFFFFFF0u, JOBLOGDB_ERR_FILE},
      {u"GOOD", 8193, JOBLOGDB_ERR_FILE},
  };
  for (const Case& c : cases) {
    zarvet::test::WriteFile(root + "/bad.bin", ExportFile(c.printerId, c.recordSize));
    EXPECT_EQ(db->ImportJobLog((root + "/bad.bin").c_str(), nullptr), c.expected) << c.recordSize;
    EXPECT_EQ(CountAll(*db), 3);
  }
}

TEST_F(Maintenance, CancelledDeleteOfAllPrintersKeepsEveryRecordAndUncommittedAdd) {
  ASSERT_EQ(Add(*db, "SHORTID1", 13, Line("uncommitted")), 0);
  const tagJOBLOGDB_CALLBACK_t cancel = CancelAfter(3);
  // A cancelled delete of all printers answers 0 and not a cancel code, so the count has to tell:
  // three committed records and the uncommitted one are still there.
  EXPECT_EQ(db->DeleteJobLog("ALL", &kEverything, &cancel), 0);
  EXPECT_EQ(CountAll(*db), 4);
  EXPECT_EQ(db->DeleteJobLog("ALL", &kEverything, nullptr), 0);
  EXPECT_EQ(CountAll(*db), 0);
  // Both start at -1 to show that the calls really set them; 0 is the answer for a database
  // without records.
  int64_t oldest = -1, latest = -1;
  EXPECT_EQ(db->GetOldestTime(&oldest), 0);
  EXPECT_EQ(db->GetLatestTime(&latest), 0);
  EXPECT_EQ(oldest, 0);
  EXPECT_EQ(latest, 0);
}

TEST_F(Maintenance, MoveCarriesTheDatabaseAndTheNextCommitWritesThere) {
  const std::string target = root + "/moved";
  // The target folder has to exist already; the last check shows that a missing one is refused and
  // not created.
  fs::create_directories(target);
  const dbtest::Snapshot before = dbtest::Take(folder);
  ASSERT_EQ(db->MoveJobLog(target.c_str(), nullptr), 0);
  EXPECT_EQ(dbtest::Take(target), before);
  EXPECT_TRUE(dbtest::Take(folder).empty());
  // The add comes after the move, so the place of NEW.jld shows that the open database itself now
  // works in the new folder.
  ASSERT_EQ(Add(*db, "NEW", 50, Line("n")), 0);
  ASSERT_EQ(db->Commit(), 0);
  EXPECT_TRUE(fs::exists(target + "/NEW.jld"));
  EXPECT_FALSE(fs::exists(folder + "/NEW.jld"));
  EXPECT_EQ(db->MoveJobLog((root + "/missing").c_str(), nullptr), static_cast<int>(JOBLOGDB_ERR_FOLDER));
}

TEST_F(Maintenance, MoveOntoTheSourceInAnotherSpellingDoesNothing) {
  const dbtest::Snapshot before = dbtest::Take(folder);
  fs::create_directory_symlink(folder, root + "/link");
  // A slash at the end, a dot, a symbolic link and a way through the parent all lead to the source
  // folder. A move that compared only the text would copy the files onto themselves and then
  // remove them.
  for (const std::string& same : {folder + "/", folder + "/.", root + "/link", folder + "/../db"}) {
    EXPECT_EQ(db->MoveJobLog(same.c_str(), nullptr), 0) << same;
    EXPECT_EQ(dbtest::Take(folder), before) << same;
  }
}

TEST(FolderMove, CancelAfterTheThirdOfFiveFilesRemovesTheCopiesAndKeepsTheSources) {
  const std::string source = zarvet::test::MakeDir("src");
  const std::string target = zarvet::test::MakeDir("dst");
  std::vector<std::string> names;
  for (int i = 1; i <= 5; ++i) {
    names.push_back("f" + std::to_string(i));
    zarvet::test::WriteFile(source + "/" + names.back(), "content " + std::to_string(i));
  }
  const dbtest::Snapshot before = dbtest::Take(source);
  // The third question gets the yes while two files are still to be copied. The copies made by
  // then must go again and all five sources must remain, so no source may be removed before the
  // copying is complete.
  const tagJOBLOGDB_CALLBACK_t cancel = CancelAfter(3);
  EXPECT_EQ(CDBControl::Move(source, target, names, &cancel), static_cast<int>(JOBLOGDB_ERR_CANCEL));
  EXPECT_EQ(dbtest::Take(source), before);
  EXPECT_TRUE(dbtest::Take(target).empty());
}

}  // namespace
