// The cancel thread: queries once per interval, cancels every unfinished search, and never holds
// up a search that has finished.
#include <atomic>
#include <chrono>

#include "DiscoveryTestSupport.h"
#include "ThreadParam.h"

extern "C" uint32_t PDSearchPrinter(const _tagPDSearchInfo*, PDNotifyCallback, PDQueryCancelCallback, void*);

using namespace discovery_test;
using clock_type = std::chrono::steady_clock;

namespace {

constexpr auto kSecond = std::chrono::milliseconds(30);

struct CancelHook : Recorder {
  std::atomic<int> calls{0};
  int answerOn = 2;  // the call that answers 1
  clock_type::time_point start, first;

  static int Query(int, int* cancel, void* self) {
    auto* hook = static_cast<CancelHook*>(static_cast<Recorder*>(self));
    int call = ++hook->calls;
    if (call == 1) hook->first = clock_type::now();
    *cancel = call == hook->answerOn ? 1 : 0;
    return 1;
  }
};

class Cancel : public ::testing::Test {
 protected:
  void SetUp() override { pdiscovery::SetCancelSecondForTesting(kSecond); }
  void TearDown() override {
    pdiscovery::SetCancelSecondForTesting(std::chrono::milliseconds(1000));
    admbase::setModulePathForTesting(nullptr);
  }
  uint32_t Search(_tagPDSearchInfo info) {
    hook.start = clock_type::now();
    return PDSearchPrinter(&info, Recorder::Notify, CancelHook::Query, static_cast<Recorder*>(&hook));
  }
  CancelHook hook;
};

TEST_F(Cancel, SecondAnswerCancelsBothUnfinishedSearches) {
  // Nobody answers at these addresses: without the cancel both searches would run 20 s.
  PlacePluginFolder("cancel", TEST_QRVIDSD_PLUGIN, "SnmpPort=1\nAddresses=127.0.0.9,::2\n");
  _tagPDSearchInfo info = Request(PD_SEARCH_NETWORK, "", 20000);
  info.cancelInterval = 1;
  EXPECT_EQ(Search(info), PD_RESULT_CANCELLED);
  auto took = clock_type::now() - hook.start;
  EXPECT_EQ(hook.calls, 2);
  EXPECT_GE(hook.first - hook.start, kSecond);  // the first query one interval after the start
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST_F(Cancel, FinishedSearchIsNotHeldUpByALongInterval) {
  PlacePluginFolder("cancel-done", TEST_QRVIDSD_PLUGIN, "SnmpPort=1\n");
  _tagPDSearchInfo info = Request(PD_SEARCH_IPV4, "", 20000);  // empty address: ends at once
  info.cancelInterval = 60000;                                  // 30 minutes of test seconds
  EXPECT_EQ(Search(info), PD_RESULT_NOT_FOUND);
  EXPECT_LT(clock_type::now() - hook.start, std::chrono::seconds(10));
  EXPECT_EQ(hook.calls, 0);
}

TEST_F(Cancel, NoIntervalMeansNoCancelThread) {
  PlacePluginFolder("cancel-none", TEST_QRVIDSD_PLUGIN, "SnmpPort=1\nAddresses=127.0.0.9\n");
  _tagPDSearchInfo info = Request(PD_SEARCH_IPV4, "127.0.0.9", 300);
  info.cancelInterval = 0;
  hook.answerOn = 1;
  EXPECT_EQ(Search(info), PD_RESULT_NOT_FOUND);
  EXPECT_EQ(hook.calls, 0);
}

}  // namespace
