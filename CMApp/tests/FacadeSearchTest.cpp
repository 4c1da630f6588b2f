// The facade's printer search over the fake core, whose search reports on a thread of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AppTestTree.h"
#include "FacadeTree.h"
#include "CMCostCalculateManager.h"
#include "ConfigManager.h"

namespace zarvet::test {
namespace {

// Runs the facade's printer search against results queued on the fake core and checks what reaches
// a delegate. The test and the search thread share one Received record: the delegate appends to it
// under the mutex, and the test reads it without the lock only once WaitForSearch has returned.
// Both hold the record through a shared_ptr, so it can still be inspected after a delegate has
// been released in the middle of a search.
struct Received {
  std::mutex mutex;
  std::vector<QVariantMap> printers;
  std::vector<std::thread::id> threads;
  std::atomic<int> finished{0};
};

class Delegate : public PrinterSearchDelegate {
 public:
  Delegate(std::shared_ptr<Received> received, bool data) : received_(std::move(received)), data_(data) {}
  bool implementsReceiveData() const override { return data_; }
  bool implementsFinish() const override { return true; }
  // One lock covers both vectors, so threads[i] is the thread that delivered printers[i].
  void searchPrinterDidReceiveData(const QVariantMap& printer) override {
    std::lock_guard<std::mutex> lock(received_->mutex);
    received_->printers.push_back(printer);
    received_->threads.push_back(std::this_thread::get_id());
  }
  void searchPrinterDidFinish() override { ++received_->finished; }

 private:
  std::shared_ptr<Received> received_;
  bool data_;
};

class FacadeSearch : public FacadeTree {
 protected:
  // The tests read the record straight after this call, so they depend on it returning only when
  // the search has ended.
  void WaitForSearch() { CCostCalculateManager::getInstance()->MonitoringFindPrinterSend(); }
};

TEST_F(FacadeSearch, FoundPrintersArriveOnTheSearchThreadUnselected) {
  fake_.AddSearchResult("First", "ipv4", "192.0.2.10");
  // The bytes 0xff and 0xfe cannot occur in UTF-8, so this name cannot be decoded. The printer
  // must still arrive with its connection, but without a printerName key.
  fake_.AddSearchResult("\xff\xfe bad", "usb", "usb1");
  auto received = std::make_shared<Received>();
  auto delegate = std::make_shared<Delegate>(received, true);
  ASSERT_TRUE(facade_->searchPrinter(delegate));
  WaitForSearch();
  ASSERT_EQ(received->printers.size(), 2u);
  EXPECT_NE(received->threads[0], std::this_thread::get_id());
  const QVariantMap& first = received->printers[0];
  EXPECT_EQ(first.value("printerName").toString(), "First");
  EXPECT_EQ(first.value("connectIF").toString(), "ipv4");
  EXPECT_EQ(first.value("selected").toBool(), false);
  EXPECT_EQ(first.value("resultMacAddr").toInt(), 0);
  EXPECT_EQ(first.value("resultZeph").toInt(), 0);
  EXPECT_EQ(first.value("portType").toInt(), 1);
  EXPECT_FALSE(received->printers[1].contains("printerName"));
  EXPECT_EQ(received->printers[1].value("connection").toString(), "usb1");
  EXPECT_EQ(received->finished, 1);
}

TEST_F(FacadeSearch, ANullDelegateStartsNothingAndAFinishOnlyDelegateGetsTheEnd) {
  EXPECT_FALSE(facade_->searchPrinter(nullptr));
  EXPECT_TRUE(fake_.CallsOf("FindPrinterIF(").empty());
  fake_.AddSearchResult("First", "ipv4", "192.0.2.10");
  auto received = std::make_shared<Received>();
  auto delegate = std::make_shared<Delegate>(received, false);
  ASSERT_TRUE(facade_->searchPrinter(delegate));
  WaitForSearch();
  EXPECT_TRUE(received->printers.empty());
  EXPECT_EQ(received->finished, 1);
  facade_->cancelSearchPrinter();
  EXPECT_EQ(fake_.CallsOf("FindPrinterStopIF(").size(), 1u);
}

TEST_F(FacadeSearch, ADelegateReleasedMidSearchIsNeverCalled) {
  fake_.AddSearchResult("First", "ipv4", "192.0.2.10");
  fake_.HoldSearch(true);
  auto received = std::make_shared<Received>();
  auto delegate = std::make_shared<Delegate>(received, true);
  ASSERT_TRUE(facade_->searchPrinter(delegate));
  // This drops the test's only strong reference while the search is held, before a result can be
  // reported. If the facade kept the delegate alive, the surviving record would show a printer and
  // a finish.
  delegate.reset();  // the window closed
  fake_.HoldSearch(false);
  WaitForSearch();
  EXPECT_TRUE(received->printers.empty());
  EXPECT_EQ(received->finished, 0);
}

TEST_F(FacadeSearch, ConditionsReachTheCoreWithoutLoggingTheCommunityName) {
  facade_->setPrinterSearchPortType(1, "192.0.2.0", 1, 5, "c0mmunity");
  EXPECT_EQ(fake_.CallsOf("SetSearchInfoIF("), std::vector<std::string>{"SetSearchInfoIF(1,192.0.2.0,1,5,c0mmunity)"});
  // The community name has to reach the core unchanged, but must not appear in a log message.
  for (const auto& r : log_.Records()) EXPECT_EQ(r.message.find("c0mmunity"), std::string::npos);
}

}  // namespace
}  // namespace zarvet::test
