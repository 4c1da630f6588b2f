// Job-log requests through the manager over the fake core: the refresh modes, which printers are
// asked for, requests by printer id, the answer and the managed printers of the database.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AppTestTree.h"
#include "ConfigManager.h"
#include "CostCalculateManager.h"

namespace zarvet::test {
namespace {

// Runs the manager's refresh and its request and receive steps against a fake core, judging each
// by its return value, the calls the core recorded and the log. The fixture creates the config
// manager first, since its job-log filter decides which printers a request names. Answers preset
// in the fake persist until they are replaced or the fake is reset, and several tests rely on this
// to carry a failure from one refresh into the next. The last two tests do without the fixture,
// because they need a tree whose core lacks a function or is absent.
class Requests : public AppTree {
 protected:
  void SetUp() override {
    AppTree::SetUp();
    config_ = CConfigManager::getInstance();
    manager_ = CCostCalculateManager::getInstance();
  }
  const LoggedRecord* Logged(const std::string& message) const {
    records_ = log_.Records();
    // Returns the first match, or null when there is none. The pointer refers to records_, a
    // member kept so that it stays valid after the return; the next call refills that vector, so
    // use the result before calling again.
    for (const auto& r : records_)
      if (r.message == message) return &r;
    return nullptr;
  }
  CConfigManager* config_ = nullptr;
  CCostCalculateManager* manager_ = nullptr;
  mutable std::vector<LoggedRecord> records_;
};

// The steps a mode should run: reading the printer file, requesting and receiving job logs, and
// sending the managed printers.
struct ModeCase {
  int mode;
  bool readsFile, requests, sendsManaged;
};

TEST_F(Requests, EachModeTurnsOnItsSteps) {
  // Modes 2, 6 and 9 run none of the three steps and still return 0, because a printer is
  // registered.
  for (const ModeCase& c : {ModeCase{0, true, true, false}, ModeCase{1, false, true, true},
                            ModeCase{2, false, false, false}, ModeCase{3, true, false, false},
                            ModeCase{4, false, true, false}, ModeCase{5, false, false, true},
                            ModeCase{6, false, false, false}, ModeCase{7, false, false, true},
                            ModeCase{9, false, false, false}}) {
    // Calls accumulate in the fake, so each mode starts from a reset, and the printer must then be
    // added again.
    fake_.Reset();
    fake_.AddPrinter("aa:bb", "First");
    EXPECT_EQ(manager_->Initialize(c.mode), 0) << c.mode;
    EXPECT_EQ(fake_.CallsOf("PrinterImportIF(").size(), c.readsFile ? 1u : 0u) << c.mode;
    EXPECT_EQ(fake_.CallsOf("ReqJobLogIF(").size(), c.requests ? 1u : 0u) << c.mode;
    EXPECT_EQ(fake_.CallsOf("RecvJobLogIF(").size(), c.requests ? 1u : 0u) << c.mode;
    EXPECT_EQ(fake_.CallsOf("ChangeManagePrinterIF("),
              c.sendsManaged ? std::vector<std::string>{"ChangeManagePrinterIF(aa:bb:10)"} : std::vector<std::string>{})
        << c.mode;
    // Every list the core handed out went back.
    EXPECT_EQ(fake_.CallsOf("ReleasePrinterListIF(").size(), fake_.CallsOf("GetPrinterListIF(").size()) << c.mode;
  }
}

TEST_F(Requests, TheFailureFlagDecidesTheResultAndIsClearedByTheNextRefresh) {
  fake_.AddPrinter("aa:bb", "First");
  fake_.Answer("ReqJobLogIF", 5);
  EXPECT_EQ(manager_->Initialize(4), -1);
  EXPECT_NE(Logged("zarvetbnt Send Fail."), nullptr);
  // The core would still refuse a request, but mode 2 sends none, so 0 shows that the flag left by
  // the previous refresh is gone.
  EXPECT_EQ(manager_->Initialize(2), 0);

  // A failed send while the filter selects no printer still says so.
  config_->SetPrinterFilter(FILTERING_TYPE_JOBLOG, {{"aa:bb", false}});
  EXPECT_EQ(manager_->Initialize(4), -1);

  config_->SetPrinterFilter(FILTERING_TYPE_JOBLOG, {{"aa:bb", true}});
  fake_.Answer("ChangeManagePrinterIF", 1);
  // A failed job-log request counts -1 and a failed change of the managed printers -2, and
  // together they give -3. A failed receive counts like a failed send, and with both working again
  // the last refresh gives -2.
  EXPECT_EQ(manager_->Initialize(1), -3);
  EXPECT_NE(Logged("Managing printer Change , Failed Send JoblogDB."), nullptr);
  fake_.Answer("ReqJobLogIF", 0);
  fake_.Answer("RecvJobLogIF", -1);
  EXPECT_EQ(manager_->Initialize(1), -3);
  EXPECT_NE(Logged("zarvetbnt Recv Fail."), nullptr);
  fake_.Answer("RecvJobLogIF", 0);
  EXPECT_EQ(manager_->Initialize(1), -2);
}

TEST_F(Requests, WithoutAUsablePrinterListTheRefreshGivesMinusTwo) {
  // When the file cannot be read the refresh ends there, without asking the core for its list.
  fake_.Answer("PrinterImportIF", 1);
  EXPECT_EQ(manager_->Initialize(0), -2);
  EXPECT_NE(Logged("Read Printer List is failed."), nullptr);
  EXPECT_TRUE(fake_.CallsOf("GetPrinterListIF(").empty());

  // No printer left: the filters still drop the printers that went.
  fake_.Reset();
  config_->SetPrinterFilter(FILTERING_TYPE_JOBLOG, {{"gone", true}});
  EXPECT_EQ(manager_->Initialize(2), -2);
  EXPECT_NE(Logged("Printer is 0 Count."), nullptr);
  EXPECT_TRUE(config_->GetPrinterFilter(FILTERING_TYPE_JOBLOG).empty());
  EXPECT_TRUE(manager_->SendRequestGetJobToBnt());

  // A failed list is never sent on.
  fake_.Reset();
  fake_.Answer("GetPrinterListIF", -1);
  EXPECT_EQ(manager_->Initialize(4), -2);
  EXPECT_TRUE(fake_.CallsOf("ReqJobLogIF(").empty());
}

TEST_F(Requests, OnlyMarkedRegisteredPrintersAreAskedFor) {
  fake_.AddPrinter("aa:bb", "First");
  fake_.AddPrinter("cc:dd", "Second");
  fake_.AddPrinter("ee:ff", "Unregistered", 0, false);
  // "AA:BB" selects the printer despite its case, "cc:dd" is not marked, and "ee:ff" is marked but
  // not registered. Three filter entries therefore lead to a request for one printer.
  config_->SetPrinterFilter(FILTERING_TYPE_JOBLOG, {{"AA:BB", true}, {"cc:dd", false}, {"ee:ff", true}});
  EXPECT_TRUE(manager_->SendRequestGetJobToBnt());
  EXPECT_EQ(fake_.CallsOf("SetFilterPrinterIdIF(").size(), 3u);
  EXPECT_EQ(fake_.CallsOf("ClearFilterPrinterIdIF(").size(), 1u);
  EXPECT_EQ(fake_.CallsOf("ReqJobLogIF("), std::vector<std::string>{"ReqJobLogIF(aa:bb)"});

  fake_.Answer("ReqJobLogIF", 3);
  EXPECT_FALSE(manager_->SendRequestGetJobToBnt());
  const LoggedRecord* failure = Logged("zarvetbnt Send Fail.");
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->subCategory, "ret=3");
  // The lists are given back after the failed request too.
  EXPECT_EQ(fake_.CallsOf("ReleasePrinterListIF(").size(), fake_.CallsOf("GetPrinterListIF(").size());
}

TEST_F(Requests, RequestsByIdSendExactlyTheGivenPrinters) {
  fake_.AddPrinter("abc", "First");
  fake_.AddPrinter("off", "Unregistered", 0, false);
  struct Case {
    std::set<std::string> ids;
    int expected;
    std::vector<std::string> sent;
  };
  // No ids give 2, and one unknown id gives 1 and holds back the whole request, even beside a
  // known one. "abc" and "ABC" are two entries of the set that match the same printer, so it is
  // sent twice in the core's spelling. An unregistered printer may be requested by id, unlike
  // through the filter.
  for (Case c : {Case{{}, 2, {}}, Case{{"ZZ"}, 1, {}}, Case{{"abc", "ZZ"}, 1, {}},
                 Case{{"abc", "ABC"}, 0, {"ReqJobLogIF(abc,abc)"}}, Case{{"off"}, 0, {"ReqJobLogIF(off)"}}}) {
    // The calls of earlier cases remain recorded, so only those added after this count are
    // compared.
    const size_t before = fake_.CallsOf("ReqJobLogIF(").size();
    EXPECT_EQ(manager_->RequestJobLogAcquisitionByPrinterId(c.ids), c.expected);
    const auto calls = fake_.CallsOf("ReqJobLogIF(");
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()), c.sent);
  }
  EXPECT_NE(Logged("printer is not found."), nullptr);
  fake_.Answer("ReqJobLogIF", 9);
  std::set<std::string> ids{"abc"};
  EXPECT_EQ(manager_->RequestJobLogAcquisitionByPrinterId(ids), 4);
  EXPECT_EQ(Logged("zarvetbnt Send Fail.")->subCategory, "retRequest=9");
  // The reset removes the printers along with the preset failure, so the same id now gives 1
  // instead of 4.
  fake_.Reset();
  EXPECT_EQ(manager_->RequestJobLogAcquisitionByPrinterId(ids), 1);
  EXPECT_NE(Logged("printer is not registered."), nullptr);
}

TEST_F(Requests, AChangedPrinterListFileIsReloaded) {
  fake_.Answer("RecvJobLogIF.changed", 1);
  EXPECT_TRUE(manager_->ReceiveResponseFromBnt());
  EXPECT_EQ(fake_.CallsOf("ReLoadPrinterListIF(").size(), 1u);
  // A failed reload is logged but does not turn the answer into a failure; only the receive itself
  // decides the result, as the last check shows.
  fake_.Answer("ReLoadPrinterListIF", 2);
  EXPECT_TRUE(manager_->ReceiveResponseFromBnt());
  EXPECT_NE(Logged("ReLoadPrinterListIF failed."), nullptr);
  fake_.Answer("RecvJobLogIF", -1);
  EXPECT_FALSE(manager_->ReceiveResponseFromBnt());
}

TEST(RequestsWithoutReload, AChangedPrinterListWithoutTheReloadStillSucceeds) {
  MakeAppTree("noreload", "ReLoadPrinterListIF");
  // Both the tree and the fake are given the function this core lacks. The manager has to notice
  // the absence, log it and carry on instead of calling through a null pointer.
  FakeCore fake(FakeCorePath("ReLoadPrinterListIF"));
  LogRecorder log;
  CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  fake.Answer("RecvJobLogIF.changed", 1);
  EXPECT_TRUE(manager->ReceiveResponseFromBnt());
  bool logged = false;
  for (const auto& r : log.Records()) logged = logged || r.message == "ReLoadPrinterListIF is NULL.";
  EXPECT_TRUE(logged);
  // Clears the path override so that later tests do not resolve files against this tree.
  SetMainExecutablePathForTesting("");
}

TEST(RequestsWithoutCore, NothingIsAskedAndTheResultsSaySo) {
  MakeAppTree("nocore", "");
  LogRecorder log;
  CConfigManager::getInstance();
  CCostCalculateManager* manager = CCostCalculateManager::getInstance();
  // Without a core each entry point returns its ordinary failure value, so callers need no
  // separate case: the refresh gives -2 as for an empty printer list, and the request by id gives
  // 1 as for an unknown printer.
  EXPECT_EQ(manager->Initialize(0), -2);
  EXPECT_FALSE(manager->SendRequestGetJobToBnt());
  std::set<std::string> ids{"abc"};
  EXPECT_EQ(manager->RequestJobLogAcquisitionByPrinterId(ids), 1);
  EXPECT_FALSE(manager->ReceiveResponseFromBnt());
  EXPECT_EQ(manager->ChangeManagePrinter(0, nullptr), -2);
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
