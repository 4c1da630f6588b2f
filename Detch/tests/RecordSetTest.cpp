// One fetched record set against a simulated printer, through the real job-log plug-in bound by
// the helper's binder in this process.
#include "CJoblogFields.h"
#include "CJoblogRecords.h"
#include "CRizaJoblog.h"
#include "DetchFixture.h"

namespace detch_test {
namespace {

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
    CRizaJoblog::Finalize();
    DetchTest::TearDown();
  }
  _tagRizaConfig config{};
};

TEST_F(RecordSet, ArraysGrowOnlyAndLookupsWorkAfterReshaping) {
  CJoblogFields fields(nullptr);
  ASSERT_EQ(fields.Fetch(config, ""), 0);
  CJoblogRecords records(nullptr);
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
  ASSERT_EQ(records.Unobfuscate(kMac), 0);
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
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain->data)), sim->Records(0)[4]);
  EXPECT_EQ(records.GetModifiedRecordByNumber(21, &time), nullptr);
  EXPECT_GT(records.HintCount(), 0u);
}

}  // namespace
}  // namespace detch_test
