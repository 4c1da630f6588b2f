// The Bonjour search through the DNS-SD seam: a scripted browser feeds the search.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

#include "DiscoveryTestSupport.h"
#include "PDBonjourSearch.h"
#include "ResolverSystem.h"

extern "C" uint32_t PDSearchPrinter(const _tagPDSearchInfo*, PDNotifyCallback, PDQueryCancelCallback, void*);

using namespace discovery_test;

namespace {

struct Event {
  std::string name;
  bool moreComing;
};

// Script and record of one fake browse. The DNS-SD functions are plain C functions without an
// object, so they reach it through g_browser; the test sets the script before the search and reads
// the counters after it.
struct FakeBrowser {
  std::deque<Event> script;
  bool endless = false;          // every answer says more is coming
  int stuckMs = 0;               // the first answer takes this long
  std::string type, domain;
  DNSServiceBrowseReply reply = nullptr;
  void* context = nullptr;
  int pipe[2] = {-1, -1};
  int deallocated = 0;
  int served = 0;
  // Tells whether a browse is open: set when it starts, cleared when it is deallocated.
  std::atomic<bool> live{false};
};

FakeBrowser* g_browser = nullptr;

DNSServiceErrorType FakeBrowse(DNSServiceRef* ref, DNSServiceFlags, uint32_t, const char* type, const char* domain,
                               DNSServiceBrowseReply reply, void* context) {
  g_browser->type = type;
  g_browser->domain = domain;
  g_browser->reply = reply;
  g_browser->context = context;
  if (pipe2(g_browser->pipe, O_CLOEXEC) != 0) return kDNSServiceErr_Unknown;
  // The byte stays unread while events remain, so a wait on the descriptor returns at once for
  // each of them.
  if (write(g_browser->pipe[1], "x", 1) != 1) return kDNSServiceErr_Unknown;  // readable until drained
  g_browser->live = true;
  *ref = reinterpret_cast<DNSServiceRef>(g_browser);
  return kDNSServiceErr_NoError;
}

int FakeSockFD(DNSServiceRef) { return g_browser->pipe[0]; }

DNSServiceErrorType FakeProcess(DNSServiceRef ref) {
  // Only the first answer is held back, because served is raised right after this check.
  if (g_browser->stuckMs && g_browser->served == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(g_browser->stuckMs));
  ++g_browser->served;
  Event e;
  if (g_browser->endless) {
    e = {"endless-" + std::to_string(g_browser->served), true};
  } else if (!g_browser->script.empty()) {
    e = g_browser->script.front();
    g_browser->script.pop_front();
  } else {
    char byte;
    // With the script used up the byte is taken out and no reply is made; the descriptor then
    // stays quiet and the search has to end by its own timer.
    if (read(g_browser->pipe[0], &byte, 1) < 0) return kDNSServiceErr_Unknown;
    return kDNSServiceErr_NoError;
  }
  // The MoreComing flag marks the batch as still open; an event without it closes the batch.
  g_browser->reply(ref, kDNSServiceFlagsAdd | (e.moreComing ? kDNSServiceFlagsMoreComing : 0), 1, 0, e.name.c_str(),
                   "_quorix-prxa._tcp.", "local.", g_browser->context);
  return kDNSServiceErr_NoError;
}

void FakeDeallocate(DNSServiceRef) {
  ++g_browser->deallocated;
  g_browser->live = false;
  close(g_browser->pipe[0]);
  close(g_browser->pipe[1]);
}

class BonjourSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    g_browser = &browser;
    // Starts from the real functions and swaps only the four DNS-SD calls the fake scripts.
    ResolverSystem fake = systemResolverFunctions();
    fake.DNSServiceBrowse = FakeBrowse;
    fake.DNSServiceRefSockFD = FakeSockFD;
    fake.DNSServiceProcessResult = FakeProcess;
    fake.DNSServiceRefDeallocate = FakeDeallocate;
    setResolverSystemForTesting(&fake);
    // PDSearchPrinter loads the network plug-in before it looks at the search type, so a Bonjour
    // search needs the folder too.
    PlacePluginFolder("bonjour", TEST_QRVIDSD_PLUGIN, "");
  }
  void TearDown() override {
    // The real functions come back before g_browser is cleared, since the fakes dereference it
    // without a check.
    setResolverSystemForTesting(nullptr);
    admbase::setModulePathForTesting(nullptr);
    g_browser = nullptr;
  }
  // Passes no cancel callback, so no cancel thread runs and only the browser or the timer ends the
  // search.
  uint32_t Search(uint32_t timeoutMs, uint32_t flags = 0, const char* name = nullptr) {
    _tagPDSearchInfo info = Request(PD_SEARCH_BONJOUR | flags, "", timeoutMs);
    info.communityName = name;
    return PDSearchPrinter(&info, Recorder::Notify, nullptr, &recorder);
  }
  FakeBrowser browser;
  Recorder recorder;
};

TEST_F(BonjourSearch, EachServiceIsReportedAtOnceAndTheFirstClosedBatchEnds) {
  browser.script = {{"Printer A", true}, {"Printer B", false}, {"Printer C", false}};
  EXPECT_EQ(Search(5000), PD_RESULT_FOUND);
  // Printer B arrives without more coming and closes the batch; Printer C is still in the script
  // and must not be reported.
  ASSERT_EQ(recorder.found.size(), 2u);
  EXPECT_EQ(recorder.calls, 2);  // one call per service
  const Found& a = recorder.found[0];
  EXPECT_EQ(a.deviceName, "Printer A");
  EXPECT_EQ(a.serviceInstanceName, "Printer A._quorix-prxa._tcp.local.");
  EXPECT_EQ(a.portType, 6u);
  EXPECT_EQ(a.ipv4Flag, 0xFFFFFFFFu);
  EXPECT_EQ(a.port, "");
  EXPECT_EQ(a.serialNo, "");
  EXPECT_TRUE(a.pairs.empty());
  EXPECT_EQ(recorder.found[1].deviceName, "Printer B");
  EXPECT_EQ(browser.type, "_quorix-prxa._tcp.");
  EXPECT_EQ(browser.domain, "");
  EXPECT_EQ(browser.deallocated, 1);
}

// The record's name is browsed only when the flag is set and the name is not empty; the other two
// cases fall back to the default type.
TEST_F(BonjourSearch, ServiceTypeFlagBrowsesTheRecordsType) {
  struct Case {
    uint32_t flags;
    const char* name;
    const char* browsed;
  } cases[] = {
      {PD_SEARCH_BONJOUR_TYPE, "_other._tcp.", "_other._tcp."},
      {0, "_other._tcp.", "_quorix-prxa._tcp."},
      {PD_SEARCH_BONJOUR_TYPE, "", "_quorix-prxa._tcp."},
  };
  for (const Case& c : cases) {
    // The fixture's browser serves all the cases: each search uses up its single event, and
    // FakeBrowse overwrites the type.
    browser.script = {{"P", false}};
    EXPECT_EQ(Search(2000, c.flags, c.name), PD_RESULT_FOUND);
    EXPECT_EQ(browser.type, c.browsed) << c.flags << " " << c.name;
  }
}

TEST_F(BonjourSearch, NothingFoundEndsAtTheTimerWithNotFound) {
  EXPECT_EQ(Search(1000), PD_RESULT_NOT_FOUND);
  EXPECT_TRUE(recorder.found.empty());
  EXPECT_EQ(browser.deallocated, 1);
}

TEST_F(BonjourSearch, BatchThatNeverClosesIsStoppedByTheTimer) {
  browser.endless = true;
  auto start = std::chrono::steady_clock::now();
  // Found although the batch never closed: services already reported count when the timer stops
  // the browse.
  EXPECT_EQ(Search(1500), PD_RESULT_FOUND);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(1000));  // the timer counts whole seconds
  // Twice the 1500 ms time-out, so the search has to end through the timer and not through the
  // longer wait for a stuck browser.
  EXPECT_LT(took, std::chrono::milliseconds(3000));
  EXPECT_FALSE(recorder.found.empty());
  EXPECT_EQ(browser.deallocated, 1);
}

TEST_F(BonjourSearch, BrowserThatDoesNotStopEndsAfterTwiceTheTimeoutAndIsWaitedFor) {
  // The first answer comes only after twice the time-out: the search has been marked cancelled
  // by then, reports nothing late, and still waits for the browser before it returns.
  browser.stuckMs = 2600;
  browser.script = {{"Late", false}};
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Search(1000), PD_RESULT_NOT_FOUND);
  // Twice the 1000 ms time-out. The answer held back for 2600 ms falls after that point, which is
  // why Late must not be reported.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_TRUE(recorder.found.empty());
  EXPECT_FALSE(browser.live) << "the browser outlived the search";
  EXPECT_EQ(browser.deallocated, 1);
}

}  // namespace
