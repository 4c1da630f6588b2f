// The core's unit-cost accessor over the parser build that counts node handles and saves through
// a file layer a test can fail: no handle outlives a call, and a failed save keeps the old file.
#include <dlfcn.h>

#include "CoreTestTree.h"
#include "FaultyFileLayer.h"
#include "LogRecorder.h"
#include "LocalCopyOfCommonXmlPxd.h"
#include "XmlPxdInterface.h"

namespace zarvet::test {
namespace {

class UnitCostAccessor : public CoreTree {
 protected:
  void SetUp() override {
    CoreTree::SetUp();
    parser_ = dlopen(XMLPXD_COUNTING_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(parser_, nullptr);
    live_ = reinterpret_cast<XMLPXD_LiveNodeHandles>(dlsym(parser_, "XmlPxdLiveNodeHandles"));
    layer_ = reinterpret_cast<XMLPXD_SetFileLayerForTesting>(dlsym(parser_, "XmlPxdSetFileLayerForTesting"));
    ASSERT_TRUE(live_ && layer_);
    ASSERT_TRUE(xml_.InitializeXmlPxd("CMSystemSetting.cfg", "/", XMLPXD_COUNTING_PLUGIN, false));
    path_ = MakeDir("exchange") + "/u.xml";
    cost_.inks.push_back({"K", "50000", "700"});
    cost_.extras.push_back({"1", {{"EN", "Setup"}}, "1000", "1"});
    cost_.hiddenNumber = 3;
  }
  void TearDown() override {
    EXPECT_EQ(live_(), 0) << "node handles left alive";
    dlclose(parser_);
    CoreTree::TearDown();
  }

  void* parser_ = nullptr;
  XMLPXD_LiveNodeHandles live_ = nullptr;
  XMLPXD_SetFileLayerForTesting layer_ = nullptr;
  LocalCopyOfCommonXmlPxd::CCommonXmlPxd xml_;
  std::string path_;
  CCommonXmlPxdDataUnitCost cost_;
};

TEST_F(UnitCostAccessor, EveryCallReleasesItsNodes) {
  ASSERT_EQ(xml_.CreateUnitCostFile("", path_, cost_), 0);
  EXPECT_EQ(live_(), 0);
  CCommonXmlPxdDataUnitCost read;
  ASSERT_EQ(xml_.GetUnitCost("", path_, &read), 0);
  EXPECT_EQ(live_(), 0);
  ASSERT_EQ(read.extras.size(), 1u);
  EXPECT_EQ(read.extras.front().names.at("EN"), "Setup");
  EXPECT_EQ(read.hiddenNumber, 3);
  ASSERT_EQ(xml_.CreateUnitCostFile("00:11", "", cost_), 0);
  EXPECT_EQ(xml_.GetUnitCost("00:11", "", &read), 10);
  EXPECT_EQ(live_(), 0);
}

// The application reads unit costs: what the reader has to say goes to the log, never to its
// standard output or error.
TEST_F(UnitCostAccessor, ReaderDiagnosticsGoToTheLogOnly) {
  LogRecorder log;
  CCommonXmlPxdDataUnitCost read;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_NE(xml_.GetUnitCost("", path_ + ".missing", &read), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(log.Contains("GetUnitCost() ERROR: OpenXml() PATH=" + path_ + ".missing"));
}

TEST_F(UnitCostAccessor, FailedSaveKeepsTheEarlierFile) {
  ASSERT_EQ(xml_.CreateUnitCostFile("", path_, cost_), 0);
  const std::string before = ReadFile(path_);
  cost_.inks.push_back({"C", "30000", "350"});
  using Op = FaultyFileLayer::Op;
  int failures = 0;
  for (int n = 1; n < 50; ++n) {
    ASSERT_TRUE(WriteFile(path_, before));
    FaultyFileLayer layer({Op::Open, Op::Write, Op::Sync, Op::Close, Op::Rename}, n, ENOSPC);
    layer_(&layer);
    const int rc = xml_.CreateUnitCostFile("", path_, cost_);
    layer_(nullptr);
    if (!layer.Fired()) {
      EXPECT_EQ(rc, 0);
      break;
    }
    // A fault up to the rename fails the export and keeps the earlier file whole.
    if (rc != 0) {
      EXPECT_EQ(ReadFile(path_), before) << "fault " << n;
    }
    failures += rc != 0;
  }
  EXPECT_GE(failures, 4);
  EXPECT_NE(ReadFile(path_).find("<InkID>C</InkID>"), std::string::npos);
}

}  // namespace
}  // namespace zarvet::test
