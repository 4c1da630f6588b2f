// One fetched record set against a simulated printer, through the real job-log plug-in bound by
// the helper's binder in this process.
#include <unistd.h>

#include "CJoblogFields.h"
#include "CJoblogRecords.h"
#include "CRizaJoblog.h"
#include "DetchFixture.h"

namespace detch_test {
namespace {

// Fetches a set of job-log records from a simulated printer and checks what CJoblogRecords holds
// after each stage. Set-up starts the printer, binds the plug-in through CRizaJoblog and fills the
// connection settings that the tests share. A test then fetches the field list and the records,
// decrypts or checks them with kMac, and reshapes them, which needs the fields. Records decrypted
// and reshaped whole serve as the reference for records reshaped in turn.
class RecordSet : public DetchTest {
 protected:
  void SetUp() override {
    DetchTest::SetUp();
    StartPrinter(25);
    ASSERT_TRUE(CRizaJoblog::Initialize(joblogPlugin.c_str(), nullptr, nullptr, nullptr));
    std::strcpy(config.connectInfo.portName, kAddress);
    config.connectInfo.portType = 1;
  }
  void TearDown() override {
    // Undoes set-up in reverse: the plug-in is released before the base fixture clears away its
    // own state.
    CRizaJoblog::Finalize();
    DetchTest::TearDown();
  }
  _tagRizaConfig config{};
};

TEST_F(RecordSet, ArraysGrowOnlyAndLookupsWorkAfterReshaping) {
  CJoblogFields fields(nullptr);
  ASSERT_EQ(fields.Fetch(config, ""), 0);
  CJoblogRecords records(nullptr);
  // All three fetches go through one object. Ten records give capacity 10, the three of 4 to 6
  // leave it at 10, and twenty raise it to 20, so capacity follows the largest fetch and the
  // received count the latest.
  const struct {
    uint32_t from, to, capacity;
  } fetches[] = {{1, 10, 10}, {4, 6, 10}, {1, 20, 20}};
  for (const auto& f : fetches) {
    ASSERT_EQ(records.FetchRecords(config, "", f.from, f.to, f.to - f.from + 1), 0);
    EXPECT_EQ(records.Capacity(), f.capacity);
    EXPECT_EQ(records.ReceivedCount(), f.to - f.from + 1);
  }
  // Before reshaping no record carries its number.
  EXPECT_EQ(records.GetOriginalRecordByNumber(5), nullptr);
  // From here on the set holds the last fetch, 1 to 20, so number 5 is inside it and 21 is the
  // first number outside.
  ASSERT_EQ(records.Unobfuscate(kMac), 0);
  // Starts as true so that the check for false proves ModifyRows wrote the flag.
  bool invalid = true;
  ASSERT_EQ(records.ModifyRows(fields, 0, &invalid), 0);
  EXPECT_FALSE(invalid);
  int64_t time = -1;
  const tagJOBLOG_RECORD_t* line = records.GetModifiedRecordByNumber(5, &time);
  ASSERT_NE(line, nullptr);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(line->data)).find("drawing-5.pdf"), std::string::npos);
  EXPECT_GT(time, 0);
  ASSERT_NE(records.GetOriginalRecordByNumber(5), nullptr);
  const tagJOBLOG_RECORD_t* plain = records.GetUnobfuscatedRecordByNumber(5);
  ASSERT_NE(plain, nullptr);
  // Record numbers start at 1 and the printer's list at 0, so number 5 is compared with entry 4.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain->data)), sim->Records(0)[4]);
  EXPECT_EQ(records.GetModifiedRecordByNumber(21, &time), nullptr);
  EXPECT_GT(records.HintCount(), 0u);
}

// Reshaping a block at a time gives what reshaping all at once gives, over more than one block.
class RecordSetInTurn : public RecordSet {
 protected:
  // Calls the base fixture directly instead of RecordSet::SetUp, which would start the 25-record
  // printer. TearDown is inherited, so the plug-in must be initialized here as well.
  void SetUp() override {
    DetchTest::SetUp();
    StartPrinter(2500, 9999, 1, 3000);
    ASSERT_TRUE(CRizaJoblog::Initialize(joblogPlugin.c_str(), nullptr, nullptr, nullptr));
    std::strcpy(config.connectInfo.portName, kAddress);
    config.connectInfo.portType = 1;
  }
};

// Turns a record into a comparable string. A missing record becomes "(none)", so two missing ones
// compare equal; memcpy reads the fields without needing them aligned, and the stored size, not a
// zero byte, ends the data.
std::string Bytes(const tagJOBLOG_RECORD_t* record) {
  if (!record) return "(none)";
  uint64_t size = 0;
  uint8_t* data = nullptr;
  std::memcpy(&size, &record->size, sizeof size);
  std::memcpy(&data, &record->data, sizeof data);
  return std::string(reinterpret_cast<const char*>(data), size);
}

TEST_F(RecordSetInTurn, GivesTheLinesOfReshapingAllAtOnceAndKeepsOnlyTheAskedDecryptedRecord) {
  CJoblogFields fields(nullptr);
  ASSERT_EQ(fields.Fetch(config, ""), 0);
  CJoblogRecords whole(nullptr);
  ASSERT_EQ(whole.FetchRecords(config, "", 1, 2500, 2500), 0);
  ASSERT_EQ(whole.Unobfuscate(kMac), 0);
  bool invalid = true;
  ASSERT_EQ(whole.ModifyRows(fields, 3600, &invalid), 0);
  // When keep is false, number is not used and a null pointer is passed. Number 2600 lies beyond
  // the 2500 fetched, so asking for it must keep nothing.
  const struct {
    const char* what;
    bool keep;
    uint32_t number;
  } cases[] = {{"none kept", false, 0}, {"the first", true, 1}, {"one in the second block", true, 1700},
               {"the last", true, 2500}, {"a number not fetched", true, 2600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CJoblogRecords inTurn(nullptr);
    ASSERT_EQ(inTurn.FetchRecords(config, "", 1, 2500, 2500), 0);
    ASSERT_EQ(inTurn.CheckUnobfuscate(kMac), 0);
    invalid = true;
    ASSERT_EQ(inTurn.ModifyRowsInTurn(kMac, fields, 3600, c.keep ? &c.number : nullptr, &invalid), 0);
    EXPECT_FALSE(invalid);
    ASSERT_EQ(inTurn.ModifiedFieldCount(), whole.ModifiedFieldCount());
    for (uint64_t f = 0; f < whole.ModifiedFieldCount(); ++f)
      EXPECT_STREQ(inTurn.ModifiedFields().get()[f].name, whole.ModifiedFields().get()[f].name);
    for (uint32_t n = 1; n <= 2500; ++n) {
      // The two start values differ, so if neither lookup wrote a time the comparison below would
      // fail instead of passing by accident.
      int64_t wholeTime = -1, inTurnTime = -2;
      const std::string line = Bytes(whole.GetModifiedRecordByNumber(n, &wholeTime));
      ASSERT_EQ(Bytes(inTurn.GetModifiedRecordByNumber(n, &inTurnTime)), line) << n;
      ASSERT_EQ(inTurnTime, wholeTime) << n;
      ASSERT_EQ(Bytes(inTurn.GetOriginalRecordByNumber(n)), Bytes(whole.GetOriginalRecordByNumber(n))) << n;
      const bool kept = c.keep && n == c.number;
      ASSERT_EQ(Bytes(inTurn.GetUnobfuscatedRecordByNumber(n)),
                kept ? Bytes(whole.GetUnobfuscatedRecordByNumber(n)) : "(none)")
          << n;
    }
  }
}

// Registered whole and in order, only the batches' last records and the set's last keep their
// received forms, each the one the printer sent.
TEST_F(RecordSetInTurn, ReleasingKeepsTheReceivedFormsOfEachBatchEndAndTheLastRecordOnly) {
  CJoblogFields fields(nullptr);
  ASSERT_EQ(fields.Fetch(config, ""), 0);
  CJoblogRecords whole(nullptr), inTurn(nullptr);
  bool invalid = true;
  ASSERT_EQ(whole.FetchRecords(config, "", 1, 2500, 2500), 0);
  ASSERT_EQ(whole.Unobfuscate(kMac), 0);
  ASSERT_EQ(whole.ModifyRows(fields, 0, &invalid), 0);
  const CJoblogQueue queue(1, 2500, 1, 9999);
  // The 1000 here matches the batch ends expected below: 2500 records make batches ending at 1000,
  // 2000 and 2500.
  const CJoblogRecords::Release release{&queue, 1, 1000, 8192};
  ASSERT_EQ(inTurn.FetchRecords(config, "", 1, 2500, 2500), 0);
  ASSERT_EQ(inTurn.CheckUnobfuscate(kMac), 0);
  ASSERT_EQ(inTurn.ModifyRowsInTurn(kMac, fields, 0, nullptr, &invalid, &release), 0);
  for (uint32_t n = 1; n <= 2500; ++n) {
    const bool kept = n == 1000 || n == 2000 || n == 2500;
    ASSERT_EQ(Bytes(inTurn.GetOriginalRecordByNumber(n)), kept ? Bytes(whole.GetOriginalRecordByNumber(n)) : "(none)")
        << n;
    int64_t time = 0;
    // Giving back a received form must not touch the reshaped line, so every number still has one.
    ASSERT_NE(inTurn.GetModifiedRecordByNumber(n, &time), nullptr) << n;
  }
}


// The received forms given back while reshaping in turn take their array's pages with them: only
// the pages of the forms kept (and the array's edges) stay in memory.
TEST_F(RecordSetInTurn, GivenBackReceivedFormsReturnTheirArraysPages) {
  CJoblogFields fields(nullptr);
  ASSERT_EQ(fields.Fetch(config, ""), 0);
  const CJoblogQueue queue(1, 2500, 1, 9999);
  const CJoblogRecords::Release release{&queue, 1, 1000, 8192};
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const uint64_t array = 2500 * sizeof(tagJOBLOG_RECORD_t);
  // The first bound allows two pages over the array's size because its ends need not fall on page
  // boundaries. The second is counted in pages alone, so it does not grow with the number of
  // records.
  const struct {
    const char* name;
    const CJoblogRecords::Release* release;
    uint64_t most;  // resident bytes of the array after reshaping
  } cases[] = {
      {"nothing given back", nullptr, array + 2 * page},
      {"all but three given back", &release, 6 * page},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CJoblogRecords records(nullptr);
    ASSERT_EQ(records.FetchRecords(config, "", 1, 2500, 2500), 0);
    // Without this floor a low figure after reshaping could come from pages that were never
    // touched.
    EXPECT_GE(records.ResidentReceivedBytes(), array) << "the received forms are written";
    ASSERT_EQ(records.CheckUnobfuscate(kMac), 0);
    bool invalid = true;
    ASSERT_EQ(records.ModifyRowsInTurn(kMac, fields, 0, nullptr, &invalid, c.release), 0);
    EXPECT_LE(records.ResidentReceivedBytes(), c.most);
    if (c.release) {
      // Numbers 999 and 1000 are neighbours on either side of the rule: the first is inside a
      // batch and is given back, the second ends it and stays.
      EXPECT_EQ(records.GetOriginalRecordByNumber(999), nullptr);
      EXPECT_NE(records.GetOriginalRecordByNumber(1000), nullptr);
    } else {
      // With no release the figure must not fall, which ties the drop in the other case to the
      // release and not to reshaping itself.
      EXPECT_GE(records.ResidentReceivedBytes(), array);
    }
  }
}

}  // namespace
}  // namespace detch_test
