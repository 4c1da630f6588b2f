// The manager's printer-window rows over the fake core: management rows and their keys, import
// rows, fetch-error confirmations, headers and the device query.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AppTestTree.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace zarvet::test {
namespace {

// Primes a fake core with printers, errors and device answers, lets the cost manager collect them
// into its keyed lists, and reads the rows back by key or by walking positions. The fixture
// creates the config manager before the cost manager, and both work on the tree set up by the
// base. Besides the rows, the tests count calls to the core to show when it is asked again and
// that what it hands out is released, and they search the log for text that must stay out of it.
class Printers : public AppTree {
 protected:
  void SetUp() override {
    AppTree::SetUp();
    CConfigManager::getInstance();
    manager_ = CCostCalculateManager::getInstance();
  }
  template <typename Map>
  static std::vector<int> Keys(const Map& map) {
    std::vector<int> keys;
    int key = 0;
    // GetNextAssoc fills key and row and moves pos on; a null position ends the walk, so an empty
    // map gives an empty vector. The keys come in the map's own order.
    for (DummyPOSITION* pos = map.GetStartPosition(); pos;) {
      CCostCalculateManager::CPrinterManageData row;
      map.GetNextAssoc(pos, key, row);
      keys.push_back(key);
    }
    return keys;
  }
  CCostCalculateManager* manager_ = nullptr;
};

// An id of -1 asks SetPrinterManageData to choose the key; another id is used as the key itself.
// The other fields keep their defaults.
CCostCalculateManager::CPrinterManageData Row(int id, const char* printerId) {
  CCostCalculateManager::CPrinterManageData row;
  row.listID = id;
  row.printerID = printerId;
  return row;
}

TEST_F(Printers, ManagementRowsComeFromTheCoreOnceAndKeepTheirEdits) {
  fake_.AddPrinter("aa:bb", "First");
  fake_.SetPassword("s3cret-pass");
  // The last argument marks the printer as unregistered, which shows up as entryCancel in its row.
  // The password was set before this printer was added and belongs to the first one alone.
  fake_.AddPrinter("cc:dd", "Second", 0, false);
  ASSERT_TRUE(manager_->CollectPrinterManageDataList());
  CCostCalculateManager::CPrinterManageData row;
  int key = 0;
  ASSERT_TRUE(manager_->PrinterManageList().Lookup(key, row));
  EXPECT_EQ(row.printerName.str(), "First");
  EXPECT_EQ(row.password.str(), "s3cret-pass");
  EXPECT_TRUE(row.passwordOK);
  EXPECT_FALSE(row.entryCancel);
  EXPECT_EQ(row.portType, -1);
  EXPECT_EQ(row.resultMacAddr, 0);
  key = 1;
  ASSERT_TRUE(manager_->PrinterManageList().Lookup(key, row));
  EXPECT_TRUE(row.entryCancel);
  EXPECT_FALSE(row.passwordOK);

  // row still holds the printer looked up under key 1, so the edit goes back to that entry.
  row.memo = "edited";
  manager_->ModPrinterManageData("", row);
  // The second collection succeeds without asking the core again; a new fetch would replace the
  // edited memo.
  EXPECT_TRUE(manager_->CollectPrinterManageDataList());
  EXPECT_EQ(fake_.CallsOf("GetPrinterListIF(").size(), 1u);
  ASSERT_TRUE(manager_->PrinterManageList().Lookup(key, row));
  EXPECT_EQ(row.memo.str(), "edited");
  for (const auto& r : log_.Records()) EXPECT_EQ(r.message.find("s3cret"), std::string::npos) << r.message;
}

TEST_F(Printers, NewManagementRowsTakeTheNextKeyAndRemovalNeedsTheSamePrinter) {
  manager_->SetPrinterManageData(Row(-1, "first"));
  EXPECT_EQ(Keys(manager_->PrinterManageList()), std::vector<int>{0});
  EXPECT_EQ(manager_->GetPrinterManageDataMaxId(), 0);
  manager_->SetPrinterManageData(Row(3, "three"));
  manager_->SetPrinterManageData(Row(5, "five"));
  // A new key is one more than the highest, here 5 + 1 = 6, and the gaps at 1, 2 and 4 are not
  // filled. In the empty list the first key was 0.
  manager_->SetPrinterManageData(Row(-1, "six"));
  EXPECT_EQ(Keys(manager_->PrinterManageList()), (std::vector<int>{0, 3, 5, 6}));
  EXPECT_EQ(manager_->GetPrinterManageDataMaxId(), 6);

  // Removal needs both the key and the printer id to match, and the id is compared with its case,
  // so "THREE" leaves the row in place.
  manager_->DelPrinterManageData(Row(3, "THREE"));
  EXPECT_EQ(Keys(manager_->PrinterManageList()).size(), 4u);
  manager_->DelPrinterManageData(Row(3, "three"));
  EXPECT_EQ(Keys(manager_->PrinterManageList()), (std::vector<int>{0, 5, 6}));
  // Changing a row whose key is absent does not add it.
  manager_->ModPrinterManageData("", Row(9, "nine"));
  EXPECT_EQ(Keys(manager_->PrinterManageList()), (std::vector<int>{0, 5, 6}));
}

TEST_F(Printers, ImportRowsShowTheInterfaceWithThePortInBrackets) {
  fake_.AddImportPrinter("aa:bb", "Imported", "ipv4", "192.0.2.10");
  ASSERT_TRUE(manager_->CollectPrinterImportDataList(0));
  CCostCalculateManager::CPrinterImportData row;
  int key = 0;
  ASSERT_TRUE(manager_->PrinterImportList().Lookup(key, row));
  EXPECT_EQ(row.ipAddr.str(), "ipv4[192.0.2.10]");
  EXPECT_EQ(row.connectIF.str(), "ipv4");
  EXPECT_EQ(row.connection.str(), "192.0.2.10");
  EXPECT_EQ(fake_.CallsOf("GetPrinterListIF("), std::vector<std::string>{"GetPrinterListIF(2)"});
  // After the reset the core has no printers, and the second collection empties the list. Unlike
  // the management rows, import rows are fetched anew on each collection.
  fake_.Reset();
  ASSERT_TRUE(manager_->CollectPrinterImportDataList(0));
  EXPECT_TRUE(manager_->PrinterImportList().IsEmpty());
}

TEST_F(Printers, FetchErrorsOfUnregisteredPrintersAreSkipped) {
  fake_.AddPrinter("aa:bb", "First");
  fake_.AddPrinter("cc:dd", "Kept", 0, false);
  manager_->UpdatePrinterFilter(nullptr);
  fake_.AddFetchError("cc:dd", "2024/01/01 10:00:00", "7");
  // The id differs from the registered "aa:bb" only in case and still matches. "cc:dd" is known
  // but unregistered and "ee:ff" is unknown, so both are dropped, and the one row kept gets key 0
  // although its error came second.
  fake_.AddFetchError("AA:BB", "2024/01/02 10:00:00", "9");
  fake_.AddFetchError("ee:ff", "2024/01/03 10:00:00", "1");
  ASSERT_TRUE(manager_->CollectPrinterInfoConfDataList(nullptr));
  ASSERT_EQ(manager_->PrinterInfoConfList().GetCount(), 1u);
  CCostCalculateManager::CPrinterInfoConfData row;
  int key = 0;
  ASSERT_TRUE(manager_->PrinterInfoConfList().Lookup(key, row));
  EXPECT_EQ(row.printerName.str(), "First");
  EXPECT_EQ(row.happenDateTime.str(), "2024/01/02 10:00:00");
  EXPECT_EQ(row.detail.str(), "9");
  EXPECT_EQ(fake_.CallsOf("FreeLoggerIF(").size(), 1u);
}

TEST_F(Printers, HeadersHaveTheirWidthsAndCaptions) {
  manager_->CollectPrinterManageDataHeader();
  manager_->CollectPrinterAddDataHeader();
  manager_->CollectPrinterImportDataHeader();
  manager_->CollectPrinterInfoConfDataHeader();
  struct Case {
    const CCostCalculateManager::HeaderMap* map;
    std::vector<int> widths;
  };
  for (const Case& c : {Case{&manager_->PrinterManageHeaders(), {100, 150, 70, 200}},
                        Case{&manager_->PrinterAddHeaders(), {50, 60, 150, 150}},
                        Case{&manager_->PrinterImportHeaders(), {50, 60, 100, 150}},
                        Case{&manager_->PrinterInfoConfHeaders(), {80, 120, 180}}}) {
    std::vector<int> widths;
    // Looks one key past the expected count, so that four widths probe keys 0 to 4 and an extra
    // column fails the comparison just as a missing one does.
    for (int i = 0; i < static_cast<int>(c.widths.size()) + 1; ++i) {
      CCostCalculateManager::CListHeaderData h;
      if (c.map->Lookup(i, h)) widths.push_back(h.width);
    }
    EXPECT_EQ(widths, c.widths);
  }
  CCostCalculateManager::CListHeaderData h;
  int key = 0;
  ASSERT_TRUE(manager_->PrinterManageHeaders().Lookup(key, h));
  EXPECT_EQ(h.caption.str(), "Printer");
}

TEST_F(Printers, APrinterWithoutAMacAddressLeavesTheCallersText) {
  fake_.Text("GetDeviceInfoIF.services", "joblog,media");
  // The address query reports 5 and has no text, so the caller's buffer must stay as it was while
  // the code is still passed on.
  fake_.Answer("GetDeviceInfoIF.mac", 5);
  char mac[32] = "unchanged";
  // Eight bytes hold seven characters and the terminator, which cuts "joblog,media" to "joblog,".
  char services[8] = {};
  // Both start at 1 so that a result of 0 can only have been written by the call.
  unsigned macResult = 1, servicesResult = 1;
  manager_->GetDeviceInfo(1, "192.0.2.10", mac, sizeof mac, services, sizeof services, 0, 0, &macResult,
                          &servicesResult);
  EXPECT_STREQ(mac, "unchanged");
  EXPECT_STREQ(services, "joblog,");  // bounded by the caller's size
  EXPECT_EQ(macResult, 5u);
  EXPECT_EQ(servicesResult, 0u);
  EXPECT_EQ(fake_.CallsOf("ReleaseNormPaperSizeNameListIF(").size(), 2u);

  fake_.Text("GetDeviceInfoIF.mac", "00:11:22:33:44:55");
  manager_->GetDeviceInfo(1, "192.0.2.10", mac, sizeof mac, services, sizeof services, 0, 0, &macResult,
                          &servicesResult);
  EXPECT_STREQ(mac, "00:11:22:33:44:55");
  EXPECT_TRUE(manager_->IsSupportPrinter("joblog,media"));
  EXPECT_FALSE(manager_->IsSupportPrinter("joblog"));
}

TEST_F(Printers, TheSearchCommunityNameReachesTheCoreButNoLog) {
  manager_->SetPrinterSearchInfo(1, "192.0.2.0", 1, 30, "c0mmunity");
  EXPECT_EQ(fake_.CallsOf("SetSearchInfoIF("), std::vector<std::string>{"SetSearchInfoIF(1,192.0.2.0,1,30,c0mmunity)"});
  EXPECT_TRUE(manager_->FindPrinterSend(nullptr, nullptr));
  // The name has to reach the core in full, as the recorded call shows, yet no log message may
  // contain it.
  for (const auto& r : log_.Records()) EXPECT_EQ(r.message.find("c0mmunity"), std::string::npos) << r.message;
  fake_.Answer("FindPrinterIF", -1);
  EXPECT_FALSE(manager_->FindPrinterSend(nullptr, nullptr));
}

}  // namespace
}  // namespace zarvet::test
