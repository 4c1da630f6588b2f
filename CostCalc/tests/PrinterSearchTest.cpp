// The printer search against stand-in discovery and device plug-ins: what is reported, to whom,
// and that searches started one after the other keep apart.
#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CPrinterSim.h"
#include "CostCalcPrinter.h"
#include "PrinterTestTree.h"

namespace zarvet::test {
namespace {

// What one pair of callbacks received.
struct Received {
  // Callbacks run while the test thread goes on, so both vectors are guarded. Tests read them
  // without the lock only once the searches have ended.
  std::mutex lock;
  std::vector<tagPRINTER_SEARCH_RESULT_t> printers;
  // One entry per end callback, so the length shows how often a search reported its end and not
  // just with what result.
  std::vector<int> ends;
};
// Global because the callbacks have no context argument; each instance reaches its receiver
// through the template parameter instead.
Received g_first, g_second;

template <Received& R>
void OnResult(const tagPRINTER_SEARCH_RESULT_t* printer) {
  std::lock_guard<std::mutex> hold(R.lock);
  // Stores a copy, so the test does not depend on the record outliving the callback.
  R.printers.push_back(*printer);
}
template <Received& R>
void OnEnd(int result) {
  std::lock_guard<std::mutex> hold(R.lock);
  R.ends.push_back(result);
}

class PrinterSearch : public PrinterTree {
 protected:
  void SetUp() override {
    PrinterTree::SetUp();
    // The full set goes in first, then device and discovery are replaced; the other way round the
    // loop would overwrite them.
    for (const char* name : kPrinterPlugIns) UseStandIn(name, "standinfunctions");
    UseStandIn("molvinDevice", "standindevice");
    UseStandIn("molvinPDiscovery", "standindiscovery");
    // The receivers outlive each test, so leftovers from an earlier one have to go.
    for (Received* r : {&g_first, &g_second}) {
      r->printers.clear();
      r->ends.clear();
    }
  }
  std::string LastCommunity() const {
    _tagPDSearchInfo request{};
    char community[64] = {};
    // Passing one byte less than the zeroed buffer keeps the last byte as terminator.
    StandIn<void (*)(_tagPDSearchInfo*, char*, size_t)>("molvinPDiscovery", "StandInLastRequest")(
        &request, community, sizeof community - 1);
    return community;
  }
  // Takes no lock, so call it only after MonitoringFindPrinter has returned.
  static std::vector<std::string> Names(const Received& r) {
    std::vector<std::string> names;
    for (const auto& p : r.printers) names.push_back(p.printerName);
    return names;
  }
};

TEST_F(PrinterSearch, OnlyPrintersSpeakingZephWithPrxaAreReported) {
  CCostCalcPrinter manager;
  // The identifier carries both CMD:ZEPH and SOJ:PRXA, so the Bonjour printer passes the filter.
  // Its name and serial number are expected from the same string: MDL gives "BonModel", PSE gives
  // "BONSERIAL".
  StandIn<void (*)(const char*, uint32_t*)>("molvinDevice", "StandInDeviceId")(
      "MFG:Q;MDL:BonModel;PSE:BONSERIAL;CMD:ZEPH;SOJ:PRXA;", nullptr);
  manager.SetSearchInfo(0, "mixed", 0, 0, nullptr);
  ASSERT_EQ(manager.FindPrinter(OnEnd<g_first>, OnResult<g_first>), 0);
  // Waits for the search to end; the result vectors are complete from here on.
  ASSERT_EQ(manager.MonitoringFindPrinter(), 0);
  EXPECT_EQ(g_first.ends, std::vector<int>{0});
  ASSERT_EQ(Names(g_first), (std::vector<std::string>{"Net", "Six", "BonModel", "Friend", "Plain"}));
  struct Expected {
    const char* serial;
    const char* connection;
    const char* connectIF;
    uint32_t portType;
  };
  // In the order reported. Port type 4 is shared by "frnd" and "usb", so only connectIF tells
  // those two apart.
  const Expected expected[] = {{"S4", "192.0.2.3", "ipv4", 1},
                               {"S6", "2001:db8::1", "ipv6", 2},
                               {"BONSERIAL", "Bon._pdl-datastream._tcp.local", "bonjour", 6},
                               {"S7", "f1", "frnd", 4},
                               {"S8", "p1", "usb", 4}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    const tagPRINTER_SEARCH_RESULT_t& p = g_first.printers[i];
    EXPECT_STREQ(p.serialNumber, expected[i].serial) << i;
    EXPECT_STREQ(p.connection, expected[i].connection) << i;
    EXPECT_STREQ(p.connectIF, expected[i].connectIF) << i;
    EXPECT_EQ(p.portType, expected[i].portType) << i;
    EXPECT_FALSE(p.unUseDriverFlag) << i;
    EXPECT_FALSE(p.driverUseFlag) << i;
  }
  uint32_t size = 0;
  // The same function used the other way round: with a null identifier it hands back the buffer
  // size it was last asked with.
  StandIn<void (*)(const char*, uint32_t*)>("molvinDevice", "StandInDeviceId")(nullptr, &size);
  EXPECT_EQ(size, 1024u) << "the Bonjour printer's identifier is asked into 1024 bytes";
}

TEST_F(PrinterSearch, ThreeUsbPrintersInOneCallGiveThreeResults) {
  CCostCalcPrinter manager;
  manager.SetSearchInfo(3, "usb3", 0, 0, "public");
  ASSERT_EQ(manager.FindPrinter(OnEnd<g_first>, OnResult<g_first>), 0);
  ASSERT_EQ(manager.MonitoringFindPrinter(), 0);
  ASSERT_EQ(Names(g_first), (std::vector<std::string>{"U1", "U2", "U3"}));
  for (uint32_t i = 0; i < 3; ++i) {
    // Location ids run 11, 12, 13, which shows that each result has its own data and not that of
    // the first or last printer in the call.
    EXPECT_EQ(g_first.printers[i].locationId, 11 + i);
    EXPECT_EQ(g_first.printers[i].serialNumber, "S" + std::to_string(i + 1));
    EXPECT_STREQ(g_first.printers[i].connectIF, "usb");
  }
}

TEST_F(PrinterSearch, KindsGiveSearchTypesAndNetworkKindsKeepTheCommunity) {
  // The kinds that keep the community are those whose type has bit 0x10000 set. Kind 7 is unknown
  // and is treated like kind 0.
  const std::tuple<int, uint32_t, bool> kinds[] = {{0, 0x10000, true}, {1, 0x10001, true}, {2, 0x10002, true},
                                                   {3, 3, false},      {4, 6, false},      {7, 0x10000, true}};
  CCostCalcPrinter manager;
  for (const auto& [kind, type, keepsCommunity] : kinds) {
    // Set anew in each round, because a search uses up the community name. The 1 and 99 differ
    // from the settings file, so the checks below can tell which source was used.
    manager.SetSearchInfo(kind, "none", 1, 99, "public");
    const _tagPDSearchInfo& info = manager.SearchInfo();
    // Packed fields are read through copies.
    EXPECT_EQ(uint32_t{info.searchType}, type) << kind;
    EXPECT_EQ(uint16_t{info.cancelInterval}, 500) << "from the settings file, not the argument";
    EXPECT_EQ(uint32_t{info.searchTimeout}, 5000u);
    EXPECT_EQ(uint32_t{info.ttl}, 4u);
    EXPECT_EQ(uint32_t{info.isEachNotify}, 1u);
    ASSERT_EQ(manager.FindPrinter(OnEnd<g_first>, OnResult<g_first>), 0);
    ASSERT_EQ(manager.MonitoringFindPrinter(), 0);
    EXPECT_EQ(LastCommunity(), keepsCommunity ? "public" : "(none)") << kind;
  }
  manager.SetSearchInfo(0, "none", 0, 0, "public");
  ASSERT_EQ(manager.FindPrinter(OnEnd<g_first>, OnResult<g_first>), 0);
  ASSERT_EQ(manager.MonitoringFindPrinter(), 0);
  // Started without a new SetSearchInfo, so the request no longer carries "public".
  ASSERT_EQ(manager.FindPrinter(OnEnd<g_first>, OnResult<g_first>), 0);
  ASSERT_EQ(manager.MonitoringFindPrinter(), 0);
  EXPECT_EQ(LastCommunity(), "(none)") << "a search consumes the community name";
}

TEST_F(PrinterSearch, StopAndWaitBeforeAnySearchGiveZero) {
  CCostCalcPrinter manager;
  EXPECT_EQ(manager.FindPrinterStop(), 0);
  EXPECT_EQ(manager.MonitoringFindPrinter(), 0);
}

TEST_F(PrinterSearch, WithoutDeviceIdFunctionNoSearchStarts) {
  // Has to come before the manager is created, because functions are bound during its
  // construction.
  UseStandIn("molvinDevice", "standinprinter");
  CCostCalcPrinter manager;
  manager.SetSearchInfo(3, "usb3", 0, 0, nullptr);
  // A refused start calls neither callback, not even the one for the end, so a caller has to rely
  // on the return value.
  EXPECT_EQ(manager.FindPrinter(OnEnd<g_first>, OnResult<g_first>), -1);
  EXPECT_EQ(manager.MonitoringFindPrinter(), 0);
  EXPECT_TRUE(g_first.ends.empty());
  EXPECT_TRUE(g_first.printers.empty());
}

// The first search blocks until it is stopped, while the second starts and finishes beside it.
// SetSearchInfo is called again in between, so a running search must not depend on the manager's
// current request or on the callbacks passed last.
TEST_F(PrinterSearch, SecondSearchReportsOnlyToItsOwnCallbacks) {
  CCostCalcPrinter manager;
  manager.SetSearchInfo(0, "block", 0, 0, "first");
  ASSERT_EQ(manager.FindPrinter(OnEnd<g_first>, OnResult<g_first>), 0);
  manager.SetSearchInfo(3, "usb3", 0, 0, nullptr);
  ASSERT_EQ(manager.FindPrinter(OnEnd<g_second>, OnResult<g_second>), 0);
  // Waits at most 500 x 5 ms, about 2.5 seconds, for the second search to end. Stopping earlier
  // could cut off its results.
  for (int i = 0; i < 500; ++i) {
    {
      std::lock_guard<std::mutex> hold(g_second.lock);
      if (!g_second.ends.empty()) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(manager.FindPrinterStop(), 0);  // ends the first, still running
  ASSERT_EQ(manager.MonitoringFindPrinter(), 0);
  EXPECT_EQ(Names(g_second), (std::vector<std::string>{"U1", "U2", "U3"}));
  EXPECT_EQ(g_second.ends, std::vector<int>{0});
  EXPECT_TRUE(g_first.printers.empty()) << "a stopped search reports nothing";
  // A stopped search still reports its end, once and with 0, just like one that ran through.
  EXPECT_EQ(g_first.ends, std::vector<int>{0});
}

TEST_F(PrinterSearch, SimulatedPrintersAreFoundThroughTheRealPlugInsUnlessTheyLackPrxa) {
  namespace fs = std::filesystem;
  SimConfig config;
  // Port 0 lets the system pick a free one; the number is read back from the simulator after
  // Start.
  config.snmpPort = 0;
  for (const char* address : {"127.0.0.2", "127.0.0.3"}) {
    SimPrinterConfig p;
    p.address = address;
    // Index 8 is the last digit of the address, which gives the models ZX-2 and ZX-3.
    p.model = std::string("ZX-") + address[8];
    p.serial = std::string("SN-") + address[8];
    p.jobs = 0;
    config.printers.push_back(p);
  }
  // Keeps CMD:ZEPH but has no PRXA, so the missing PRXA alone has to keep this printer out.
  config.printers[1].deviceId = "MFG:Quorix;CMD:ZEPH;MDL:ZX-3;SERIALNUMBER:SN-3;";
  CPrinterSim sim(config);
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;
  // The existing plug-in folder has to go first, since a symbolic link cannot be created over it.
  fs::remove_all(PlugInFolder("molvinPDiscovery"));
  fs::create_directory_symlink(ZARVET_STAGE_CONTENTS "/PlugIns/molvinPDiscovery.plugin",
                               PlugInFolder("molvinPDiscovery"));
  fs::create_directory_symlink(ZARVET_STAGE_CONTENTS "/PlugIns/qrvidsd.plugin", PlugInFolder("qrvidsd"));
  // Written once the port is known and before the manager loads the plug-ins.
  ASSERT_TRUE(WriteFile(contents_ + "/PlugIns/qrvidsd.conf", "SnmpPort=" + std::to_string(sim.SnmpPort()) + "\n"));
  {
    CCostCalcPrinter manager;
    for (const char* address : {"127.0.0.2", "127.0.0.3"}) {
      manager.SetSearchInfo(1, address, 0, 0, "public");
      ASSERT_EQ(manager.FindPrinter(OnEnd<g_first>, OnResult<g_first>), 0);
      ASSERT_EQ(manager.MonitoringFindPrinter(), 0);
    }
  }
  sim.Stop();
  ASSERT_EQ(Names(g_first), std::vector<std::string>{"ZX-2"});
  EXPECT_STREQ(g_first.printers[0].serialNumber, "SN-2");
  EXPECT_STREQ(g_first.printers[0].connection, "127.0.0.2");
  EXPECT_STREQ(g_first.printers[0].connectIF, "ipv4");
  // The search that reports no printer also ends with 0; finding nothing is not an error.
  EXPECT_EQ(g_first.ends, (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace zarvet::test
